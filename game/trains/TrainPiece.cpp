/*
 * Gives train pieces their glow and their delayed appearance. Each frame the update counts down
 * the show timer of a hidden piece, and drawing queues the glow ahead of the mover's own commands.
 * When the timer runs out, the piece becomes visible and an effect in its colour is requested
 * through the event system.
 */
#include "game/trains/TrainPiece.h"

#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "game/tracks/MemberRenderCommand.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"

#include <limits>

const QuilPath TrainPiece::HIGHLIGHT_TEXTURE("GameDataPath", "gfx/powerups/effects/ballhighlight");

namespace
{
// Under every other command of the piece's pass, so the glow lies beneath
// the balls.
constexpr float HIGHLIGHT_DEPTH = -0.8f * std::numeric_limits<float>::max();

using TrainPieceDrawHighlightEffectRenderCommand = MemberRenderCommand<TrainPiece>;
}

TrainPiece::TrainPiece() : TrackMover("")
{
    theTextureManager->GetTextureForName(HIGHLIGHT_TEXTURE, nullptr, true);
}

void TrainPiece::EnqueueDraw(RenderQueue& queue) const
{
    if (m_isHidden)
        return;
    queue.Enqueue<TrainPieceDrawHighlightEffectRenderCommand>(*this, &TrainPiece::DrawHighlightEffect,
                                                              m_renderPass, HIGHLIGHT_DEPTH, "");
    TrackMover::EnqueueDraw(queue);
}

void TrainPiece::DrawHighlightEffect() const
{
    // Tested when the command runs, not when it is queued, so the highlight flag at drawing time
    // decides.
    if (!m_isHighlighted)
        return;
    const Texture* texture = theTextureManager->GetTextureForName(HIGHLIGHT_TEXTURE, nullptr, false);
    if (!texture)
        return;
    // Uses the same offset and scale as a ball sliding in, so the glow stays with it.
    theRenderer->DrawTexturedRectCentered2d(*texture, GetPos() + GetDrawOffset(), texture->GetSize() * GetDrawScale(),
                                            0.0f, Vector2::ONE, GetHighlightColor());
}

void TrainPiece::Update(double deltaSeconds)
{
    TrackMover::Update(deltaSeconds);
    // Runs before DoUpdate, which therefore already sees a piece shown in this frame as visible.
    UpdateShowTimer(deltaSeconds);
    DoUpdate(deltaSeconds);
}

void TrainPiece::ShowAfterSecondsWithEffect(double seconds, const std::string& effectName)
{
    m_showDelay = seconds;
    m_showEffectName = effectName;
}

void TrainPiece::UpdateShowTimer(double deltaSeconds)
{
    // The delay counts only while the piece is hidden. With 0.5 seconds and frames of 0.2, the
    // piece appears in the third frame; the delay then stays at or below 0, so hiding it again
    // needs a new delay.
    if (!m_isHidden || m_showDelay <= 0.0)
        return;
    m_showDelay -= deltaSeconds;
    if (m_showDelay > 0.0)
        return;
    m_isHidden = false;

    const GamePieceFlavor flavor = GetFlavor();
    NamedParams variables;
    // Pieces without a colour, whose flavour is invalid, get a white effect.
    variables.SetParam("Tint", flavor.IsValid() ? flavor.GetTint() : Rgba::WHITE);
    NamedParams params;
    params.SetParam("Position", GetPos());
    params.SetParam("EffectName", m_showEffectName);
    params.SetParam("EffectVariables", variables);
    theEventSystem->Fire("PlayEffect", &params);
}
