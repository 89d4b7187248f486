#pragma once
// The Classic mode: the level file's number of trains rolls in one after
// another; the level is won once all have come and none is left. The win
// plays out in four steps: the player catches the last train's gems, a
// turbo snake races back from the track's end to where that train died,
// dropping more, the player catches those, and the fanfare plays.
#include "game/scenes/SceneClassicBase.h"
#include "game/tracks/TrackPos.h"

#include <string>
#include <vector>

class ClassicLevelData;
class TrackTracer;
class TurboSnake;

class SceneClassic : public SceneClassicBase
{
public:
    enum WinningStates
    {
        CatchingGems,
        TurboSnakeRunning,
        CatchingTurboSnakeRewards,
        WinningDone,
    };

    enum WinningEvents
    {
        Advance,
    };

    SceneClassic(const ClassicLevelData& levelData, const GameCampaignBehavior& campaignBehavior);
    ~SceneClassic() override;

    void Load(const LevelData& levelData) override;

    std::string GetSceneTypeName() const override { return "Classic"; }
    std::string GetHudScreenName() const override { return "Classic_Hud"; }
    std::string GetIntroPlaqueScreenName() const override { return "Classic_LevelIntro"; }
    const std::vector<std::string>& GetValidTreasureList() const override;

    int GetNumTrainsLeftToSpawn() const { return m_numTrainsLeftToSpawn; }
    WinningStates GetWinningState() const { return m_winningStateMachine.m_currentState; }
    const TurboSnake* GetTurboSnake() const { return m_turboSnake; }
    void PushNumTrainsLeftToUI() const;

protected:
    virtual void WinningDoneEnter();
    virtual void WinningDoneUpdate();

    void Begin() override;
    void DoAdvanceTime(double previousSeconds, double currentSeconds) override;
    bool AreMoreTrainsSpawning() const override { return m_numTrainsLeftToSpawn > 0; }
    bool HasWon() const override;
    double GetMinSecondsBeforeTrainCanSpawn() const override;
    void SpawnTrain() override;
    void OnLastTrainDestroyed(Train& train) override;
    void DoSpawnLargeCollapseReward(const Vector2& position) override;
    void OnStartWinning() override { m_isWinning = true; }
    bool IsFinishedWinning() const override { return m_isFinishedWinning; }
    void OnStartLosing() override {}
    void EnterStateSetup() override;
    void AdvanceTimeSetup() override;

private:
    using WinningMachine = StateMachine<SceneClassic, WinningStates, 4, WinningEvents, 1>;

    void AdvanceTimeWonCatchGems();
    void AdvanceTimeWonTurboSnake();
    void OnEnteringTurboSnakeState();
    void OnLeavingTurboSnakeState();

    const ClassicLevelData& m_levelData;
    int m_numTrainsLeftToSpawn = 0;

protected:
    // The modes with a winning sequence of their own finish it with these.
    bool m_isWinning = false;
    bool m_isFinishedWinning = false;
    bool m_hasFinishedWinning = false;

private:
    // Both owned by the scene's game objects.
    TrackTracer* m_trackTracer = nullptr;
    TurboSnake* m_turboSnake = nullptr;
    TrackPos m_turboSnakeStart;
    TrackPos m_lastTrainHeadPos;
    int m_numTurboSnakeGems = 0;
    WinningMachine m_winningStateMachine;
};
