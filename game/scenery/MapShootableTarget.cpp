/*
 * Carries out what both kinds of target share, reading whatever differs from the kind's table. The
 * constructor plays the spawn sound and effect and adds the discs; the base's fades then switch
 * the lasting effect on and off, and the first hit ends the life and reports itself through
 * events. The table is held by reference and must outlive the target.
 */
#include "game/scenery/MapShootableTarget.h"

#include "animation/AnimSequence.h"
#include "console/GameVarStreamableType.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "core/Random.h"
#include "sound/SoundSystem2D.h"

GameVarFloat gv_canopicJarSpawnWaitTimeUntilFadingIn("CanopicJarSpawnWaitTimeUntilFadingIn", 1.0f, GameVar::ARCHIVE,
                                                     "(No description)");
GameVarFloat gv_canopicJarMinTimeLasts("CanopicJarMinTimeLasts", 8.0f, GameVar::ARCHIVE, "(No description)");
GameVarFloat gv_canopicJarMaxTimeLasts("CanopicJarMaxTimeLasts", 10.0f, GameVar::ARCHIVE, "(No description)");
GameVarFloat gv_canopicJarFadeInTime("CanopicJarFadeInTime", 1.0f, GameVar::ARCHIVE, "(No description)");
GameVarFloat gv_canopicJarFadeOutTime("CanopicJarFadeOutTime", 1.0f, GameVar::ARCHIVE, "(No description)");

MapShootableTarget::MapShootableTarget(const Placeable::Data& data, const Kind& kind)
    : MapShootable(data), m_kind(kind)
{
    // Every frame, so that the copies the scene makes while a level loads
    // have the whole animation loaded with the level.
    if (const AnimSequence* sequence = GetAnimSequence())
        sequence->MarkRegistered();
    theSoundSystem2D->Play(kind.m_spawnSound);
    PlayEffect(kind.m_spawnEffect);
    // A quarter of the texture's longer side: 80 pixels give a radius of 20. Without an animation
    // it is 0.
    const float radius = 0.25f * GetEstimatedSizeFromTexture();
    AddCollisionDisc(radius, kind.m_upperDiscOffset);
    AddCollisionDisc(radius, kind.m_lowerDiscOffset);
}

bool MapShootableTarget::OnShot()
{
    if (ShouldDestroy())
        return false;
    // Comes before the events, so a handler that hits the target again is turned away above.
    EndLife();

    NamedParams shot;
    shot.SetParam("Position", GetPosition());
    if (m_kind.m_shotEventHasName) {
        const AnimSequence* sequence = GetAnimSequence();
        shot.SetParam("Name", sequence ? sequence->GetName() : std::string());
    }
    theEventSystem->Fire(m_kind.m_shotEvent, &shot);

    NamedParams explosion;
    explosion.SetParam("Position", GetPosition());
    explosion.SetParam("EffectName", std::string(m_kind.m_explosionEffect));
    theEventSystem->Fire("PlayEffect", &explosion);

    theSoundSystem2D->Play(m_kind.m_explosionSound);
    return true;
}

float MapShootableTarget::GetSpawnInTime() const
{
    return gv_canopicJarSpawnWaitTimeUntilFadingIn.Get();
}

float MapShootableTarget::GetTimeBeforeFadingOut() const
{
    const float minimum = gv_canopicJarMinTimeLasts.Get();
    const float maximum = gv_canopicJarMaxTimeLasts.Get();
    // With the default limits, a draw at half of Random::MAX gives 8 + 2 * 0.5 = 9 seconds.
    return minimum + (maximum - minimum) * static_cast<float>(Random::Next()) / static_cast<float>(Random::MAX);
}

float MapShootableTarget::GetFadeInTime() const
{
    return gv_canopicJarFadeInTime.Get();
}

float MapShootableTarget::GetFadeOutTime() const
{
    return gv_canopicJarFadeOutTime.Get();
}

void MapShootableTarget::OnStartFadingIn()
{
    PlayEffect(m_kind.m_persistentEffect);
}

void MapShootableTarget::OnStartFadingOut()
{
    // Removes by name only, so a differently named effect still running in the emitter plays on.
    GetEmitter().DestroyEffectsByName(m_kind.m_persistentEffect);
}
