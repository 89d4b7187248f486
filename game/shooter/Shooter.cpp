/*
 * Passes ammo through a short list: loading appends, a shot empties entry 0 and starts a
 * countdown, and Update removes the empty entry when the countdown ends, which moves the next ammo
 * up. The empty entry is therefore the sign of a running reload, and the methods test it before
 * they fire, swap or announce. The box is derived from the position, the looks and the net, and
 * must be worked out again when one of them changes.
 */
#include "game/shooter/Shooter.h"

#include "animation/EffectEmitter.h"
#include "console/GameVarStreamableType.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "game/shooter/ShooterAmmo.h"
#include "game/shooter/ShooterStore.h"
#include "graphics/CursorSubsystem.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "graphics/RendererSubsystem.h"
#include "sound/SoundSystem2D.h"

#include <algorithm>
#include <utility>

namespace
{
GameVarFloat gv_shooterSecondsBeforeNextShot("ShooterSecondsBeforeNextShot", 0.5f, GameVar::ARCHIVE,
                                             "(No description)");

constexpr float EDGE_MARGIN = 16.0f;
constexpr float NET_EXTRA_WIDTH = 800.0f;
}

Shooter::Shooter()
    : m_position(theGameRenderWindow->GetGameplayRegionBounds().CalcPointAtUV(0.5f, 0.9f)),
      m_shotVelocity(0.0f, -800.0f), m_visualRepresentation(theShooterStore.GetCurrentShooterData())
{
    // The looks are handed the shooter itself to work out the box, so this waits until the
    // position and the looks are both set.
    CalcBounds();
    m_netEffectEmitter = std::make_unique<EffectEmitter>(Vector2::ZERO, 0.0);
    m_secondsBeforeNextShot = gv_shooterSecondsBeforeNextShot.Get();
    theEventSystem->Register("SetShooterSpeedModifier", EventSlot(this, &Shooter::SetShooterSpeedModifier));
    theEventSystem->Register("SetShooterNetEffect", EventSlot(this, &Shooter::SetShooterNetEffect));
    theEventSystem->Register("BeginHighlightOfPotentialMatches",
                             EventSlot(this, &Shooter::BeginHighlightingPotentialMatches));
}

Shooter::~Shooter()
{
    // Entry 0 is null during the reload delay; deleting null does nothing, so it needs no test.
    for (ShooterAmmo* ammo : m_ammo)
        delete ammo;
    m_ammo.clear();
    m_netEffectEmitter.reset();
}

void Shooter::FirePrimaryAmmoReplacedEvent() const
{
    // Null during the reload delay as well as with an empty list, so a caller need not check
    // whether there is anything to announce.
    ShooterAmmo* primary = GetPrimaryAmmo();
    if (!primary)
        return;
    NamedParams params;
    params.SetParam("Flavor", primary->GetFlavor());
    theEventSystem->Fire("OnPrimaryAmmoReplaced", &params);
    primary->OnMoveToPrimary();
}

void Shooter::LoadAmmo(ShooterAmmo& ammo)
{
    m_ammo.push_back(&ammo);
    // The empty entry left by a shot counts here. If the only ball was just fired, the new one
    // becomes entry 1 and is told it is secondary; Update announces it as primary when the delay
    // ends.
    if (m_ammo.size() == 1)
        FirePrimaryAmmoReplacedEvent();
    else if (m_ammo.size() == 2)
        m_ammo[1]->OnMoveToSecondary();
    theSoundSystem2D->Play("ShooterReload");
}

void Shooter::ReplacePrimaryAmmo(ShooterAmmo& ammo)
{
    if (m_ammo.empty()) {
        m_ammo.push_back(&ammo);
        return;
    }
    // During the reload delay this deletes null. Filling entry 0 then ends the wait, since Update
    // counts down only while that entry is empty.
    delete m_ammo[0];
    m_ammo[0] = &ammo;
    FirePrimaryAmmoReplacedEvent();
}

void Shooter::ShootAmmo(Scene& scene)
{
    // Entry 0 is null until the reload ends, so this test is also what limits the rate of fire.
    ShooterAmmo* primary = GetPrimaryAmmo();
    if (!primary)
        return;
    // Asked before the scene owns the shot.
    const std::string launchSound = primary->GetLaunchSound();
    // Set before ShootFrom, while the ammo is still the shooter's. Negative y is up: a modifier of
    // 1.5 turns (0, -800) into (0, -1200).
    primary->SetVelocity(m_shotVelocity * m_speedModifier);
    primary->ShootFrom(m_position, scene);
    theSoundSystem2D->Play(launchSound);
    // Emptied, not erased: erasing would make the secondary the primary at once and skip the
    // delay. It also drops the pointer to an ammo the scene now owns.
    m_ammo[0] = nullptr;
    m_secondsUntilReload = m_secondsBeforeNextShot;
    m_visualRepresentation.OnShot();
    theEventSystem->Fire("OnShot", nullptr);
}

void Shooter::Update(double deltaSeconds)
{
    if (!m_ammo.empty() && !m_ammo[0]) {
        m_secondsUntilReload -= deltaSeconds;
        // With a delay of 0.5 and steps of 0.2 the time left runs 0.3, 0.1, -0.1, so the third
        // step ends the wait. If the empty entry was the only one, the list becomes empty and
        // nothing is announced.
        if (m_secondsUntilReload <= 0.0) {
            m_ammo.erase(m_ammo.begin());
            FirePrimaryAmmoReplacedEvent();
        }
    }
    if (ShooterAmmo* primary = GetPrimaryAmmo())
        primary->Update(deltaSeconds);
    if (ShooterAmmo* secondary = GetSecondaryAmmo())
        secondary->Update(deltaSeconds);
    m_visualRepresentation.Update(deltaSeconds);
    m_netEffectEmitter->AdvanceTime(deltaSeconds);
}

void Shooter::SwapAmmo()
{
    // Refused during the reload delay too, as a swap would put the null in entry 1, where the rest
    // of the code expects an ammo.
    if (m_ammo.size() < 2 || !m_ammo[0])
        return;
    std::swap(m_ammo[0], m_ammo[1]);
    theSoundSystem2D->Play("ShooterSwap");
    m_ammo[1]->OnMoveToSecondary();
    FirePrimaryAmmoReplacedEvent();
}

void Shooter::DestroyPrimaryAmmo()
{
    if (m_ammo.empty())
        return;
    // During the reload delay this removes the empty entry, so the secondary moves up without
    // waiting.
    delete m_ammo[0];
    m_ammo.erase(m_ammo.begin());
    FirePrimaryAmmoReplacedEvent();
}

void Shooter::DestroySecondaryAmmo()
{
    if (m_ammo.size() < 2)
        return;
    delete m_ammo[1];
    m_ammo.erase(m_ammo.begin() + 1);
    FirePrimaryAmmoReplacedEvent();
}

void Shooter::MoveDelta(int delta)
{
    if (theCursorSystem->IsCursorShown())
        return;
    const AABB2& region = theGameRenderWindow->GetGameplayRegionBounds();
    const Vector2 oldPosition = m_position;
    // The move is applied first and then held to the margin: in a region from 0 to 1000, x ends
    // between 16 and 984 however large the delta.
    m_position.x += static_cast<float>(delta);
    if (m_position.x > region.maxs.x - EDGE_MARGIN)
        m_position.x = region.maxs.x - EDGE_MARGIN;
    else if (m_position.x < region.mins.x + EDGE_MARGIN)
        m_position.x = region.mins.x + EDGE_MARGIN;
    // Runs for a zero delta too, so the box also takes in a net switched on or off since it was
    // last worked out.
    CalcBounds();
    m_visualRepresentation.Move(oldPosition, m_position);
}

void Shooter::CalcBounds()
{
    // Starts again from the looks' own box each time, so repeated calls do not add up the net's
    // width. A box 100 wide becomes 1700 with the net on.
    m_bounds = m_visualRepresentation.GetBounds(*this);
    if (m_isNetEffectActive) {
        m_bounds.mins.x -= NET_EXTRA_WIDTH;
        m_bounds.maxs.x += NET_EXTRA_WIDTH;
    }
}

void Shooter::SetShooterSpeedModifier(const NamedParams& params)
{
    params.GetParam("SpeedModifier", &m_speedModifier);
}

void Shooter::SetShooterNetEffect(const NamedParams& params)
{
    // Every sender passes "Enabled"; without it there is nothing to switch to.
    bool isEnabled = false;
    // A repeat of the present state is dropped, so a second "on" does not start the effect again.
    if (params.GetParam("Enabled", &isEnabled) != NamedParams::PARAM_FOUND || isEnabled == m_isNetEffectActive)
        return;
    m_isNetEffectActive = isEnabled;
    if (isEnabled) {
        m_netEffectEmitter->SetPosition(Vector2::ZERO);
        m_netEffectEmitter->PlayEffect("Powerup_Net", nullptr);
    } else {
        m_netEffectEmitter->StopEmitting();
    }
}

void Shooter::BeginHighlightingPotentialMatches(const NamedParams&)
{
    const ShooterAmmo* primary = GetPrimaryAmmo();
    if (!primary)
        return;
    NamedParams params;
    params.SetParam("Flavor", primary->GetFlavor());
    theEventSystem->Fire("HighlightPotentialMatches", &params);
}

void Shooter::Draw() const
{
    // Drawn first so that the cannon lies over the net.
    m_netEffectEmitter->DrawVisibleAspects();
    m_visualRepresentation.Draw(*this);
}

void Shooter::DrawCollision() const
{
    theRenderer->DrawAABB2d(m_bounds.mins, m_bounds.maxs, Rgba::RED, false);
}
