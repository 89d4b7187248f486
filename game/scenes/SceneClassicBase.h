#pragma once
// The scene of the modes whose trains roll from the track's starts towards
// its end, where a train that arrives loses the level. It runs the level
// from setup through play to won or lost (and, in the adventure, on to the
// stage's end), spawns the trains when the mode allows, counts matches in a
// row for the chain indicator, and brings the map's shootables (a jar, then
// scarabs), the scorpion and the large-collapse rewards into play. The
// derived modes decide when the level is won, how a train is built and
// what their winning sequence does.
#include "game/scenes/SceneWithTrains.h"
#include "statemachine/StateMachine.h"

#include <string>
#include <vector>

class Scorpion;
template <class T>
class GameVarStreamableType;

extern GameVarStreamableType<int> gv_goldenScarabPointValue;
extern GameVarStreamableType<float> gv_minTimeBeforeSpawningAnotherMapShootable;
extern GameVarStreamableType<float> gv_maxTimeBeforeSpawningAnotherMapShootable;
extern GameVarStreamableType<int> gv_numCanopicJarAnims;
extern GameVarStreamableType<int> gv_canopicJarPointValue;

class SceneClassicBase : public SceneWithTrains
{
public:
    enum SceneStates
    {
        Initial,
        Setup,
        Playing,
        LostTransition,
        Lost,
        WonTransition,
        Won,
        EndOfStage,
    };

    enum SceneEvents
    {
        StartSetup,
        SetupComplete,
        GameWon,
        WonTransitionComplete,
        GameLost,
        LostTransitionComplete,
        BeginEndOfStage,
        EndOfStageComplete,
    };

    // The most map shootables that stand at once. With the game's own times
    // a shootable lasts 11 to 13 seconds and the next comes 20 to 25 seconds
    // after it, so one stands at a time; the rest is room for a player's
    // own times. Times of a frame or so piled up one a frame, each with its
    // effects, and every frame cost more than the last. While the map holds
    // this many, the next waits until one is gone.
    static constexpr int MOST_MAP_SHOOTABLES_IN_PLAY = 4;

    SceneClassicBase(const LevelData& levelData, const GameCampaignBehavior& campaignBehavior);
    ~SceneClassicBase() override;

    void Load(const LevelData& levelData) override;
    Vector2 GetAimingPosition() const override;

    virtual const std::vector<std::string>& GetValidTreasureList() const = 0;
    // Jars 1 to NumCanopicJarAnims by name, in order, less the excluded.
    std::vector<std::string> GetAvailableCanopicJarsForSpawn(const std::vector<std::string>& excluded) const;
    SceneStates GetSceneState() const { return m_sceneStateMachine.m_currentState; }
    // Jars and scarabs live in the scene, those fading out included.
    int GetNumMapShootablesInPlay() const;

protected:
    virtual void OnStartWinning() = 0;
    virtual bool IsFinishedWinning() const = 0;
    virtual void OnStartLosing() = 0;
    virtual bool HasWon() const = 0;
    virtual void SpawnTrain() = 0;
    virtual double GetMinSecondsBeforeTrainCanSpawn() const = 0;
    virtual void DoSpawnLargeCollapseReward(const Vector2& position) = 0;
    virtual bool ShouldSpawnNewTrain() const;
    virtual void EnterStateSetup() {}
    virtual void AdvanceTimeSetup();

    void Begin() override;
    void DoAdvanceTime(double previousSeconds, double currentSeconds) override;
    void DoDrawAfterSorted() const override;
    void OnTrainDestroyed(const Vector2& position, float progress) override;

    void SpawnCanopicJar();
    void MapShootableSpawned();
    Vector2 GetMapShootableSpawnSpot() const;
    void CheckForScorpionTrainCollision();
    // The large-collapse roll for a match of that many balls.
    void EvaluateTreasureSpawnConditions(int numPieces, const Vector2& position);
    // Hands a catchable to the scene; a spawn that made nothing is skipped.
    void AddCatchable(GameObjectCollideable* catchable);

    using SceneMachine = StateMachine<SceneClassicBase, SceneStates, 8, SceneEvents, 8>;

    double m_secondsSinceLastTrainSpawn;
    const LevelData& m_levelData;
    double m_secondsUntilNextMapShootable = 0.0;
    // Owned by the scene's game objects.
    Scorpion* m_scorpion = nullptr;
    bool m_isTrainSpawnSoundPlaying = false;
    bool m_noCanopicJarLeftToSpawn = false;
    bool m_hasSpawnedMapShootable = false;
    int m_consecutiveMatches = 0;
    SceneMachine m_sceneStateMachine;

private:
    void RegisterEvents();
    void AdvanceTimePlaying();
    void AdvanceTimeLostTransition();
    void AdvanceTimeWonTransition();
    void EnterEndOfStage();
    void AdvanceTimeEndOfStage();
    void OnLeavePlayForEndOfStage();
    void OnGameWon();
    void OnGameWonFinished();
    void OnGameLost();
    void OnGameLostFinished();
    void SpawnMapShootables();
    void SpawnGoldenScarab();
    bool AreAllHeadsBeforeStart() const;

    void OnChainReactionMatch(const NamedParams& params);
    void OnShotNoMatch(const NamedParams& params);
    void OnCatchPowerupScorpion(const NamedParams& params);
    void OnShotCanopicJar(const NamedParams& params);
    void OnShotGoldenScarab(const NamedParams& params);
    void OnCanopicJarHUDReceived(const NamedParams& params);
    void OnReachedEndOfStage(const NamedParams& params);
};
