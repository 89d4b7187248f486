/*
 * Parses a style block into one sub-style per widget state and answers look-ups against the
 * result. Loading builds all the sub-styles with their default parents, then reads each named
 * state, whose written parent, if present, replaces the default link. Images are registered as
 * single-frame animations, so textures and real animations end up as the same kind of sequence
 * pointer. The getters climb the parent links at call time. Loading does not check for loops, so
 * FindStateInParentLoop belongs between loading and the first such getter.
 */
#include "ui/UIWidgetStyle.h"

#include "animation/AnimSystem.h"
#include "core/StringUtils.h"
#include "files/ParseBuffer.h"
#include "files/QuilPath.h"
#include "graphics/TextureConfiguration.h"
#include "ui/UIWidget.h"

namespace
{
// Has to match UIWidgetState, whose values run from 0 to 4 without gaps, because loading casts
// each index to a state.
constexpr int NUM_WIDGET_STATES = 5;

const Vector2 DEFAULT_DROP_SHADOW_OFFSET(2.0f, 2.0f);
constexpr float DEFAULT_FONT_SIZE = 12.0f;

// The sequence is created under the path and then fetched by the path's string form, so the two
// calls must keep this order.
const AnimSequence* PickImage(const std::string& relativePath, const TextureConfiguration& configuration)
{
    const QuilPath path("GameDataPath", relativePath);
    theAnimSystem->CreateSingleFrameAnim(path, AnimSystem::LOAD_WITH_REGISTRATION, configuration, false);
    return theAnimSystem->PickSequence(path.GetStringVersion());
}
}

void UIWidgetStyle::LoadFromBuffer(ParseBuffer& buffer)
{
    for (int state = 0; state < NUM_WIDGET_STATES; ++state)
        GetSubStyle(static_cast<UIWidgetState>(state), true);
    // Sub-styles are held by unique_ptr, so these raw parent links stay valid while the map grows.
    UIWidgetSubStyle* normal = GetSubStyle(UI_WIDGET_STATE_NORMAL, true);
    normal->SetParent(nullptr);
    GetSubStyle(UI_WIDGET_STATE_HIGHLIGHTED, true)->SetParent(normal);
    GetSubStyle(UI_WIDGET_STATE_SELECTED, true)->SetParent(normal);
    GetSubStyle(UI_WIDGET_STATE_DISABLED, true)->SetParent(normal);
    GetSubStyle(UI_WIDGET_STATE_DEPRESSED, true)->SetParent(GetSubStyle(UI_WIDGET_STATE_HIGHLIGHTED, true));

    buffer.ParseExpectedToken('{');
    while (buffer.AdvanceToNextToken() != '}') {
        const std::string name = buffer.ParseWord();
        const UIWidgetState state = UIWidget::GetWidgetStateForName(name, buffer.DescribeLastWordPlace());
        UIWidgetSubStyle* parent = nullptr;
        if (buffer.AdvanceToNextToken() == ':') {
            buffer.ParseExpectedToken(':');
            const std::string parentName = buffer.ParseWord();
            parent = GetSubStyle(UIWidget::GetWidgetStateForName(parentName, buffer.DescribeLastWordPlace()), true);
        }
        // Without a colon, parent is still null and overwrites the default link: a plain
        // "Depressed { ... }" no longer inherits from Highlighted, and what it omits comes from
        // the built-in defaults.
        GetSubStyle(state, true)->LoadFromBuffer(buffer, parent);
    }
    buffer.ParseExpectedToken('}');
}

// With create false a missing state gives null, yet operator[] has by then added an empty entry,
// so code walking the map must accept null pointers.
UIWidgetStyle::UIWidgetSubStyle* UIWidgetStyle::GetSubStyle(UIWidgetState state, bool create)
{
    std::unique_ptr<UIWidgetSubStyle>& subStyle = m_subStyles[state];
    if (!subStyle && create)
        subStyle = std::make_unique<UIWidgetSubStyle>();
    return subStyle.get();
}

// With five states a loop-free chain runs out after at most five hops; six are allowed, so a
// walker still set is going round. For example, "Highlighted : Depressed" with Depressed on its
// default parent returns 1. The state returned may merely lead into the loop.
int UIWidgetStyle::FindStateInParentLoop() const
{
    for (const auto& [state, subStyle] : m_subStyles) {
        // A chain without a loop ends within as many steps as there are states.
        const UIWidgetSubStyle* walker = subStyle.get();
        for (size_t steps = 0; walker && steps <= m_subStyles.size(); ++steps)
            walker = walker->GetParent();
        if (walker)
            return state;
    }
    return -1;
}

void UIWidgetStyle::UIWidgetSubStyle::LoadFromBuffer(ParseBuffer& buffer, UIWidgetSubStyle* parent)
{
    m_parent = parent;
    buffer.ParseExpectedToken('{');
    while (buffer.AdvanceToNextToken() != '}') {
        const std::string keyword = buffer.ParseWord();
        // Piece names are tried first, and a negative result passes the word on to the keywords
        // below. A repeated piece or value replaces the earlier one, while each Action is added to
        // the list.
        const int piece = GetUIStylePieceForParameter(keyword);
        if (piece >= 0) {
            const UIStylePieces which = static_cast<UIStylePieces>(piece);
            m_pieces[which] = ParsePieceAppearance(buffer, which);
            continue;
        }
        const auto is = [&keyword](const char* word) { return stricmp(keyword, word) == 0; };
        if (is("Font")) {
            m_fontName = buffer.ParseQuotedString(false);
        } else if (is("TextColor")) {
            m_textColor = buffer.ParseRgbaBytes();
        } else if (is("TextSize")) {
            m_textSize = buffer.ParseFloat();
        } else if (is("TextOffset")) {
            m_textOffset = buffer.ParseVector2();
        } else if (is("DropShadowColor")) {
            m_dropShadowColor = buffer.ParseRgbaBytes();
            // Naming either shadow value turns the shadow on. No keyword stores false, so a state
            // cannot switch off a shadow it inherits.
            m_drawDropShadow = true;
        } else if (is("DropShadowOffset")) {
            m_dropShadowOffset = buffer.ParseVector2();
            m_drawDropShadow = true;
        } else if (is("Action")) {
            m_actions.emplace_back(buffer);
        } else if (is("UseTraditionalBorderDrawingMethod")) {
            m_useTraditionalBorderDrawingMethod = true;
        } else {
            buffer.SyntaxError("Couldn't find expected token-word \"a valid sub-style parameter name\".");
        }
    }
    buffer.ParseExpectedToken('}');
}

const AnimSequence* UIWidgetStyle::UIWidgetSubStyle::ParsePieceAppearance(ParseBuffer& buffer, UIStylePieces piece)
{
    const std::string kind = buffer.ParseWord();
    if (stricmp(kind, "anim") == 0) {
        const std::string name = buffer.ParseWord();
        theAnimSystem->SetSequenceToAlwaysInMemory(name);
        return theAnimSystem->PickSequence(name);
    }
    TextureConfiguration configuration;
    if (stricmp(kind, "textureTile") == 0) {
        configuration.SetIsClamped(false);
        if (piece == UI_STYLE_PIECE_BACKGROUND)
            m_tileBackground = true;
        return PickImage(buffer.ParseWord(), configuration);
    }
    if (stricmp(kind, "texture") != 0)
        buffer.SyntaxError("Couldn't find expected token-word \"Valid style appearance keyword\".");
    // This word is either a tiling mode or the image itself. "texture tileU Bar" reads Bar, lifts
    // clamping horizontally only and leaves m_tileBackground alone.
    std::string image = buffer.ParseWord();
    if (stricmp(image, "tile") == 0) {
        configuration.SetIsClamped(false);
        if (piece == UI_STYLE_PIECE_BACKGROUND)
            m_tileBackground = true;
        image = buffer.ParseWord();
    } else if (stricmp(image, "tileU") == 0) {
        configuration.SetIsClampedHorizontal(false);
        image = buffer.ParseWord();
    } else if (stricmp(image, "tileV") == 0) {
        configuration.SetIsClampedVertical(false);
        image = buffer.ParseWord();
    }
    return PickImage(image, configuration);
}

// Tests whether the optional holds a value, not the value itself, so a TextSize of 0 counts as set
// and hides the parent's.
template <class Member>
const UIWidgetStyle::UIWidgetSubStyle* UIWidgetStyle::UIWidgetSubStyle::FindInChain(Member member) const
{
    for (const UIWidgetSubStyle* subStyle = this; subStyle; subStyle = subStyle->m_parent) {
        if (subStyle->*member)
            return subStyle;
    }
    return nullptr;
}

// A stored null counts as unset, so an animation without a sequence falls back to the parent's
// piece.
const AnimSequence* UIWidgetStyle::UIWidgetSubStyle::GetAnimForPiece(UIStylePieces piece) const
{
    for (const UIWidgetSubStyle* subStyle = this; subStyle; subStyle = subStyle->m_parent) {
        const auto found = subStyle->m_pieces.find(piece);
        if (found != subStyle->m_pieces.end() && found->second)
            return found->second;
    }
    return nullptr;
}

// An empty name counts as unset. The reference may point into a sub-style, so it must not outlive
// the style.
const BasicCaseInsensitiveString<>& UIWidgetStyle::UIWidgetSubStyle::GetFontName() const
{
    for (const UIWidgetSubStyle* subStyle = this; subStyle; subStyle = subStyle->m_parent) {
        if (!subStyle->m_fontName.empty())
            return subStyle->m_fontName;
    }
    static const BasicCaseInsensitiveString<> s_none;
    return s_none;
}

Rgba UIWidgetStyle::UIWidgetSubStyle::GetFontColor() const
{
    const UIWidgetSubStyle* found = FindInChain(&UIWidgetSubStyle::m_textColor);
    return found ? *found->m_textColor : Rgba::WHITE;
}

float UIWidgetStyle::UIWidgetSubStyle::GetFontSize() const
{
    const UIWidgetSubStyle* found = FindInChain(&UIWidgetSubStyle::m_textSize);
    return found ? *found->m_textSize : DEFAULT_FONT_SIZE;
}

Vector2 UIWidgetStyle::UIWidgetSubStyle::GetTextOffset() const
{
    const UIWidgetSubStyle* found = FindInChain(&UIWidgetSubStyle::m_textOffset);
    return found ? *found->m_textOffset : Vector2(0.0f, 0.0f);
}

bool UIWidgetStyle::UIWidgetSubStyle::GetShouldDrawDropShadow() const
{
    const UIWidgetSubStyle* found = FindInChain(&UIWidgetSubStyle::m_drawDropShadow);
    return found && *found->m_drawDropShadow;
}

Vector2 UIWidgetStyle::UIWidgetSubStyle::GetDropShadowOffset() const
{
    // Offset and colour are resolved separately: a state that sets only DropShadowColor takes its
    // offset from the nearest parent with one, or else 2, 2.
    const UIWidgetSubStyle* found = FindInChain(&UIWidgetSubStyle::m_dropShadowOffset);
    return found ? *found->m_dropShadowOffset : DEFAULT_DROP_SHADOW_OFFSET;
}

Rgba UIWidgetStyle::UIWidgetSubStyle::GetDropShadowColor() const
{
    const UIWidgetSubStyle* found = FindInChain(&UIWidgetSubStyle::m_dropShadowColor);
    return found ? *found->m_dropShadowColor : Rgba::BLACK;
}

std::vector<UIAction> UIWidgetStyle::UIWidgetSubStyle::GetUIActions() const
{
    for (const UIWidgetSubStyle* subStyle = this; subStyle; subStyle = subStyle->m_parent) {
        if (!subStyle->m_actions.empty())
            return subStyle->m_actions;
    }
    return {};
}

// Inherited pieces are left out, so a caller wanting the whole style has to ask every state.
void UIWidgetStyle::UIWidgetSubStyle::GetListOfAnimations(std::vector<AnimSequence*>& sequences) const
{
    for (const auto& [piece, sequence] : m_pieces) {
        if (sequence)
            sequences.push_back(const_cast<AnimSequence*>(sequence));
    }
}
