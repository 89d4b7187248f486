/*
 * Runs the life of a timed target as a state machine driven by each update: wait, fade in, stay,
 * fade out. One timer serves in turn as seconds left and as fade speed, and 0 in it asks for
 * destruction, so a state that is to go on must be given a positive value. Level-over events reach
 * it through a shared flag that the next update consumes.
 */
#include "game/scenery/MapShootable.h"

#include "core/EventSystem.h"
#include "game/scenery/FadeSpeed.h"

namespace
{
uint8_t TintAlphaOf(double fraction)
{
    return static_cast<uint8_t>(255.0 * fraction);
}
}

MapShootable::MapShootable(const Placeable::Data& data)
    : Placeable(data, {}, ""), m_stateMachine(Initial), m_levelOver(std::make_shared<std::atomic<bool>>(false))
{
    // EnterFadeIn() takes its starting alpha from the tint, so this also makes the first fade
    // begin at 0.
    SetTintAlpha(0);

    m_stateMachine.addUpdateMethod(Initial, &MapShootable::UpdateInitial);
    m_stateMachine.addEntryMethod(Spawn, &MapShootable::EnterSpawn);
    m_stateMachine.addUpdateMethod(Spawn, &MapShootable::UpdateSpawn);
    m_stateMachine.addEntryMethod(FadeIn, &MapShootable::EnterFadeIn);
    m_stateMachine.addUpdateMethod(FadeIn, &MapShootable::UpdateFadeIn);
    m_stateMachine.addUpdateMethod(Idle, &MapShootable::UpdateIdle);
    m_stateMachine.addEntryMethod(FadeOut, &MapShootable::EnterFadeOut);
    m_stateMachine.addUpdateMethod(FadeOut, &MapShootable::UpdateFadeOut);

    m_stateMachine.addEventMethod(StartSpawn, Initial, Spawn, nullptr);
    m_stateMachine.addEventMethod(StartFadeIn, Spawn, FadeIn, nullptr);
    m_stateMachine.addEventMethod(StartIdle, FadeIn, Idle, nullptr);
    m_stateMachine.addEventMethod(StartFadeOut, Idle, FadeOut, nullptr);
    for (State from : {Spawn, FadeIn, Idle})
        m_stateMachine.addEventMethod(ForceFadeOut, from, FadeOut, nullptr);

    for (const char* name : {"OnGameWonBegin", "OnGameLostBegin"})
        theEventSystem->Register(name, EventSlot(*this, [flag = m_levelOver](const NamedParams&) { *flag = true; }));
}

MapShootable::~MapShootable() = default;

void MapShootable::DoUpdate(double deltaSeconds)
{
    m_step = deltaSeconds;
    // Reads and clears in one step, so an event fired in between is kept for the next update.
    if (m_levelOver->exchange(false))
        ApplyLevelOver();
    if (!m_isShot)
        m_stateMachine.update(this);
}

void MapShootable::ApplyLevelOver()
{
    const State state = GetState();
    // A timer of 0 belongs to a target already shot; giving it a speed would revoke its request to
    // be destroyed.
    if ((state == Spawn || state == FadeIn || state == Idle) && m_timer > 0.0)
        m_timer = FadeSpeedFor(GetFadeOutTime());
    m_stateMachine.event(ForceFadeOut, this);
}

void MapShootable::BeginIdle()
{
    // The timer still holds the fade-in speed and is replaced by the stay. If that is 0, the
    // fade-out speed goes in within the same call, or the target would be deleted while fully
    // visible.
    m_timer = GetTimeBeforeFadingOut();
    m_stateMachine.event(StartIdle, this);
    if (m_timer <= 0.0) {
        m_timer = FadeSpeedFor(GetFadeOutTime());
        m_stateMachine.event(StartFadeOut, this);
    }
}

void MapShootable::UpdateInitial()
{
    m_stateMachine.event(StartSpawn, this);
}

void MapShootable::EnterSpawn()
{
    m_timer = GetSpawnInTime();
    // No wait at all: a timer of 0 would have the scene delete the
    // shootable before it was ever seen.
    if (m_timer <= 0.0) {
        m_timer = FadeSpeedFor(GetFadeInTime());
        m_stateMachine.event(StartFadeIn, this);
    }
}

void MapShootable::UpdateSpawn()
{
    m_timer -= m_step;
    if (m_timer <= 0.0) {
        m_timer = FadeSpeedFor(GetFadeInTime());
        m_stateMachine.event(StartFadeIn, this);
    }
}

void MapShootable::EnterFadeIn()
{
    m_alphaFraction = GetData().m_tint.a / 255.0f;
    OnStartFadingIn();
}

void MapShootable::UpdateFadeIn()
{
    m_alphaFraction = IsInstantFade(m_timer) ? 1.0 : m_alphaFraction + m_timer * m_step;
    if (m_alphaFraction >= 1.0) {
        SetTintAlpha(255);
        BeginIdle();
        return;
    }
    SetTintAlpha(TintAlphaOf(m_alphaFraction));
}

void MapShootable::UpdateIdle()
{
    m_timer -= m_step;
    if (m_timer <= 0.0) {
        m_timer = FadeSpeedFor(GetFadeOutTime());
        m_stateMachine.event(StartFadeOut, this);
    }
}

void MapShootable::EnterFadeOut()
{
    // Starting from the present tint lets a fade-in cut short at alpha 51 fade out from 51 / 255 =
    // 0.2 instead of jumping to full.
    m_alphaFraction = GetData().m_tint.a / 255.0f;
    OnStartFadingOut();
}

void MapShootable::UpdateFadeOut()
{
    // Faded out or shot: the timer has to stay 0, as ShouldDestroy() reads it.
    if (m_timer <= 0.0)
        return;
    m_alphaFraction = IsInstantFade(m_timer) ? 0.0 : m_alphaFraction - m_timer * m_step;
    if (m_alphaFraction <= 0.0) {
        m_timer = 0.0;
        SetTintAlpha(0);
        return;
    }
    SetTintAlpha(TintAlphaOf(m_alphaFraction));
}
