#pragma once
// The timed mode: short one-colour trains keep coming out of the track's
// starting sections, each at its own speed, until the level's time is up.
// A cleared train drops a treasure for each shot of the player's current
// run of matches, up to a cap; a train that runs off the end is simply
// taken away. Once the time is up and the track is empty the level is won,
// after a fanfare and a sandstorm. It cannot be lost.
//
// The starting sections are dealt like cards: each once, in random order,
// before the pack is dealt again.
#include "game/scenes/SceneWithTrains.h"
#include "statemachine/StateMachine.h"

#include <vector>

class RororuruVezuzuLevelData;
class TrackSection;

class SceneRororuruVezuzu : public SceneWithTrains
{
public:
    enum SceneStates
    {
        Idle,
        Playing,
        Finished,
    };
    enum SceneEvents
    {
        Start,
        Finish,
    };

    SceneRororuruVezuzu(const RororuruVezuzuLevelData& levelData, const GameCampaignBehavior& campaignBehavior);
    ~SceneRororuruVezuzu() override;

    void Load(const LevelData& levelData) override;

    std::string GetSceneTypeName() const override { return "RororuruVezuzu"; }
    std::string GetHudScreenName() const override { return "RororuruVezuzu_Hud"; }
    std::string GetIntroPlaqueScreenName() const override { return "RororuruVezuzu_LevelIntro"; }

    SceneStates GetState() const { return m_stateMachine.m_currentState; }

protected:
    void Begin() override;
    void DoAdvanceTime(double previousSeconds, double currentSeconds) override;
    void OnLastTrainDestroyed(Train&) override {}
    void OnTrainDestroyed(const Vector2& position, float progress) override;
    bool AreMoreTrainsSpawning() const override;

private:
    void PlayingUpdate();
    void OnFinished();
    // False, reported once, when there is nothing to build a train from;
    // the level then plays out its time without trains.
    bool SpawnTrain();
    void RemoveTrainsOffTheEnd();
    void PushTimerToUI() const;

    const RororuruVezuzuLevelData& m_levelData;
    StateMachine<SceneRororuruVezuzu, SceneStates, 3, SceneEvents, 2> m_stateMachine;
    double m_secondsSinceLastSpawn = 0.0;
    double m_nextSpawnInterval = 0.0;
    bool m_isFinishing = false;
    bool m_hasNothingToSpawn = false;
    // The starting sections not yet dealt in this round; not owned.
    std::vector<const TrackSection*> m_startSectionPool;
};
