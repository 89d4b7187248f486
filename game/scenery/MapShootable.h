#pragma once
// The base of the timed targets that show up on a map and can be shot (the
// canopic jars and the golden scarab). It starts invisible, waits, fades in
// through the alpha of its tint, stays a while, fades out and then asks to be
// destroyed; the subclasses give the timings and react to the start of each
// fade. A shot ends its life at once (the subclass sets the timer to 0).
//
// The scene may build and destroy shootables on its loading thread while the
// main thread fires the level-over events, so the handler of those events
// only raises a flag that the object itself reads at its next update (on the
// main thread): the handler never touches an object that is being built or
// torn down, nor calls its virtual operations before the subclass exists.
#include "game/scenery/Placeable.h"
#include "statemachine/StateMachine.h"

#include <atomic>
#include <memory>

class MapShootable : public Placeable
{
public:
    enum State
    {
        Initial = 0,
        Spawn = 1,
        FadeIn = 2,
        Idle = 3,
        FadeOut = 4,
    };

    enum StateEvent
    {
        StartSpawn = 0,
        StartFadeIn = 1,
        StartIdle = 2,
        StartFadeOut = 3,
        ForceFadeOut = 4,
    };

    ~MapShootable() override;

    bool ShouldDestroy() const override { return m_timer <= 0.0; }

    State GetState() const { return m_stateMachine.m_currentState; }
    // Seconds left in Spawn and Idle; the fade speed in alpha fraction per
    // second while fading; 0 once faded out or shot.
    double GetTimer() const { return m_timer; }

protected:
    // Invisible whatever the data's tint, without discs and without an
    // effect of its own.
    explicit MapShootable(const Placeable::Data& data);

    // A level-over since the last update starts the fade-out first.
    void DoUpdate(double deltaSeconds) override;

    virtual float GetSpawnInTime() const = 0;
    virtual float GetTimeBeforeFadingOut() const = 0;
    virtual float GetFadeInTime() const = 0;
    virtual float GetFadeOutTime() const = 0;
    virtual void OnStartFadingIn() = 0;
    virtual void OnStartFadingOut() = 0;

    // The shot: from now on the shootable asks to be destroyed, and its
    // states no longer run (a wait or a fade would give it a new timer).
    void EndLife()
    {
        m_timer = 0.0;
        m_isShot = true;
    }

private:
    // In Spawn, FadeIn and Idle: the fade-out at its own speed; a shootable
    // already shot fades out with its timer still 0.
    void ApplyLevelOver();
    // Idle for the lasting time; none at all goes straight on to the fade-out.
    void BeginIdle();

    void UpdateInitial();
    void EnterSpawn();
    void UpdateSpawn();
    void EnterFadeIn();
    void UpdateFadeIn();
    void UpdateIdle();
    void EnterFadeOut();
    void UpdateFadeOut();

    double m_timer = 0.0;
    double m_alphaFraction = 0.0;
    double m_step = 0.0;
    bool m_isShot = false;
    StateMachine<MapShootable, State, 5, StateEvent, 5> m_stateMachine;
    // Shared with the handler, which may outlive the object by one call.
    std::shared_ptr<std::atomic<bool>> m_levelOver;
};
