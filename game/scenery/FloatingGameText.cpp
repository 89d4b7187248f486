#include "game/scenery/FloatingGameText.h"

#include "console/GameVarStreamableType.h"
#include "core/AssertionFailure.h"
#include "graphics/FontBitmap.h"
#include "graphics/FontSystem.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "graphics/PlatformRenderer.h"
#include "graphics/RendererSubsystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// The font system owns the font; the holder only points at it.
struct FloatingGameTextFont
{
    FontBitmap* m_font = nullptr;
};

FloatingGameTextFont s_sharedFont;

GameVarVector2 gv_FloatingGameTextDropShadowOffset("FloatingGameTextDropShadowOffset", Vector2(1.0f, 1.0f),
                                                   GameVar::ARCHIVE);
GameVarFloat gv_FloatingGameTextScale("FloatingGameTextScale", 24.0f, GameVar::ARCHIVE);
GameVarDouble gv_FloatingGameTextLifetime("FloatingGameTextLifetime", 1.5, GameVar::ARCHIVE);
GameVarVector2 gv_FloatingGameTextRelativeEndPosition("FloatingGameTextRelativeEndPosition", Vector2(0.0f, -25.0f),
                                                      GameVar::ARCHIVE);
GameVarDouble gv_FloatingGameTextFadeTime("FloatingGameTextFadeTime", 0.25, GameVar::ARCHIVE);

constexpr float END_SIZE_GROWTH = 5.0f;
// How far inside the field's edges a text is kept, so that its glyphs'
// overhang and its shadow stay in the picture too.
constexpr float EDGE_MARGIN = 4.0f;
constexpr unsigned short LINE_SEPARATOR = 0x000A;

// Only line feeds cut: empty lines vanish and a carriage return stays.
std::vector<UnicodeString> SplitIntoLines(const UnicodeString& text)
{
    std::vector<UnicodeString> lines;
    UnicodeString::size_type start = text.find_first_not_of(LINE_SEPARATOR);
    while (start != UnicodeString::npos) {
        const UnicodeString::size_type end = text.find(LINE_SEPARATOR, start);
        lines.push_back(text.substr(start, end == UnicodeString::npos ? UnicodeString::npos : end - start));
        start = end == UnicodeString::npos ? end : text.find_first_not_of(LINE_SEPARATOR, end);
    }
    return lines;
}
}

FloatingGameText::FloatingGameTextDrawRenderCommand::FloatingGameTextDrawRenderCommand(const FloatingGameText& owner)
    : m_owner(&owner),
      m_draw(&FloatingGameText::Draw),
      m_pass(RENDER_PASS_TRACK_OVERLAYS),
      m_depth(0.0f),
      m_group("FloatingGameText")
{
}

FloatingGameText::FloatingGameText(const Vector2& position, const UnicodeString& text, const Rgba& tint)
    : m_tint(tint),
      m_dropShadowOffset(gv_FloatingGameTextDropShadowOffset.Get()),
      m_startSize(gv_FloatingGameTextScale.Get()),
      m_endSize(m_startSize + END_SIZE_GROWTH),
      m_lines(SplitIntoLines(text)),
      m_startPosition(position),
      m_relativeEndPosition(gv_FloatingGameTextRelativeEndPosition.Get()),
      m_lifetime(gv_FloatingGameTextLifetime.Get())
{
}

void FloatingGameText::OnPostInit()
{
    s_sharedFont.m_font = theFontSystem->GetFont(FontDescriptor("FloatingText", 0));
}

void FloatingGameText::EnqueueDraw(RenderQueue& queue) const
{
    queue.Enqueue<FloatingGameTextDrawRenderCommand>(*this);
}

void FloatingGameText::Update(double deltaSeconds)
{
    m_elapsed += deltaSeconds;
    if (m_elapsed > m_lifetime)
        m_elapsed = m_lifetime;
}

double FloatingGameText::GetLifeFraction(double time) const
{
    return m_lifetime == 0.0 ? 0.0 : time / m_lifetime;
}

float FloatingGameText::GetCurrentSize() const
{
    const float fraction = static_cast<float>(GetLifeFraction(m_elapsed));
    return m_startSize * (1.0f - fraction) + m_endSize * fraction;
}

Vector2 FloatingGameText::EvaluatePositionForTime(double time, const Vector2& start) const
{
    // Fast at first, coming to rest at the end of the drift.
    const float ease = static_cast<float>(std::sin(std::numbers::pi / 2.0 * GetLifeFraction(time)));
    return start + m_relativeEndPosition * ease;
}

void FloatingGameText::Draw() const
{
    const float size = GetCurrentSize();
    const size_t count = m_lines.size();
    // A text of a point near the top or the foot of the field is moved in
    // whole, its lines kept together, so that the picture's edge cuts none.
    Vector2 start = m_startPosition;
    if (count > 0 && theGameRenderWindow.DoesExist()) {
        const AABB2& field = theGameRenderWindow->GetGameplayRegionBounds();
        const float lastLine = EvaluatePositionForTime(m_elapsed, start).y;
        const float top = lastLine - size * static_cast<float>(count - 1);
        const float foot = lastLine + size + std::max(m_dropShadowOffset.y, 0.0f);
        if (top < field.mins.y + EDGE_MARGIN)
            start.y += field.mins.y + EDGE_MARGIN - top;
        else if (foot > field.maxs.y - EDGE_MARGIN)
            start.y -= foot - (field.maxs.y - EDGE_MARGIN);
    }
    for (size_t i = 0; i < count; ++i) {
        const Vector2 base = start + Vector2(0.0f, -size * static_cast<float>(count - 1 - i));
        DrawString(m_lines[i], EvaluatePositionForTime(m_elapsed, base));
    }
}

void FloatingGameText::DrawString(const UnicodeString& line, const Vector2& position) const
{
    QUIL_ASSERT(s_sharedFont.m_font, "FloatingGameText", "The floating text font was not fetched at start-up");
    const double fadeTime = gv_FloatingGameTextFadeTime.Get();
    double alpha = 1.0;
    if (m_elapsed < fadeTime)
        alpha = m_elapsed / fadeTime;
    else if (m_elapsed > m_lifetime - fadeTime)
        alpha = (m_lifetime - m_elapsed) / fadeTime;
    // A lifetime set below zero would leave the fade outside 0 to 1 for the
    // one draw before the scene deletes the text.
    const uint8_t alphaByte = static_cast<uint8_t>(255.0 * std::clamp(alpha, 0.0, 1.0));
    const Rgba shadowColour(0, 0, 0, alphaByte);
    const Rgba textColour(m_tint.r, m_tint.g, m_tint.b, alphaByte);

    const FontBitmap& font = *s_sharedFont.m_font;
    const float size = GetCurrentSize();
    const float width = font.CalcStringRenderSize(line, size).x;
    Vector2 topLeft = position - Vector2(width / 2.0f, 0.0f);
    // A text of a point near a side of the field is moved in, shadow and
    // all, so that the picture's edge cuts none of it.
    if (theGameRenderWindow.DoesExist()) {
        const AABB2& field = theGameRenderWindow->GetGameplayRegionBounds();
        const float left = field.mins.x + EDGE_MARGIN;
        const float right = field.maxs.x - EDGE_MARGIN - width - std::max(m_dropShadowOffset.x, 0.0f);
        topLeft.x = std::clamp(topLeft.x, left, std::max(left, right));
    }
    theRenderer->XYPrintString(topLeft + m_dropShadowOffset, line, font, shadowColour, size, 0.0f);
    theRenderer->XYPrintString(topLeft, line, font, textColour, size, 0.0f);
}
