/*
 * Resolves a shared style for one widget and plays its piece animations. SetWidgetState copies the
 * inherited values and builds a fresh AnimInstance for each piece with a sequence; Update then
 * moves those forward, and the texture getter samples them at their current time. The tiling and
 * border flags are still read from the style, which is held by reference and must outlive the
 * instance.
 */
#include "ui/UIWidgetStyleInstance.h"

#include "animation/AnimInstance.h"
#include "animation/AnimSequence.h"
#include "ui/UIWidgetStyle.h"

UIWidgetStyleInstance::UIWidgetStyleInstance(UIWidgetStyle& style) : m_style(style)
{
    // Every piece needs an entry before SetWidgetState runs, since that only visits keys already
    // in the map. The state starts at -1, so this first change to Normal, 0, is not skipped.
    for (int piece = 0; piece < NUM_UI_STYLE_PIECES; ++piece)
        m_pieceAnimations[static_cast<UIStylePieces>(piece)] = nullptr;
    SetWidgetState(UI_WIDGET_STATE_NORMAL);
}

// Defined here because destroying the unique_ptrs needs the full AnimInstance type, which the
// header only forward declares.
UIWidgetStyleInstance::~UIWidgetStyleInstance() = default;

void UIWidgetStyleInstance::SetWidgetState(UIWidgetState state)
{
    // Setting the same state again neither restarts the animations nor picks up later edits to the
    // style.
    if (state == m_currentState)
        return;
    m_currentState = state;
    const UIWidgetStyle::UIWidgetSubStyle& subStyle = *m_style.GetSubStyle(state, true);
    m_fontName = subStyle.GetFontName();
    m_fontColor = subStyle.GetFontColor();
    m_fontSize = subStyle.GetFontSize();
    m_textOffset = subStyle.GetTextOffset();
    m_actions = subStyle.GetUIActions();
    m_drawDropShadow = subStyle.GetShouldDrawDropShadow();
    // Without a shadow, the previous state's colour and offset remain, so they mean something only
    // while m_drawDropShadow is true.
    if (m_drawDropShadow) {
        m_dropShadowColor = subStyle.GetDropShadowColor();
        m_dropShadowOffset = subStyle.GetDropShadowOffset();
    }
    for (auto& [piece, animation] : m_pieceAnimations) {
        animation.reset();
        if (const AnimSequence* sequence = subStyle.GetAnimForPiece(piece)) {
            animation = std::make_unique<AnimInstance>(*sequence, nullptr);
            animation->Start(true);
        }
    }
}

Texture* UIWidgetStyleInstance::GetTextureForUIStylePiece(UIStylePieces piece) const
{
    const AnimInstance* animation = GetAnimInstanceForPiece(piece);
    return animation ? animation->GetTextureAt(animation->GetTime()) : nullptr;
}

const AnimInstance* UIWidgetStyleInstance::GetAnimInstanceForPiece(UIStylePieces piece) const
{
    const auto found = m_pieceAnimations.find(piece);
    return found == m_pieceAnimations.end() ? nullptr : found->second.get();
}

bool UIWidgetStyleInstance::ShouldTileBackground() const
{
    return m_style.GetSubStyle(GetWidgetState(), true)->ShouldTileBackground();
}

bool UIWidgetStyleInstance::ShouldUseTraditionalBorderDrawingMethod() const
{
    return m_style.GetSubStyle(GetWidgetState(), true)->ShouldUseTraditionalBorderDrawingMethod();
}

void UIWidgetStyleInstance::Update(double seconds)
{
    for (auto& [piece, animation] : m_pieceAnimations) {
        if (animation)
            animation->SetTime(animation->GetTime() + seconds);
    }
}

void UIWidgetStyleInstance::GetListOfAnimations(std::vector<AnimSequence*>& sequences) const
{
    // Covers all five states, not just the current one; a sequence set by two states is listed
    // twice.
    for (int state = 0; state < 5; ++state)
        m_style.GetSubStyle(static_cast<UIWidgetState>(state), true)->GetListOfAnimations(sequences);
}
