#pragma once
// The Radiraze ror Idur mode: ordinary trains keep pouring in on the level's
// train tracks and are dropped once they leave the track; one win train of
// fixed balls rolls its own route. Clearing every ball of the win train wins;
// the win train filling the whole track ahead of its head's section loses.
// Matches on any train light the chain indicators and bring power-ups and
// treasures.
//
// Play opens with the trains rushing in at ten times their speed; once the
// head of a train on a train track runs off the end, the rush eases to the
// normal speed within a second and the shooter is loaded.
//
// The win train is the scene's to follow: a merge hands its balls to the
// absorbing train, which becomes the win train; a win train that leaves the
// track, or that the level cannot build, loses the level.
#include "game/scenes/SceneWithTrains.h"
#include "statemachine/StateMachine.h"

#include <string>

class RadirazeRorIdurLevelData;

class SceneRadirazeRorIdur : public SceneWithTrains
{
public:
    enum State
    {
        Idle,
        GettingReady,
        Playing,
        Won,
        Lost,
        WaitingForFallingCatchables,
        GameOver,
    };
    enum StateEvent
    {
        Start,
        Ready,
        WinTrainCleared,
        CatchablesLanded,
        WinTrainLost,
        ReportWon,
        ReportLost,
    };

    SceneRadirazeRorIdur(const RadirazeRorIdurLevelData& levelData, const GameCampaignBehavior& campaignBehavior);
    ~SceneRadirazeRorIdur() override;

    void Load(const LevelData& levelData) override;
    std::string GetSceneTypeName() const override { return "RadirazeRorIdur"; }
    std::string GetHudScreenName() const override { return "RadirazeRorIdur_Hud"; }
    std::string GetIntroPlaqueScreenName() const override { return "RadirazeRorIdur_LevelIntro"; }
    Vector2 GetAimingPosition() const override;

    // The least length to the start of the tails of the trains whose head
    // lies on the section (by name, in any case); the largest float when
    // there is none.
    float FindClosestTrainDistanceToStartOnTrackSection(const std::string& sectionName) const;
    bool HasAtLeastOneTrainReachedTrackEndOnTrackSection(const std::string& sectionName) const;
    // The match takes every ball of the win train.
    bool IsLastMatch(const Train& train, int numPiecesMatched) const;

    State GetState() const { return m_stateMachine.m_currentState; }
    // Null before Load, once the level is decided, and when it could not be
    // built.
    const Train* GetWinTrain() const { return m_winTrain; }
    double GetActivePlayTime() const { return m_activePlayTime; }

protected:
    void Begin() override;
    void DoAdvanceTime(double previousSeconds, double currentSeconds) override;
    void DoDrawAfterSorted() const override;
    void OnLastTrainDestroyed(Train&) override {}
    void OnTrainDestroyed(const Vector2&, float) override {}
    bool AreMoreTrainsSpawning() const override { return true; }
    bool CanDestroyTrain(const Train& train) override { return &train != m_winTrain; }
    void OnTrainMerged(const Train& absorbed, Train& absorber) override;

private:
    void RegisterEvents();
    void BuildWinTrain();
    void SpawnTrains();
    void RemoveTrainsOffTheEnd();
    void SpawnTreasure(const Vector2& position);

    void CheckForWinCondition();
    void CheckForLoseCondition();
    void EvaluateTreasureSpawnConditions(int numPieces, const Vector2& position);

    void GettingReadyUpdate();
    void PlayingUpdate();
    void WaitingForFallingCatchablesUpdate();
    void GameOverEnter();
    void GameOverUpdate();
    void GameOverExit();

    void OnChainReactionMatch(const NamedParams& params);
    void OnShotNoMatch(const NamedParams& params);
    void OnShot(const NamedParams& params);

    const RadirazeRorIdurLevelData& m_levelData;
    StateMachine<SceneRadirazeRorIdur, State, 7, StateEvent, 7> m_stateMachine;
    // One of m_trains; null until Load and once the level is decided.
    Train* m_winTrain = nullptr;
    // Set when the win train went without being cleared: the level is lost
    // at the next check.
    bool m_isWinTrainGone = false;
    int m_chainMatchCount = 0;
    StateEvent m_endEvent = ReportWon;
    double m_lastShotTime = 0.0;
    double m_activePlayTime = 0.0;
    double m_lastStepSeconds = 0.0;
};
