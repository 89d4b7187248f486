#pragma once
// The end-of-stage display of an adventure stage's canopic jars, a game
// object of the classic scenes. In stage order, each collected jar flies
// from its HUD slot ("CanopicJarCaught<n>" on the screen second from the
// bottom of the UI's stack) to its slot on the end-of-stage screen
// ("CanopicJar0<n>Marker" on the ready top screen), and each missed jar's
// slot fades in a missed-jar marker. With every jar collected the bonus-level
// effect plays and "BeginGoToBonus" is fired; otherwise the jars and markers
// break one after another and a failure sound ends the sequence. The game
// waits (CanGameProgress) until the sequence is over.
//
// Everything is drawn by the end-of-stage screen's game-draw-callback
// widgets, through "EndOfStageCanopicJarDraw" and
// "EndOfStageCanopicJarEffectDraw"; positions are UI coordinates.
#include "animation/EffectEmitter.h"
#include "game/tracks/GameObject.h"
#include "statemachine/StateMachine.h"

#include <optional>
#include <string>
#include <vector>

class EndOfStageCanopicJar;
class GameObjectFadeInOut;
class NamedParams;
class Vector2;

class EndOfStageCanopicJarManager : public GameObject
{
public:
    enum State
    {
        MoveJars = 0,
        PlayEndEffect = 1,
        BreakJars = 2,
    };

    enum StateEvent
    {
        AllJarsCollected = 0,
        SomeJarsMissed = 1,
    };

    // Fires "StopAllEffects". Also makes the missed-jar image's animation
    // when none exists, so a manager built and dropped while a level loads
    // leaves the image ready.
    EndOfStageCanopicJarManager(const std::vector<std::string>& stageJarNames,
                                const std::vector<std::string>& collectedJarNames);
    ~EndOfStageCanopicJarManager() override;
    EndOfStageCanopicJarManager(const EndOfStageCanopicJarManager&) = delete;
    EndOfStageCanopicJarManager& operator=(const EndOfStageCanopicJarManager&) = delete;

    void EnqueueDraw(RenderQueue& queue) const override {}
    void Update(double deltaSeconds) override;
    // The scene keeps the display until the scene itself goes.
    bool ShouldDestroy() const override { return false; }
    bool CanGameProgress() const override { return m_canGameProgress; }

    // Jars, then markers, in the bag's "Tint" (white without one), then the
    // explosions, untinted.
    void UIDrawCallback(const NamedParams& params) const;
    void UIEffectDrawCallback(const NamedParams& params) const;

    State GetState() const { return m_stateMachine.m_currentState; }
    const std::vector<EndOfStageCanopicJar*>& GetJars() const { return m_jars; }
    const std::vector<GameObjectFadeInOut*>& GetMissedJarMarkers() const { return m_missedJarMarkers; }

private:
    // Empty, reported once, when the widget or its screen is missing.
    std::optional<Vector2> GetJarStartingPosition(int index);
    std::optional<Vector2> GetJarEndingPosition(int index);
    void ReportMissingWidget(const std::string& widgetName);
    void SpawnMissedOrGottenJar();
    void SpawnJar(int index);
    bool IsDoneSpawningJars() const;
    void BreakJar(int index);

    void UpdateStateMoveJars();
    void EnterStatePlayEndEffect();
    void UpdateStatePlayEndEffect();
    void EnterStateBreakJars();
    void UpdateStateBreakJars();

    std::vector<std::string> m_stageJarNames;
    std::vector<std::string> m_collectedJarNames;
    // Every jar and marker, owned; the two lists below are views of it.
    std::vector<GameObject*> m_objects;
    std::vector<EndOfStageCanopicJar*> m_jars;
    std::vector<GameObjectFadeInOut*> m_missedJarMarkers;
    EffectEmitter m_endEffectEmitter;
    EffectEmitter m_breakEffectEmitter;
    double m_dt = 0.0;
    double m_timer = 0.0;
    int m_jarIndex = 0;
    bool m_allJarsCollected;
    bool m_canGameProgress = false;
    bool m_reportedMissingWidget = false;
    StateMachine<EndOfStageCanopicJarManager, State, 3, StateEvent, 2> m_stateMachine;
};
