#include "ui/UIWidget.h"

#include "animation/AnimInstance.h"
#include "animation/AnimSystem.h"
#include "core/AssertionFailure.h"
#include "core/Factory.h"
#include "core/LogSystem.h"
#include "core/StringUtils.h"
#include "files/LocalizedString.h"
#include "files/ParseBuffer.h"
#include "files/QuilPath.h"
#include "graphics/FontSystem.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/Texture.h"
#include "graphics/TextureConfiguration.h"
#include "input/InputEvent.h"
#include "ui/UIScreen.h"

#include <cmath>
#include <ostream>

namespace
{
constexpr int INPUT_CODE_MOUSE_BUTTON_LEFT = 5;
constexpr int INPUT_CODE_RETURN = 41;
constexpr int INPUT_CODE_SPACE = 64;
constexpr int INPUT_CODE_GAMEPAD_BUTTON_A = 126;

// The alpha scaled by a byte, cut toward zero.
Rgba GetColorUsingAlpha(const Rgba& color, unsigned char alpha)
{
    Rgba result = color;
    result.a = static_cast<uint8_t>(color.a * (alpha / 255.0f));
    return result;
}

void SetBlendFactorsForMode(int blendMode)
{
    static const BlendFactor s_factors[][2] = {
        {BLEND_SRC_ALPHA, BLEND_ONE},      {BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA}, {BLEND_DST_COLOR, BLEND_INV_SRC_ALPHA},
        {BLEND_DST_COLOR, BLEND_ONE},      {BLEND_DST_COLOR, BLEND_ZERO},          {BLEND_DST_COLOR, BLEND_SRC_COLOR},
    };
    const int mode = blendMode >= 0 && blendMode < 6 ? blendMode : 1;
    theRenderer->SetBlendMode(s_factors[mode][0], s_factors[mode][1]);
}

int GetBlendModeForName(const std::string& word)
{
    if (stricmp(word, "add") == 0)
        return 0;
    if (stricmp(word, "burn") == 0)
        return 2;
    if (stricmp(word, "overlay") == 0)
        return 3;
    if (stricmp(word, "modulate") == 0 || stricmp(word, "multiply") == 0)
        return 4;
    return 1;
}

int GetOriginForWord(const std::string& word, const char* low, const char* high)
{
    const std::string lower = LowerCase(word);
    if (lower.find(low) != std::string::npos)
        return 0;
    if (lower.find(high) != std::string::npos)
        return 2;
    return 1;
}
}

UIWidget::UIWidget() = default;

UIWidget::~UIWidget()
{
    if (m_animInstance)
        theAnimSystem->DestroyInstance(m_animInstance);
}

UIWidget* UIWidget::ParseWidgetBlock(ParseBuffer& buffer)
{
    const std::string type = buffer.ParseContiguousString();
    UIWidget* widget = Factory<UIWidget>::Create(type);
    if (!widget)
        buffer.SyntaxError("Couldn't find expected token-word \"Valid Widget type\".");
    widget->LoadFromParseBuffer(buffer);
    return widget;
}

void UIWidget::LoadFromParseBuffer(ParseBuffer& buffer)
{
    m_name = buffer.ParseWord();
    buffer.ParseExpectedToken('{');
    while (!buffer.IsAtEndOfFile() && buffer.AdvanceToNextToken() != '}') {
        const std::string keyword = buffer.ParseWord();
        ParseParameter(keyword, buffer);
    }
    buffer.ParseExpectedToken('}');
    if (m_size == Vector2(0.0f, 0.0f))
        m_textVerticalAlignment = VALIGN_TOP;
}

void UIWidget::ParseParameter(const std::string& keyword, ParseBuffer& buffer)
{
    const auto is = [&keyword](const char* word) { return stricmp(keyword, word) == 0; };
    if (is("mins")) {
        m_mins = m_minsDefault = buffer.ParseVector2();
    } else if (is("size")) {
        m_size = buffer.ParseVector2();
    } else if (is("color")) {
        m_color = m_colorDefault = buffer.ParseRgbaBytes();
    } else if (is("text")) {
        SetText(buffer.ParseQuotedString(false));
    } else if (is("fontSizeScale")) {
        m_fontSizeScale = buffer.ParseFloat();
    } else if (is("textAlignment")) {
        const std::string word = buffer.ParseWord();
        m_textAlignment = theRenderer->GetHorizontalAlignmentFromString(word);
        if (m_textAlignment == HALIGN_NONE) {
            theLog->Printf(Rgba::RED, "Line %u, Invalid text horizontal alignment %s, defaulting to left horizontal alignment.",
                           buffer.GetLineNum(), word.c_str());
            m_textAlignment = HALIGN_LEFT;
        }
    } else if (is("textVerticalAlignment")) {
        const std::string word = buffer.ParseWord();
        m_textVerticalAlignment = theRenderer->GetVerticalAlignmentFromString(word);
        if (m_textVerticalAlignment == VALIGN_NONE) {
            theLog->Printf(Rgba::RED, "Line %u, Invalid text vertical alignment %s, defaulting to center vertical alignment.",
                           buffer.GetLineNum(), word.c_str());
            m_textVerticalAlignment = VALIGN_CENTER;
        }
    } else if (is("texture") || is("textureTile")) {
        const bool isClamped = is("texture");
        SetTextureFromAttribute(buffer.ParseQuotedString(false), isClamped, buffer.GetLineNum());
    } else if (is("rotationDegrees")) {
        m_rotationDegrees = buffer.ParseFloat();
    } else if (is("rotationOrigin")) {
        m_rotationOriginHorizontal = GetOriginForWord(buffer.ParseWord(), "left", "right");
        m_rotationOriginVertical = GetOriginForWord(buffer.ParseWord(), "top", "bottom");
    } else if (is("rotationPointOffset")) {
        m_rotationPointOffset = buffer.ParseVector2();
    } else if (is("blendMode")) {
        m_blendMode = GetBlendModeForName(buffer.ParseWord());
    } else if (is("texCoordsForMins")) {
        m_texCoordsForMins = buffer.ParseVector2();
        m_areTexCoordsGiven = true;
    } else if (is("texCoordsForMaxs")) {
        m_texCoordsForMaxs = buffer.ParseVector2();
        m_areTexCoordsGiven = true;
    } else if (is("onaction")) {
        AddAction(UIAction(buffer));
    } else if (is("hidden")) {
        m_isHidden = true;
    } else if (is("disabled")) {
        m_isDisabled = true;
    } else if (is("hideIfDisabled")) {
        m_hideIfDisabled = true;
    } else if (is("WideScreenOnly")) {
        m_wideScreenOnly = true;
    } else if (is("StandardScreenOnly")) {
        m_standardScreenOnly = true;
    } else if (is("wordWrap")) {
        m_wordWrap = true;
    } else {
        QUIL_FAIL("UIWidget", "Parse error in UI definition file; unknown widget attribute \"%s\" in widget \"%s\"\n",
                  keyword.c_str(), m_name.c_str());
    }
}

void UIWidget::SetTextureFromAttribute(const std::string& relativePath, bool isClamped, int line)
{
    const QuilPath path("GameDataPath", relativePath);
    TextureConfiguration configuration;
    configuration.SetIsClamped(isClamped);
    theAnimSystem->CreateSingleFrameAnim(path, AnimSystem::LOAD_WITH_REGISTRATION, configuration, false);
    if (m_animInstance)
        theAnimSystem->DestroyInstance(m_animInstance);
    m_animInstance = theAnimSystem->Play(path.GetStringVersion(), nullptr);
    if (!m_animInstance)
        theLog->Printf(Rgba::RED, "Widget '%s', line %u, unkown texture '%s'.", m_name.c_str(), line,
                       path.GetStringVersion().c_str());
}

void UIWidget::SaveParametersToTextStream(std::ostream& stream, int indentCount) const
{
    const std::string indent(indentCount > 0 ? indentCount : 0, '\t');
    for (const UIAction& action : m_actions)
        action.SaveToTextStream(stream, indentCount);
    if (!m_actions.empty())
        stream << "\n";
    if (m_isHidden)
        stream << indent << "hidden\n";
    stream << indent << "mins " << m_minsDefault.x << ", " << m_minsDefault.y << "\n";
    stream << indent << "size " << m_size.x << ", " << m_size.y << "\n";
    stream << indent << "color " << int(m_colorDefault.r) << "," << int(m_colorDefault.g) << ","
           << int(m_colorDefault.b) << "," << int(m_colorDefault.a) << "\n";
    if (m_textAlignment != HALIGN_LEFT)
        stream << indent << "textAlignment "
               << PlatformRenderer::GetAlignmentDescription(m_textAlignment, VALIGN_NONE) << "\n";
}

bool UIWidget::ProcessInputEvent(const InputEvent& event)
{
    const bool counts = (event.IsType(InputEvent::RELEASED) && event.GetData() == INPUT_CODE_MOUSE_BUTTON_LEFT) ||
                        (event.IsType(InputEvent::PRESSED) &&
                         (event.GetData() == INPUT_CODE_RETURN || event.GetData() == INPUT_CODE_SPACE ||
                          event.GetData() == INPUT_CODE_GAMEPAD_BUTTON_A));
    if (!counts || !IsSelectable())
        return false;
    return ExecuteActionIfPresent("enter");
}

void UIWidget::ResetToDefaults()
{
    m_mins = m_minsDefault;
    m_color = m_colorDefault;
    m_fontSizeScale = 1.0f;
}

bool UIWidget::IsSelectable() const
{
    return !m_actions.empty() && !IsHidden() && !m_isDisabled;
}

void UIWidget::GetListOfAnimations(std::vector<AnimSequence*>& sequences) const
{
    if (m_animInstance)
        m_animInstance->GetListOfAnimations(sequences);
}

bool UIWidget::IsHidden() const
{
    if (m_isHidden)
        return true;
    if (!theGameRenderWindow.IsReady())
        return false;
    return theGameRenderWindow->IsWidescreen() ? m_standardScreenOnly : m_wideScreenOnly;
}

void UIWidget::Hide(bool hide)
{
    m_isHidden = hide;
    ExecuteActionIfPresent(hide ? "hide" : "show");
}

void UIWidget::AddAction(const UIAction& action)
{
    for (UIAction& existing : m_actions) {
        if (stricmp(existing.GetTrigger(), action.GetTrigger()) == 0) {
            existing.AppendToCommand(action.GetCommand());
            return;
        }
    }
    m_actions.push_back(action);
}

void UIWidget::SetText(const std::string& text)
{
    LocalizedString localized;
    localized.LocalizeAndSet(text);
    m_text = localized;
}

Vector2 UIWidget::GetMinsCurrent() const
{
    return m_parent ? m_mins + m_parent->GetOffset() : m_mins;
}

AABB2 UIWidget::GetBounds() const
{
    const Vector2 mins = GetMinsCurrent();
    return AABB2(mins, mins + m_size);
}

Rgba UIWidget::GetColorCurrent() const
{
    return GetColorUsingAlpha(m_color, m_parent ? m_parent->GetColor().a : 255);
}

Vector2 UIWidget::GetActualRotationOrigin() const
{
    const Vector2 mins = GetMinsCurrent();
    return Vector2(mins.x + m_size.x * 0.5f * m_rotationOriginHorizontal,
                   mins.y + m_size.y * 0.5f * m_rotationOriginVertical) +
           m_rotationPointOffset;
}

Vector2 UIWidget::GetTextSize(const UnicodeString& text) const
{
    const float size = GetTextFontSize() * m_fontSizeScale;
    const FontBitmap* font = GetFontBitmap();
    if (m_wordWrap)
        return Vector2(m_size.x, theFontSystem->CalcStringWordWrappedHeight(text, m_size.x, font, size));
    return theFontSystem->CalcStringRenderSize(text, font, size);
}

Vector2 UIWidget::GetTextPosForAlignment(const UnicodeString& text, const AABB2& box) const
{
    if (m_wordWrap)
        return box.mins;
    const Vector2 textSize = GetTextSize(text);
    const Vector2 room = box.CalcSize() - textSize;
    return Vector2(box.mins.x + room.x * 0.5f * static_cast<int>(m_textAlignment), box.mins.y + room.y * 0.5f * static_cast<int>(m_textVerticalAlignment));
}

void UIWidget::Draw(UIWidgetState state) const
{
    if (IsHidden() || (m_isDisabled && m_hideIfDisabled))
        return;
    ExecuteActionIfPresent("draw");
    if (m_isDisabled)
        state = UI_WIDGET_STATE_DISABLED;
    SetBlendFactorsForMode(m_blendMode);
    const bool isRotated = m_rotationDegrees != 0.0f;
    if (isRotated) {
        theRenderer->PushCoordinateSystem();
        theRenderer->RotateCoordinateSystem2d(-m_rotationDegrees * float(M_PI) / 180.0f, GetActualRotationOrigin());
    }
    DrawBackground(state);
    DrawBody(state);
    if (isRotated)
        theRenderer->PopCoordinateSystem();
}

void UIWidget::DrawBackground(UIWidgetState) const
{
    if (m_animInstance && m_animInstance->GetTexture()) {
        DrawTexture();
    } else if (ShouldDrawBackgroundColorIfNoTexture()) {
        const AABB2 bounds = GetBounds();
        theRenderer->DrawAABB2d(bounds.mins, bounds.maxs, GetColorCurrent(), true);
    }
}

void UIWidget::DrawTexture() const
{
    const Texture& texture = *m_animInstance->GetTexture();
    Vector2 texCoordMins = m_texCoordsForMins;
    Vector2 texCoordMaxs = m_texCoordsForMaxs;
    // An image that could not be read has no pixel size to keep.
    if (!m_areTexCoordsGiven && texture.GetWidth() > 0 && texture.GetHeight() > 0) {
        texCoordMins = Vector2(0.0f, 0.0f);
        texCoordMaxs = Vector2(m_size.x / texture.GetWidth(), m_size.y / texture.GetHeight());
    }
    const AABB2 bounds = GetBounds();
    theRenderer->DrawTexturedRect2d(texture, bounds.mins, bounds.maxs, texCoordMins, texCoordMaxs, 0.0f,
                                    Vector2(1.0f, 1.0f), GetColorCurrent());
}

void UIWidget::DrawBody(UIWidgetState state) const
{
    if (m_text.empty())
        return;
    DrawStyledText(m_text, GetTextPosForAlignment(m_text, GetBounds()), state, 0.0f);
}

void UIWidget::DrawStyledText(const UnicodeString& text, const Vector2& position, UIWidgetState state,
                              float extraOffset) const
{
    const FontBitmap& font = *GetFontBitmap();
    const float size = GetTextFontSize() * m_fontSizeScale;
    const Vector2 point(position.x + extraOffset, position.y);
    if (m_wordWrap)
        theRenderer->PrintStringWordWrapped(AABB2(point, point + m_size), text, GetTextFontColor(state), size, font,
                                            m_textAlignment, m_textVerticalAlignment);
    else
        theRenderer->XYPrintString(point, text, font, GetTextFontColor(state), size, 0.0f);
}

const FontBitmap* UIWidget::GetFontBitmap() const
{
    return theFontSystem->GetDefaultFont();
}

Rgba UIWidget::GetTextFontColor(UIWidgetState state) const
{
    const Rgba& color = state == UI_WIDGET_STATE_HIGHLIGHTED ? Rgba::LIGHTGREY
                        : state == UI_WIDGET_STATE_SELECTED  ? Rgba::WHITE
                                                             : Rgba::GREY;
    return GetColorUsingAlpha(color, GetColorCurrent().a);
}
