#pragma once
// One canopic jar of the end-of-stage display: after a short wait it flies
// from its slot on the HUD to its slot on the end-of-stage screen, growing on
// the way, then plays its animation round until it is back on its first
// frame and rests there. The display that owns it draws it from the UI; the
// next jar may start once this one is part way into its flight.
#include "core/Vector2.h"
#include "game/tracks/GameObject.h"
#include "statemachine/StateMachine.h"

#include <string>

class AnimInstance;
class Rgba;

class EndOfStageCanopicJar : public GameObject
{
public:
    struct Data
    {
        Vector2 startPosition;
        Vector2 endPosition;
        float startScale = 1.0f;
        float endScale = 1.0f;
        // Also the jar's name.
        std::string animName;
        float secondsToTravel = 1.0f;
    };

    enum State
    {
        Wait = 0,
        Lerp = 1,
        WaitUntilAnimReady = 2,
        Done = 3,
    };

    enum StateEvent
    {
        StartMoving = 0,
        ReachedEnd = 1,
        AnimReady = 2,
    };

    // Fires "PlayEffect" ("Canopic_HUD_disappear") at the start position.
    explicit EndOfStageCanopicJar(const Data& data);
    ~EndOfStageCanopicJar() override;
    EndOfStageCanopicJar(const EndOfStageCanopicJar&) = delete;
    EndOfStageCanopicJar& operator=(const EndOfStageCanopicJar&) = delete;

    void EnqueueDraw(RenderQueue& queue) const override;
    void Update(double deltaSeconds) override;
    bool ShouldDestroy() const override { return GetState() == Done; }
    bool CanGameProgress() const override;

    const std::string& GetName() const { return m_data.animName; }
    // Nothing while it waits to move.
    void DrawWithColor(const Rgba& colour) const;
    void RenderQueueDrawCall() const;

    State GetState() const { return m_stateMachine.m_currentState; }
    const Vector2& GetPosition() const { return m_position; }
    float GetScale() const { return m_scale; }
    const AnimInstance* GetAnimation() const { return m_anim; }

private:
    void UpdateStateWait();
    void EnterStateLerp();
    void UpdateStateLerp();
    void UpdateStateWaitUntilAnimReady();

    Data m_data;
    Vector2 m_position;
    float m_scale;
    double m_timer;
    AnimInstance* m_anim = nullptr;
    double m_dt = 0.0;
    StateMachine<EndOfStageCanopicJar, State, 4, StateEvent, 3> m_stateMachine;
};
