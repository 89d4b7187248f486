#pragma once
// A picture (a named animation, or a single image of that name) at a fixed
// centre that fades in and out on request. It draws nothing through the
// render queue: its owner draws it in a colour of its choosing and the
// object supplies the faded alpha. The end-of-stage jar display shows the
// jars that were missed with these.
//
// Hidden -> fading in -> shown -> fading out -> done; a fade-out may also begin
// half way through a fade-in, from the alpha reached. The game waits while
// an object is still due to be shown (Hidden or fading in).
#include "core/Vector2.h"
#include "game/tracks/GameObject.h"
#include "statemachine/StateMachine.h"

#include <string>

class AnimInstance;
class Rgba;

class GameObjectFadeInOut : public GameObject
{
public:
    enum State
    {
        HIDDEN = 0,
        FADE_IN = 1,
        SHOWN = 2,
        FADE_OUT = 3,
        DONE = 4,
    };

    enum StateEvent
    {
        StartFadingIn = 0,
        FadedIn = 1,
        StartFadingOut = 2,
        FadedOut = 3,
    };

    // A name that has neither an animation nor an image shows nothing.
    GameObjectFadeInOut(const std::string& name, const std::string& animationName, const Vector2& position);
    ~GameObjectFadeInOut() override;
    GameObjectFadeInOut(const GameObjectFadeInOut&) = delete;
    GameObjectFadeInOut& operator=(const GameObjectFadeInOut&) = delete;

    void EnqueueDraw(RenderQueue& queue) const override {}
    void Update(double deltaSeconds) override;
    bool ShouldDestroy() const override { return GetState() == DONE; }
    bool CanGameProgress() const override;

    // Only a hidden object starts fading in.
    void FadeIn();
    // A fading-in or shown object starts fading out; otherwise nothing happens.
    void FadeOut();
    // The fade applies only to a colour of alpha 255; any other alpha is used
    // as it is.
    void DrawWithColor(const Rgba& colour) const;

    const std::string& GetName() const { return m_name; }
    State GetState() const { return m_stateMachine.m_currentState; }
    double GetAlphaFraction() const { return m_alphaFraction; }

private:
    void EnterFadeIn();
    void UpdateFadeIn();
    void EnterFadeOut();
    void UpdateFadeOut();

    std::string m_name;
    AnimInstance* m_animation = nullptr;
    Vector2 m_position;
    double m_alphaFraction = 0.0;
    float m_fadeSpeed = 0.0f;
    double m_step = 0.0;
    StateMachine<GameObjectFadeInOut, State, 5, StateEvent, 4> m_stateMachine;
};
