/*
 * Shows a text centred on a point and fades it out over its lifetime. Update works out the colour
 * and stores it; EnqueueDraw queues a command that later calls Draw, which reads the stored
 * colour. The command keeps a bare pointer to the text, so the text must live until the queue has
 * drawn.
 */
#include "game/scenery/GameObjectSurvivalText.h"

#include "core/Interpolate.h"
#include "graphics/FontSystem.h"
#include "graphics/PlatformRenderer.h"
#include "graphics/RendererSubsystem.h"

#include <algorithm>

GameObjectSurvivalText::GameObjectSurvivalTextDrawRenderCommand::GameObjectSurvivalTextDrawRenderCommand(
    const GameObjectSurvivalText& owner)
    : m_owner(&owner), m_draw(&GameObjectSurvivalText::Draw), m_pass(RENDER_PASS_TRACK_EFFECTS), m_depth(0.0f)
{
}

GameObjectSurvivalText::GameObjectSurvivalText(const UnicodeString& text, const Vector2& centre, const Rgba& colour,
                                               double lifetime, float height)
    : m_text(text),
      m_centre(centre),
      m_lifetime(lifetime),
      m_height(height),
      m_startColour(colour),
      m_currentColour(colour)
{
    // Elapsed over a lifetime of 0 would be no number at all.
    if (m_lifetime <= 0.0) {
        m_lifetime = 0.0;
        m_currentColour.a = 0;
    }
}

void GameObjectSurvivalText::EnqueueDraw(RenderQueue& queue) const
{
    queue.Enqueue<GameObjectSurvivalTextDrawRenderCommand>(*this);
}

void GameObjectSurvivalText::Update(double deltaSeconds)
{
    // Capped at the lifetime, so the fraction below stays at most 1.
    m_elapsed = std::min(m_elapsed + deltaSeconds, m_lifetime);
    if (m_lifetime <= 0.0)
        return;
    Rgba transparent = m_startColour;
    transparent.a = 0;
    // Only alpha differs between the two ends: from 255, a quarter of the way through gives about
    // 191.
    m_currentColour =
        InterpolateRgba_Linear(m_startColour, transparent, static_cast<float>(m_elapsed) / static_cast<float>(m_lifetime));
}

void GameObjectSurvivalText::Draw() const
{
    // Measured at the height it is printed with, or the text would sit off centre. A 200 by 30
    // text around (400, 300) starts at (300, 285).
    const Vector2 size = theFontSystem->CalcStringRenderSize(m_text, nullptr, m_height);
    theRenderer->XYPrintString(m_centre - size / 2.0f, m_text, m_currentColour, m_height, 0.0f);
}
