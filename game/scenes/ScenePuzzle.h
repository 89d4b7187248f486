#pragma once
// The puzzle mode: the level's trains stand on the track from the start and
// the player clears them with a fixed, ordered run of shots. Won when no
// train is left; lost when the shots run out with trains left and nothing
// still flying or resolving, or at once when a shot misses everything.
//
// The balls appear one by one during a short setup; the level's clock
// restarts when play does, so the time reported at the end leaves the
// setup out.
#include "game/scenes/SceneWithTrains.h"
#include "statemachine/StateMachine.h"

class PuzzleAmmoQueue;
class PuzzleLevelData;

class ScenePuzzle : public SceneWithTrains
{
public:
    enum PuzzleStates
    {
        Idle,
        Setup,
        Playing,
        Lost,
        WonTransition,
        Won,
    };
    enum PuzzleEvents
    {
        Start,
        SetupFinished,
        NoTrainsLeft,
        WonTransitionFinished,
        Lose,
    };

    ScenePuzzle(const PuzzleLevelData& levelData, const GameCampaignBehavior& campaignBehavior);
    ~ScenePuzzle() override;

    void Load(const LevelData& levelData) override;
    std::string GetSceneTypeName() const override { return "Puzzle"; }
    std::string GetHudScreenName() const override { return "Puzzle_Hud"; }
    std::string GetIntroPlaqueScreenName() const override { return "Puzzle_LevelIntro"; }

    // The queue's front, which leaves it; null once it is empty.
    ShooterAmmo* GetNextAmmo();
    int GetFullFlavorQueueSize() const;
    int GetRemainingFlavorQueueSize() const;
    // Whether the shots still to come hold a wild ball, a colour replacer.
    bool IsWildBallUsed() const;
    bool IsColorReplacerUsed() const;
    PuzzleStates GetState() const { return m_stateMachine.m_currentState; }

protected:
    void Begin() override;
    void DoAdvanceTime(double previousSeconds, double currentSeconds) override;
    void OnLastTrainDestroyed(Train&) override {}
    void OnTrainDestroyed(const Vector2& position, float progress) override;
    bool AreMoreTrainsSpawning() const override { return false; }
    bool ShouldWarnWhenOnDangerous() const override { return false; }

private:
    void EnterSetup();
    void AdvanceTimeSetup();
    void AdvanceTimePlaying();
    void AdvanceTimeWonTransition();
    void EnterStateWon();
    void WonUpdate();
    void OnGameLost();
    void OnShotMiss(const NamedParams& params);
    bool IsOutOfAmmo() const;

    PuzzleAmmoQueue* m_ammoQueue = nullptr;
    const PuzzleLevelData& m_levelData;
    int m_numShooterLoads = 0;
    double m_secondsSinceLastLoad = 0.0;
    bool m_hasReportedWin = false;
    StateMachine<ScenePuzzle, PuzzleStates, 6, PuzzleEvents, 5> m_stateMachine;
};
