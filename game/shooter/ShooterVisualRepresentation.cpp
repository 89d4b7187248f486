/*
 * Draws the shooter as layers around its balls, with frames picked by how far it leans and not by
 * a running clock. Move adds to the lean and Update lets it decay, while a two-state machine
 * pushes the whole picture out and back after a shot. Draw and GetBounds only read the resulting
 * tilt and recoil offset.
 */
#include "game/shooter/ShooterVisualRepresentation.h"

#include "animation/AnimInstance.h"
#include "animation/AnimSequence.h"
#include "animation/AnimSystem.h"
#include "console/GameVarStreamableType.h"
#include "files/QuilPath.h"
#include "game/shooter/Shooter.h"
#include "game/shooter/ShooterAmmo.h"
#include "game/shooter/ShooterData.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"

#include <algorithm>
#include <vector>

namespace
{
// Units of sideways movement that make a full tilt: at 50, a move of 25 adds 0.5.
GameVarFloat gv_shooterFullTiltAmount("ShooterFullTiltAmount", 50.0f, GameVar::ARCHIVE, "(No description)");
// With the defaults, 10 units at 200 a second take 0.05 seconds each way, about a tenth of a
// second for the whole recoil.
GameVarFloat gv_shooterShotRecoilRatePerSecond("ShooterShotRecoilRatePerSecond", 200.0f, GameVar::ARCHIVE,
                                               "(No description)");
GameVarFloat gv_shooterLengthOfRecoil("ShooterLengthOfRecoil", 10.0f, GameVar::ARCHIVE, "(No description)");
// Tilt lost per second: at 2.5 a full tilt is gone after 0.4 seconds.
GameVarFloat gv_shooterTiltRateOfDecay("ShooterTiltRateOfDecay", 2.5f, GameVar::ARCHIVE, "(No description)");

void DrawTexture(const Texture& texture, const Vector2& centre, const Rgba& colour)
{
    theRenderer->DrawTexturedRectCentered2d(texture, centre, texture.GetSize(), 0.0f, Vector2::ONE, colour);
}
}

ShooterVisualRepresentation::ShooterVisualRepresentation(const ShooterData& data)
    : m_shadowOffset(data.GetShadowOffset()), m_primaryAmmoOffset(data.GetPrimaryAmmoOffset()),
      m_stateMachine(Idle)
{
    m_belowSpheresAnim = theAnimSystem->Play(data.GetBelowSpheresAnim(), nullptr);
    m_aboveSpheresAnim = theAnimSystem->Play(data.GetAboveSpheresAnim(), nullptr);
    m_aboveEverythingTintedAnim = theAnimSystem->Play(data.GetAboveEverythingTintedAnim(), nullptr);

    std::vector<AnimSequence*> sequences;
    // Each layer with a texture overwrites the size, so the order matters: the layer below the
    // balls comes last and wins, and the others count only when it has none.
    for (AnimInstance* layer : {m_aboveEverythingTintedAnim, m_aboveSpheresAnim, m_belowSpheresAnim}) {
        if (!layer)
            continue;
        // The layers must not play on their own, since Draw asks each for the frame at a time it
        // works out from the tilt.
        layer->Stop();
        if (const Texture* texture = layer->GetTexture())
            m_size = texture->GetSize();
        layer->GetListOfAnimations(sequences);
    }
    for (const AnimSequence* sequence : sequences)
        sequence->MarkRegistered();

    if (!data.GetShadowTexture().empty())
        m_shadowTexture =
            theTextureManager->GetTextureForName(QuilPath("GameDataPath", data.GetShadowTexture()), nullptr, true);
    m_secondaryAmmoOffsets[0] = data.GetSecondaryAmmoOffsetOne();
    m_secondaryAmmoOffsets[1] = data.GetSecondaryAmmoOffsetTwo();

    // Shoot is entered for Idle only, so ShootingBegin is not tied to a shot made while the recoil
    // still runs.
    m_stateMachine.addEventMethod(Shoot, Idle, Shooting, &ShooterVisualRepresentation::ShootingBegin);
    m_stateMachine.addEventMethod(DoneShooting, Shooting, Idle, nullptr);
    m_stateMachine.addUpdateMethod(Shooting, &ShooterVisualRepresentation::ShootingUpdate);
}

ShooterVisualRepresentation::~ShooterVisualRepresentation()
{
    for (AnimInstance** layer : {&m_belowSpheresAnim, &m_aboveSpheresAnim, &m_aboveEverythingTintedAnim})
        if (*layer)
            theAnimSystem->DestroyInstance(*layer);
}

// Adds up without a limit, so several moves in one frame all count; the next Update cuts the sum
// back to the range -1 to 1. Vertical movement is ignored.
void ShooterVisualRepresentation::Move(const Vector2& oldPosition, const Vector2& newPosition)
{
    m_tilt += (newPosition.x - oldPosition.x) / gv_shooterFullTiltAmount.Get();
}

void ShooterVisualRepresentation::Update(double deltaSeconds)
{
    // The state machine's update methods take no arguments, so ShootingUpdate reads the step from
    // this field, which must be set first.
    m_lastTimeStep = deltaSeconds;
    m_stateMachine.update(this);

    // Decay never carries the tilt across 0; a tilt beyond full that moves
    // left is cut back here.
    const float sign = m_tilt > 0.0f ? 1.0f : (m_tilt < 0.0f ? -1.0f : 0.0f);
    // The sign is taken before the decay and chooses the clamp below. A tilt of 0.02 with a step
    // of 0.016 loses 0.04 and would reach -0.02; the clamp for positive tilts makes it 0.
    m_tilt -= sign * static_cast<float>(deltaSeconds) * gv_shooterTiltRateOfDecay.Get();
    if (sign < 0.0f)
        m_tilt = std::clamp(m_tilt, -1.0f, 0.0f);
    else
        m_tilt = std::clamp(m_tilt, 0.0f, 1.0f);
}

void ShooterVisualRepresentation::ShootingBegin()
{
    m_recoilOffset = 0.0f;
    m_recoilVelocity = gv_shooterShotRecoilRatePerSecond.Get();
}

// Runs out to the full length, then back to 0. With the defaults and steps of 0.02 the offset goes
// 4, 8, then 12, cut to 10 with the velocity reversed, then 6, 2 and -2, which is set to 0 and
// ends the state.
void ShooterVisualRepresentation::ShootingUpdate()
{
    m_recoilOffset += m_recoilVelocity * static_cast<float>(m_lastTimeStep);
    const float length = gv_shooterLengthOfRecoil.Get();
    if (m_recoilOffset > length) {
        m_recoilOffset = length;
        m_recoilVelocity *= -1.0f;
    } else if (m_recoilOffset <= 0.0f) {
        m_recoilOffset = 0.0f;
        m_stateMachine.event(DoneShooting, this);
    }
}

Vector2 ShooterVisualRepresentation::GetPosition(const Shooter& shooter) const
{
    return shooter.GetPosition() + Vector2(0.0f, m_recoilOffset);
}

// The box follows the recoil and is centred on the drawn position. It covers the layer size only,
// not the shadow or the balls at their offsets.
AABB2 ShooterVisualRepresentation::GetBounds(const Shooter& shooter) const
{
    const Vector2 position = GetPosition(shooter);
    return AABB2(position - m_size * 0.5f, position + m_size * 0.5f);
}

void ShooterVisualRepresentation::DrawLayer(const AnimInstance* layer, double time, const Vector2& position,
                                            const Rgba& colour) const
{
    if (!layer)
        return;
    if (const Texture* frame = layer->GetTextureAt(time))
        DrawTexture(*frame, position, colour);
}

void ShooterVisualRepresentation::Draw(const Shooter& shooter) const
{
    // Maps the tilt to the animation's time: full left, -1, gives 0, upright gives 0.5 and full
    // right gives 1.
    const double time = (m_tilt + 1.0) * 0.5;
    const Vector2 position = GetPosition(shooter);
    if (m_shadowTexture)
        DrawTexture(*m_shadowTexture, position + m_shadowOffset, Rgba::WHITE);
    DrawLayer(m_belowSpheresAnim, time, position, Rgba::WHITE);

    const ShooterAmmo* primary = shooter.GetPrimaryAmmo();
    if (primary)
        primary->DrawAt(position + m_primaryAmmoOffset, ShooterAmmo::DRAW_PASS_PRIMARY);
    // The one waiting ball is drawn at both places; the pass tells the ammo which of them it is
    // being drawn for.
    if (const ShooterAmmo* secondary = shooter.GetSecondaryAmmo()) {
        secondary->DrawAt(position + m_secondaryAmmoOffsets[0], ShooterAmmo::DRAW_PASS_SECONDARY_ONE);
        secondary->DrawAt(position + m_secondaryAmmoOffsets[1], ShooterAmmo::DRAW_PASS_SECONDARY_TWO);
    }
    DrawLayer(m_aboveSpheresAnim, time, position, Rgba::WHITE);

    if (m_aboveEverythingTintedAnim) {
        // This layer is added onto the picture, in the loaded ball's colour or white when none is
        // loaded. The usual blending has to be set again afterwards, or whatever is drawn next
        // would be added too.
        theRenderer->SetBlendMode(BLEND_SRC_ALPHA, BLEND_ONE);
        DrawLayer(m_aboveEverythingTintedAnim, time, position, primary ? primary->GetTint() : Rgba::WHITE);
        theRenderer->SetBlendMode(BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA);
    }
}
