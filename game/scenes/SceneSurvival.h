#pragma once
// The scene of Survival and Endless levels: trains keep coming from the
// track's starting sections, faster and in more colours as time goes on,
// and the level is lost when one reaches the end. With the campaign's
// survival timer the player must last the level's win time, counted down on
// the HUD with a bell for the last ten seconds; without it (Endless) the
// HUD counts up and the level can only be lost.
//
// The clock waits for the track tracer of the setup; the trains speed up
// from the scene's first step.
#include "game/scenes/SceneClassicBase.h"

class SurvivalLevelData;
class TrackTracer;

class SceneSurvival : public SceneClassicBase
{
public:
    SceneSurvival(const SurvivalLevelData& levelData, const GameCampaignBehavior& campaignBehavior);

    void Load(const LevelData& levelData) override;
    std::string GetSceneTypeName() const override;
    std::string GetHudScreenName() const override { return "Survival_Hud"; }
    std::string GetIntroPlaqueScreenName() const override;

    float GetSpeedFactor() const { return m_speedFactor; }

protected:
    void Begin() override;
    void DoAdvanceTime(double previousSeconds, double currentSeconds) override;
    void OnLastTrainDestroyed(Train&) override {}
    void OnTrainDestroyed(const Vector2& position, float progress) override;
    bool AreMoreTrainsSpawning() const override { return true; }
    const std::vector<std::string>& GetValidTreasureList() const override;
    void OnStartWinning() override;
    bool IsFinishedWinning() const override { return m_isFinishedWinning; }
    void OnStartLosing() override;
    bool HasWon() const override;
    void SpawnTrain() override;
    double GetMinSecondsBeforeTrainCanSpawn() const override;
    void DoSpawnLargeCollapseReward(const Vector2& position) override;
    bool ShouldSpawnNewTrain() const override;
    void EnterStateSetup() override;
    void AdvanceTimeSetup() override;

private:
    bool UsesTimer() const;
    // What the clock shows: the time left with the timer, else the time
    // played; never below 0.
    float GetRemainingSeconds() const;
    void RingBellIfDue();
    // The winning sequence's two phases, run at the start of each step of
    // the won transition, before the base asks whether it has finished.
    void AdvanceWinning();

    const SurvivalLevelData& m_levelData;
    int m_numTrainsSpawned = 0;
    float m_speedFactor = 1.0f;
    bool m_hasBegunWinFanfare = false;
    bool m_isFinishedWinning = false;
    double m_lastBellSecond = 11.0;
    TrackTracer* m_trackTracer = nullptr;
};
