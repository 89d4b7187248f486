#pragma once
// The scene of every mode whose trains of balls roll along the map's track.
// It owns the live trains, flies the shooter's shots into them (the earliest
// contact of a step decides: a ball takes the shot, a reflector turns it by
// a right angle), traces the aim line for the targeting indicator, removes
// the trains left with only their pusher and scores the matches the trains
// report. Each mode decides when trains come and what their loss means.
//
// A shot makes at most one contact per step: after a bounce it goes on from
// the reflector at the next step.
#include "game/scenes/Scene.h"

#include <memory>
#include <string>
#include <vector>

class GamePieceFlavor;
class Track;
class TrackReflector;
class Train;
class TrainPiece;
class ShooterTargetingIndicator;
template <class T>
class GameVarStreamableType;

extern GameVarStreamableType<float> gv_reflectorProjectileSpeedMultiplier;

class SceneWithTrains : public Scene
{
public:
    struct TrainCollisionInfo
    {
        Train* m_train = nullptr;
        const TrainPiece* m_piece = nullptr;
    };

    // The most balls the trains of a scene hold at once. A level's own
    // numbers can ask for trains without end (a Radiraze ror Idur track
    // whose next train comes as soon as the last one has moved, Rororuru
    // Vezuzu intervals of 0 with no cap on the trains), which ran the heap
    // out in play. This many take about 3 MB, a third of what a level in
    // play leaves free; the game's own levels hold a few hundred.
    static constexpr int MOST_BALLS_IN_PLAY = 4000;

    SceneWithTrains(const LevelData& levelData, const GameCampaignBehavior& campaignBehavior);
    ~SceneWithTrains() override;

    // Needs a track with a starting section; without one the level's load
    // fails with a QuilException naming the map.
    void Load(const LevelData& levelData) override;
    bool DoesHaveReflectors() const override;

    // True when this match empties the only train and no more will come.
    bool IsLastMatch(int numPiecesMatched) const;
    int GetTotalTrainBallCount() const;
    // Whether a new train of that many balls keeps the scene within
    // MOST_BALLS_IN_PLAY; a spawn that would not is put off until balls go.
    bool CanHoldTrainOf(int balls) const;
    // Whether a match of that many balls earns its large-collapse reward:
    // never for four or fewer, 501 in 1000 for five, 751 for six, always for
    // seven or more. Draws from the random source only from five on.
    static bool RollsLargeCollapseReward(int numPiecesMatched);
    // The count of 0.2 steps from 0 needed to reach the fraction.
    int GetNumGemsFromTrackDistancePercentage(float fraction) const;
    // The roll of the current ball set; the stop ends the roll last
    // started, whose name is kept so that the destructor needs no memory.
    void PlayTrainSpawnSound();
    void StopTrainSpawnSound() const;
    // From the trains' current places, not the last check.
    bool IsDangerZoneOccupied() const;
    const std::vector<Train*>& GetTrains() const { return m_trains; }
    const ShooterTargetingIndicator* GetTargetingIndicator() const { return m_targetingIndicator.get(); }

    // Turns the shot by a right angle; true when the path turned clockwise
    // on screen.
    static bool ProcessAmmoReflectorHit(ShooterAmmo& ammo, const TrackReflector& reflector);

    // Over every train in list order; the counts are the balls destroyed.
    int DestroyAllPiecesAroundPointRadius(const Vector2& point, float radius);
    // The full height of the region, the width centred on the point's x.
    int DestroyAllPiecesInColumn(const Vector2& point, float width);
    void ConvertAllPiecesAroundPointRadius(const GamePieceFlavor& flavor, const Vector2& point, float radius);
    // Only the first trains of the list, as many as asked.
    void DestroyAllPiecesMatching(GamePieceFlavor flavor, int numTrains);
    int DestroyAllPiecesInRectWithEffect(const Vector2& mins, const Vector2& maxs, std::string effectName,
                                         bool shouldReportToStats);

protected:
    virtual void OnLastTrainDestroyed(Train& train) = 0;
    virtual void OnTrainDestroyed(const Vector2& headPosition, float progress) = 0;
    virtual bool AreMoreTrainsSpawning() const = 0;
    virtual bool CanDestroyTrain(const Train&) { return true; }
    // A collision merged the first train into the second; the first is
    // deleted right after, so a mode that points at it must look away.
    virtual void OnTrainMerged(const Train& absorbed, Train& absorber) {}
    virtual bool ShouldWarnWhenOnDangerous() const { return true; }

    void DoAdvanceTime(double previousSeconds, double currentSeconds) override;
    void DoDrawSorted(RenderQueue& queue) const override;
    void DoDrawAfterSorted() const override;

    // The budget is the share of the shot's step left; it shrinks to the
    // contact.
    TrainCollisionInfo FindFirstTrainHit(const ShooterAmmo* ammo, float* budget) const;

    // The map's; null until Load.
    Track* m_track = nullptr;

    // The map's track, from Load on.
    Track& GetTrack() const { return *m_track; }

    // Owned; the modes add trains, the scene removes them.
    std::vector<Train*> m_trains;
    std::unique_ptr<ShooterTargetingIndicator> m_targetingIndicator;
    // Whether a head stood on a dangerous section at the last check.
    bool m_isDangerZoneOccupied = false;
    // Empty until a roll is started.
    std::string m_trainSpawnSound;

private:
    void MoveProjectiles(double deltaSeconds);
    TrackReflector* FindFirstReflectorHit(const ShooterAmmo* ammo, float* budget) const;
    GameObjectCollideable* FindFirstCollideableHit(const ShooterAmmo* ammo, float* budget) const;
    void ProcessAmmoTrainHit(const ShooterAmmo* ammo, const TrainCollisionInfo& info);
    void UpdateTargetingIndicator();
    void CheckForEmptyTrains();
    void CheckForTrainCollisions();
    void OnChainReactionMatch(const NamedParams& params);
    // The power-ups that act on the trains.
    void RegisterPowerupEffectEvents();
    void OnPowerupFireballHit(const NamedParams& params);
    void OnShootPowerupLightningBolt(const NamedParams& params);
    void OnPowerupColorCloudHit(const NamedParams& params);
    void OnCatchPowerupColorBomb(const NamedParams& params);
    void OnCatchPowerupColorSort(const NamedParams& params);
    void OnPowerupSandstormUpdate(const NamedParams& params);
    void DestroyBallsInRect(const NamedParams& params);
    void OnCatchPowerupTrainBlocker(const NamedParams& params);
    void OnPowerupTrainBlockerExpire(const NamedParams& params);
    void CheckForDangerZoneOccupation();
    void CheckForPyramidWarningEffect();
    void OnDangerZoneOccupied(const NamedParams& params);
    void OnDangerZoneClear(const NamedParams& params);
    void OnGameLostBegin(const NamedParams& params);
};
