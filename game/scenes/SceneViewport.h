#pragma once
// Runs one level from the moment its campaign has loaded it to its end: the
// intro banner, the mode's how-to-play screen and the one-time help screens
// the profile has not seen, play, and the sounds, dialogs and tally of the
// won or lost level. It owns the level's scene and its tally and pushes the
// level's HUD data to the UI.
//
// Made with its scene on the level-loading thread, where it registers its
// handlers and pushes the HUD data; everything else runs on the main thread.
// The campaign calls Begin once play may start, AdvanceTime and Draw every
// frame, and fires Done on its machine once it has counted the level.
#include "core/EventTrackable.h"
#include "statemachine/StateMachine.h"

#include <memory>

class EndOfLevelStatsManager;
class NamedParams;
class Scene;

class SceneViewport : public EventTrackable
{
public:
    enum SceneViewportStates
    {
        Waiting,
        Intro,
        QueryingHowToPlay,
        HowToPlay,
        WildBallHelp,
        ColorReplacerHelp,
        ReflectorHelp,
        Playing,
        Lost,
        Won,
        Done,
    };
    enum SceneViewportEvents
    {
        StartIntro,
        QueryHowToPlay,
        DisplayHowToPlay,
        DisplayWildBallHelp,
        DisplayColorReplacerHelp,
        DisplayReflectorHelp,
        StartPlaying,
        GameLost,
        GameWon,
        Finish,
    };
    using Machine = StateMachine<SceneViewport, SceneViewportStates, 11, SceneViewportEvents, 10>;

    // Takes the scene. The level is its index in the stage, -1 for the
    // stage's bonus level.
    SceneViewport(std::unique_ptr<Scene> scene, int stage, int level, bool isAtLastLevelOfStage, bool isAtEndOfGame);
    ~SceneViewport();
    SceneViewport(const SceneViewport&) = delete;
    SceneViewport& operator=(const SceneViewport&) = delete;

    void Begin();
    void AdvanceTime(double previousSeconds, double currentSeconds);
    void Draw() const;
    // Whether the tally was shown: after every won level and an endless run
    // of the Survival campaign.
    bool IsGameWon() const;
    void PushHudDataToUI() const;

    Scene& GetScene() const { return *m_scene; }
    // The stage-progression campaign fires Finish on it once it has counted
    // the level.
    Machine& GetStateMachine() { return m_stateMachine; }
    SceneViewportStates GetState() const { return m_stateMachine.m_currentState; }

private:
    void RegisterEvents();
    void SetupIntroBanner();
    void AdvanceTimeIntro();
    void TeardownIntroBanner();
    void AdvanceTimeQueryingHowToPlay();
    void PushHowToPlayScreen();
    void PushWildBallHelpScreen();
    void PushColorReplacerHelpScreen();
    void PushReflectorHelpScreen();
    void StartPlayingLevel();
    void OnFinishedHowToPlayScreen(const NamedParams& params);
    void OnFinishedHelpScreen(const NamedParams& params);
    void OnGameWon(const NamedParams& params);
    void OnGameLost(const NamedParams& params);
    void OnReachedEndOfStage(const NamedParams& params);
    void StopLevelEffectsAndMusic() const;

    std::unique_ptr<Scene> m_scene;
    std::unique_ptr<EndOfLevelStatsManager> m_endOfLevelStats;
    int m_level;
    int m_stage;
    bool m_isAtEndOfGame;
    bool m_isAtLastLevelOfStage;
    double m_lastStepSeconds = 0.0;
    Machine m_stateMachine;
};
