/*
 * Keeps a track switch turned away from a mushroom while it stands. Grow() and Break() send events
 * to a state machine, whose transition methods swap animation and texture and take or release the
 * switch's lock, while the update methods wait for an animation to end or watch for trains. Inert
 * mushrooms never leave Spore, which is why the methods of the later states use the switch
 * unchecked.
 */
#include "game/scenery/Mushroom.h"

#include "animation/AnimInstance.h"
#include "animation/AnimSequence.h"
#include "animation/AnimSystem.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "files/QuilPath.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackSection.h"
#include "game/tracks/TrackSwitch.h"
#include "sound/SoundSystem2D.h"

#include <algorithm>

namespace
{
Texture* LoadTexture(const std::string& name)
{
    if (name.empty())
        return nullptr;
    return theTextureManager->GetTextureForName(QuilPath("GameDataPath", name), nullptr, true);
}

void RegisterSequence(const std::string& name)
{
    if (const AnimSequence* sequence = theAnimSystem->PickSequence(name))
        sequence->MarkRegistered();
}
}

Mushroom::Mushroom(const Placeable::Data& data, const MushroomData& mushroomData,
                   std::vector<GameObjectCollideable::Disc> discs, Track& track, const std::string& effectName)
    : Placeable(data, std::move(discs), effectName), m_stateMachine(Spore), m_mushroomData(mushroomData),
      m_emitter(data.m_position, 0.0)
{
    m_fullTexture = LoadTexture(m_mushroomData.m_fullMushroomTexture);
    m_brokenTexture = LoadTexture(m_mushroomData.m_brokenMushroomTexture);
    RegisterSequence(m_mushroomData.m_breakingAnimation);
    RegisterSequence(m_mushroomData.m_growingAnimation);

    TrackSection* own = track.GetTrackSectionByName(GetLinkedTrackSectionName());
    TrackSwitch* trackSwitch = own ? own->GetTrackSwitch() : nullptr;
    // A missing section or one without a switch ends in -1, and a negative index leaves the
    // mushroom inert.
    const int ownLeg = trackSwitch ? trackSwitch->FindLegSectionIndex(own) : -1;
    if (ownLeg >= 0) {
        m_ownSection = own;
        m_switch = trackSwitch;
        // The legs are numbered 0 and 1, so 1 - 0 = 1 and 1 - 1 = 0 give the opposite one.
        m_otherLeg = trackSwitch->GetLeg(1 - ownLeg);
        m_switch->SetLegToTravelOn(*m_ownSection);
        // Saves the leg set just above, so the order of the two calls matters.
        m_switch->SaveCurrentLegAsIdealLeg();
        m_switch->SetStartLeg(m_ownSection);
        m_switch->DisableToggleOnLockerLeave();
    }

    m_stateMachine.addEventMethod(SkipGrowth, Spore, Blocker, &Mushroom::StartBlocking);
    m_stateMachine.addEventMethod(BeginGrowth, Spore, Growing, &Mushroom::StartGrowing);
    m_stateMachine.addEventMethod(BeginGrowth, Broken, Growing, &Mushroom::StartGrowing);
    m_stateMachine.addEventMethod(EndGrowth, Growing, Blocker, &Mushroom::StartBlocking);
    m_stateMachine.addEventMethod(BeginBreak, Blocker, Breaking, &Mushroom::StartBreaking);
    m_stateMachine.addEventMethod(EndBreak, Breaking, Broken, &Mushroom::StartBeingBroken);
    m_stateMachine.addUpdateMethod(Blocker, &Mushroom::BlockerUpdate);
    m_stateMachine.addUpdateMethod(Breaking, &Mushroom::BreakingUpdate);
    m_stateMachine.addUpdateMethod(Growing, &Mushroom::GrowingUpdate);
}

Mushroom::~Mushroom()
{
    // A lock still held is not given back: the track goes with the level.
    DestroyAnimation();
}

void Mushroom::Grow()
{
    // StartGrowing() uses the switch without a check. Holding the event back here keeps an inert
    // mushroom in Spore, from where Break() has no transition either.
    if (!IsInert())
        m_stateMachine.event(BeginGrowth, this);
    PlayEffect("Mushroom_Spawn");
    theSoundSystem2D->Play("OnslaughtJarForm");
}

void Mushroom::Break()
{
    // The event comes first, so "OnBreakMushroom" has gone out before the break effect and sound
    // play.
    m_stateMachine.event(BeginBreak, this);
    PlayBreakEffects();
}

void Mushroom::PlayBreakEffects()
{
    PlayEffect("Mushroom_Break");
    theSoundSystem2D->Play("OnslaughtJarBreak");
}

bool Mushroom::CanRegrow() const
{
    const MushroomStates state = GetState();
    // The inert test must stand before IsLocked(), which would otherwise be called through a null
    // switch.
    return !IsInert() && (state == Spore || state == Broken) && !m_switch->IsLocked();
}

bool Mushroom::BreakIfStanding()
{
    // StartBreaking() clears the flag, so two hits on one standing mushroom count once.
    if (!m_isBlocking)
        return false;
    Break();
    return true;
}

bool Mushroom::OnShooterProjectileStartCollision(const ShooterAmmo& projectile)
{
    return BreakIfStanding();
}

bool Mushroom::OnLightningBoltColumnCollide()
{
    return BreakIfStanding();
}

bool Mushroom::OnFireballBlastRadiusCollide()
{
    return BreakIfStanding();
}

void Mushroom::DoUpdate(double deltaSeconds)
{
    // States first, so an effect started by BlockerUpdate() is advanced in the same step. This
    // emitter is the mushroom's own; Placeable::Update() advances the other one afterwards.
    m_stateMachine.update(this);
    m_emitter.AdvanceTime(deltaSeconds);
}

bool Mushroom::HoldsSwitch() const
{
    // StartGrowing() does not keep whether its lock was granted, so the switch's list is asked
    // instead.
    const std::vector<const TrackSwitchLocker*>& lockers = m_switch->GetLockers();
    return std::find(lockers.begin(), lockers.end(), this) != lockers.end();
}

void Mushroom::DestroyAnimation()
{
    if (m_animation)
        theAnimSystem->DestroyInstance(m_animation);
}

bool Mushroom::IsAnimationFinished() const
{
    if (!m_animation || !m_animation->GetSequence())
        return true;
    return m_animation->GetSequence()->HasFinishedPlaying(m_animation->GetTime());
}

// The lock is asked for now, not once grown: if it is granted, trains are already sent to the
// other leg while shots still pass through the growing mushroom.
void Mushroom::StartGrowing()
{
    DestroyAnimation();
    m_animation = theAnimSystem->Play(m_mushroomData.m_growingAnimation, nullptr);
    // Refused while another holder keeps the gate on our leg: the mushroom
    // then stands without holding the switch.
    m_switch->SwitchLockerTryToAcquireLock(*this, *m_otherLeg);
}

void Mushroom::GrowingUpdate()
{
    if (IsAnimationFinished())
        m_stateMachine.event(EndGrowth, this);
}

void Mushroom::StartBlocking()
{
    m_isBlocking = true;
    // Draw() prefers an animation to the texture, so the growing one has to go for the full
    // mushroom to show.
    DestroyAnimation();
    m_currentTexture = m_fullTexture;
}

void Mushroom::BlockerUpdate()
{
    // The mushroom's own lock counts as one: with a train on the switch as well the count is 2 and
    // the effect starts, and back at 1 it stops. The flag makes each happen once per change
    // instead of at every update.
    const std::size_t lockers = m_switch->GetLockers().size();
    if (lockers > 1 && !m_isOccupied) {
        m_emitter.PlayEffect("Mushroom_Occupied", nullptr);
        m_isOccupied = true;
    } else if (lockers == 1 && m_isOccupied) {
        m_emitter.StopEmitting();
        m_isOccupied = false;
    }
}

void Mushroom::StartBreaking()
{
    m_isOccupied = false;
    m_emitter.StopEmitting();
    // While our lock is still held this makes our own leg the ideal one,
    // where the gate goes once the last holder has left. A mushroom whose
    // lock was refused left the gate and the ideal leg on its own leg, and
    // turning them now would send the trains away from a broken mushroom.
    if (HoldsSwitch()) {
        m_switch->SoftChangeLegToTravelOn();
        // Names the same leg as the lock taken in StartGrowing().
        m_switch->SwitchLockerLeaveUnlock(*this, *m_otherLeg);
    }
    DestroyAnimation();
    m_animation = theAnimSystem->Play(m_mushroomData.m_breakingAnimation, nullptr);
    NamedParams params;
    // Handlers run with the mushroom's lock already released but with m_isBlocking still true.
    params.SetParam("Mushroom", this);
    theEventSystem->Fire("OnBreakMushroom", &params);
    m_isBlocking = false;
}

void Mushroom::BreakingUpdate()
{
    if (IsAnimationFinished())
        m_stateMachine.event(EndBreak, this);
}

void Mushroom::StartBeingBroken()
{
    DestroyAnimation();
    m_currentTexture = m_brokenTexture;
}

void Mushroom::Draw() const
{
    // A Spore has neither animation nor texture, so only the effects below are drawn for it.
    const Texture* texture = m_animation && m_animation->GetSequence() ? m_animation->GetTexture() : m_currentTexture;
    if (texture) {
        const Placeable::Data& data = GetData();
        Vector2 centre = data.m_position;
        if (m_animation && data.m_rotationDegrees != 0.0f && data.m_originOffset != Vector2(0.0f, 0.0f))
            centre = GetRotatedCenterPos(data.m_rotationDegrees, data.m_position);
        const TextureParameters& mapping = data.m_textureParameters;
        theRenderer->SetBlendMode(data.m_sourceBlend, data.m_destinationBlend);
        theRenderer->DrawTexturedRectCentered2d(*texture, centre, texture->GetSize(),
                                                mapping.m_topLeft * mapping.m_scale,
                                                mapping.m_bottomRight * mapping.m_scale, data.m_rotationDegrees,
                                                Vector2(data.m_scale, data.m_scale), data.m_tint);
        theRenderer->SetBlendMode(BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA);
    }
    DrawEffect();
    m_emitter.DrawVisibleAspects();
}
