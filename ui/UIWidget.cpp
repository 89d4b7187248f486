/*
 * Implements what the menu's widgets share: reading a block from a screen file, answering events
 * and input, and drawing. Each keyword goes through the virtual ParseParameter, so a derived
 * widget takes its own words first and passes the rest down. Events hooked during parsing change
 * members which later draws read. Draw settles the state, then paints background, body and frame,
 * placed by GetBounds and coloured through GetColorCurrent, which bring in the parent's offset and
 * alpha. The style instance refers to UIStyleManager's table, so it must not be used after that
 * table is cleared.
 */
#include "ui/UIWidget.h"

#include "animation/AnimInstance.h"
#include "animation/AnimSequence.h"
#include "animation/AnimSystem.h"
#include "console/GameVarStreamableType.h"
#include "core/AssertionFailure.h"
#include "core/EventSystem.h"
#include "core/Factory.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"
#include "core/StringUtils.h"
#include "files/LocalizedString.h"
#include "files/ParseBuffer.h"
#include "files/QuilPath.h"
#include "graphics/FontSystem.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/Texture.h"
#include "graphics/TextureConfiguration.h"
#include "graphics/TextureManager.h"
#include "input/InputEvent.h"
#include "ui/GameUI.h"
#include "ui/UIScreen.h"
#include "ui/UIStyleManager.h"
#include "ui/UIWidgetStyleInstance.h"

#include <cmath>
#include <memory>
#include <ostream>
#include <tuple>
#include <utility>

// The smallest share of its font size that a too wide text is shrunk to: at 0.25, a size of 20
// goes no lower than 5.
GameVarFloat gv_MinFontHeightScale("MinFontHeightScale", 0.25f, GameVar::ARCHIVE);

namespace
{
// Compared with InputEvent::GetData in ProcessInputEvent, so they must stay equal to the codes the
// input events carry.
constexpr int INPUT_CODE_MOUSE_BUTTON_LEFT = 5;
constexpr int INPUT_CODE_RETURN = 41;
constexpr int INPUT_CODE_SPACE = 64;
constexpr int INPUT_CODE_GAMEPAD_BUTTON_A = 126;

// The alpha scaled by a byte, cut toward zero.
Rgba GetColorUsingAlpha(const Rgba& color, unsigned char alpha)
{
    // With an alpha of 200 and a byte of 128 the product is 100.39, stored as 100; a byte of 255
    // leaves the alpha as it was.
    Rgba result = color;
    result.a = static_cast<uint8_t>(color.a * (alpha / 255.0f));
    return result;
}

// The mode is a row of the table, source factor first. A number outside 0 to 5 falls back to row
// 1, plain alpha blending, so the table is never read past its ends.
void SetBlendFactorsForMode(int blendMode)
{
    // Mode 5, a doubled modulation, has no word of its own in the data.
    static const BlendFactor s_factors[][2] = {
        {BLEND_SRC_ALPHA, BLEND_ONE},      {BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA}, {BLEND_DST_COLOR, BLEND_INV_SRC_ALPHA},
        {BLEND_DST_COLOR, BLEND_ONE},      {BLEND_DST_COLOR, BLEND_ZERO},          {BLEND_DST_COLOR, BLEND_SRC_COLOR},
    };
    const int mode = blendMode >= 0 && blendMode < 6 ? blendMode : 1;
    theRenderer->SetBlendMode(s_factors[mode][0], s_factors[mode][1]);
}

// The results are rows of the table in SetBlendFactorsForMode, so the two must change together. A
// word it does not know gives 1 without a message.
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

// Gives 0, 1 or 2 for the low side, the middle or the high side, which GetActualRotationOrigin
// multiplies by half the size. The words are searched for as substrings and low is tried first;
// low and high must be lower case, as only the word is lowered.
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

// The animation instance is a raw pointer that belongs to this widget but has to go back through
// theAnimSystem, so no smart pointer frees it.
UIWidget::~UIWidget()
{
    if (m_animInstance)
        theAnimSystem->DestroyInstance(m_animInstance);
    m_styleInstance.reset();
}

// The index found is cast to the enum, so s_names must keep the enum's order. Nothing is returned
// after QUIL_FAIL, so the function depends on that not coming back. The place is only added to the
// message when it is not empty.
UIWidgetState UIWidget::GetWidgetStateForName(const std::string& name, const std::string& place)
{
    static const char* const s_names[] = {"Normal", "Highlighted", "Selected", "Disabled", "Depressed"};
    for (int state = 0; state < 5; ++state) {
        if (stricmp(name, s_names[state]) == 0)
            return static_cast<UIWidgetState>(state);
    }
    QUIL_FAIL("UIWidget", "UIWidget::GetWidgetStateForName : Unknown state name \"%s\"%s%s",
              ParseBuffer::QuoteForMessage(name).c_str(), place.empty() ? "" : ", on ", place.c_str());
}

// Reads the type word, then the name and the body, and returns a widget the caller owns. The type
// must be registered with the factory, as the text box and the timer do with their
// FactoryRegistrator.
UIWidget* UIWidget::ParseWidgetBlock(ParseBuffer& buffer)
{
    const std::string type = buffer.ParseContiguousString();
    // Owned here until it is read whole: a block that fails to read takes
    // the widget and the children it had read with it.
    std::unique_ptr<UIWidget> widget(Factory<UIWidget>::Create(type));
    if (!widget)
        buffer.SyntaxError("Couldn't find expected token-word \"Valid Widget type\".");
    widget->LoadFromParseBuffer(buffer);
    return widget.release();
}

void UIWidget::LoadFromParseBuffer(ParseBuffer& buffer)
{
    m_name = buffer.ParseWord();
    buffer.ParseExpectedToken('{');
    // The loop also stops at the end of the file, so a block without its closing brace fails at
    // the expected '}' below instead of reading on forever.
    while (!buffer.IsAtEndOfFile() && buffer.AdvanceToNextToken() != '}') {
        const std::string keyword = buffer.ParseWord();
        ParseParameter(keyword, buffer);
    }
    buffer.ParseExpectedToken('}');
    // Without a height, any alignment but the top would move the text up by part of its own
    // height: centred, a text 20 high would start 10 above the widget's mins. This runs after the
    // block is read, so it also overrides a "textVerticalAlignment" given there.
    if (m_size == Vector2(0.0f, 0.0f))
        m_textVerticalAlignment = VALIGN_TOP;
}

// Reads the value of one keyword, whose name ignores ASCII case. Flag words such as "hidden" take
// no value, so anything written after them is read as the next keyword. A derived class must call
// this for words it does not know, since the last branch is what reports an unknown one.
void UIWidget::ParseParameter(const std::string& keyword, ParseBuffer& buffer)
{
    const auto is = [&keyword](const char* word) { return stricmp(keyword, word) == 0; };
    if (is("mins")) {
        // The current and the default value are set together, so that ResetToDefaults can undo
        // later changes to the current one. The colour is treated the same way.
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
        // NONE is how the renderer answers a word it does not know; it must not stay in the
        // member, because GetTextPosForAlignment calculates with the value.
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
        // The two keywords differ only in this: "texture" clamps the picture at its edges and
        // "textureTile" does not.
        const bool isClamped = is("texture");
        SetTextureFromAttribute(buffer.ParseQuotedString(false), isClamped, buffer.GetLineNum());
    } else if (is("anim") || is("animStartRandom")) {
        const bool startRandom = is("animStartRandom");
        SetAnimFromAttribute(buffer.ParseQuotedString(false), startRandom, buffer.GetLineNum());
    } else if (is("rotationDegrees")) {
        m_rotationDegrees = buffer.ParseFloat();
    } else if (is("rotationOrigin")) {
        // Two words are read, horizontal first, so "left top" works while "top left" gives the
        // middle for both.
        m_rotationOriginHorizontal = GetOriginForWord(buffer.ParseWord(), "left", "right");
        m_rotationOriginVertical = GetOriginForWord(buffer.ParseWord(), "top", "bottom");
    } else if (is("rotationPointOffset")) {
        m_rotationPointOffset = buffer.ParseVector2();
    } else if (is("blendMode")) {
        m_blendMode = GetBlendModeForName(buffer.ParseWord());
    } else if (is("texCoordsForMins")) {
        m_texCoordsForMins = buffer.ParseVector2();
        // Giving either corner turns off the pixel-size mapping in DrawTexture; the corner not
        // given keeps its initial value.
        m_areTexCoordsGiven = true;
    } else if (is("texCoordsForMaxs")) {
        m_texCoordsForMaxs = buffer.ParseVector2();
        m_areTexCoordsGiven = true;
    } else if (is("style")) {
        SetStyleFromAttribute(buffer.ParseQuotedString(false));
    } else if (is("onaction")) {
        AddAction(UIAction(buffer));
    } else if (is("hidden")) {
        // Sets the flag directly instead of calling Hide, so loading a hidden widget does not run
        // its "hide" action.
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
    } else if (is("eventToHideOn")) {
        AddEventHook(buffer.ParseWord(), &UIWidget::OnHideRequested);
    } else if (is("eventToShowOn")) {
        AddEventHook(buffer.ParseWord(), &UIWidget::OnShowRequested);
    } else if (is("eventToDisableOn")) {
        AddEventHook(buffer.ParseWord(), &UIWidget::OnDisableRequested);
    } else if (is("eventToEnableOn")) {
        AddEventHook(buffer.ParseWord(), &UIWidget::OnEnableRequested);
    } else if (is("EventToPopulateFrom")) {
        AddEventHook(buffer.ParseWord(), &UIWidget::PopulateTextFromEvent);
    } else if (is("EventToExecuteActionOn")) {
        AddEventHook(buffer.ParseWord(), &UIWidget::OnExecuteActionRequested);
    } else if (is("EventToSetMinsFrom")) {
        AddEventHook(buffer.ParseWord(), &UIWidget::SetMinsFromEvent);
    } else if (is("EventToSetSizeFrom")) {
        AddEventHook(buffer.ParseWord(), &UIWidget::SetSizeFromEvent);
    } else if (is("EventToSetTextureFrom")) {
        AddEventHook(buffer.ParseWord(), &UIWidget::SetTextureFromEvent);
    } else if (is("EventToRestartAnim")) {
        AddEventHook(buffer.ParseWord(), &UIWidget::OnRestartAnimRequested);
    } else {
        QUIL_FAIL("UIWidget",
                  "Parse error in UI definition file; unknown widget attribute \"%s\" in widget \"%s\", on %s\n",
                  ParseBuffer::QuoteForMessage(keyword).c_str(), ParseBuffer::QuoteForMessage(m_name).c_str(),
                  buffer.DescribeLastWordPlace().c_str());
    }
}

// A still picture becomes an animation of one frame, so the drawing code handles a single kind of
// picture. The sequence has to be created before Play, which looks it up by the path's string. If
// that gives nothing the widget stays without a picture and a red line says so.
void UIWidget::SetTextureFromAttribute(const std::string& relativePath, bool isClamped, int line)
{
    const QuilPath path("GameDataPath", relativePath);
    TextureConfiguration configuration;
    configuration.SetIsClamped(isClamped);
    theAnimSystem->CreateSingleFrameAnim(path, AnimSystem::LOAD_WITH_REGISTRATION, configuration, false);
    ReplaceAnimInstance(theAnimSystem->Play(path.GetStringVersion(), nullptr));
    if (!m_animInstance)
        theLog->Printf(Rgba::RED, "Widget '%s', line %u, unkown texture '%s'.", m_name.c_str(), line,
                       path.GetStringVersion().c_str());
}

void UIWidget::SetAnimFromAttribute(const std::string& name, bool startRandom, int line)
{
    theAnimSystem->SetSequenceToAlwaysInMemory(name);
    ReplaceAnimInstance(theAnimSystem->Play(name, nullptr));
    if (!m_animInstance)
        theLog->Printf(Rgba::RED, "Widget '%s', line %u, unkown animation '%s'.", m_name.c_str(), line, name.c_str());
    else if (startRandom)
        m_animInstance->PickRandomFrame();
}

// Takes over the new instance and destroys the old one; null just removes the picture. The
// instance already held must not be passed in, as it would be destroyed and then kept.
void UIWidget::ReplaceAnimInstance(AnimInstance* instance)
{
    if (m_animInstance)
        theAnimSystem->DestroyInstance(m_animInstance);
    m_animInstance = instance;
}

// An unknown name leaves the widget without a style, and the drawing code then uses its defaults.
// The style's actions are added to those already present, so for a shared trigger an "onaction"
// written before "style" comes first in the joined command. Actions of a style set earlier are not
// taken out.
void UIWidget::SetStyleFromAttribute(const std::string& name)
{
    m_styleInstance.reset(UIStyleManager::GetStyleInstanceByName(name));
    if (!m_styleInstance)
        theLog->Printf(Rgba::YELLOW, "Unknown style '%s' defined on widget '%s' on screen '%s'", name.c_str(),
                       m_name.c_str(), m_parent ? m_parent->GetName().c_str() : "NULL");
    PopulateActionsFromStyle();
}

void UIWidget::AddEventHook(const std::string& eventName, void (UIWidget::*handler)(const NamedParams&))
{
    // The widget's end cuts the connection.
    theEventSystem->Register(eventName, EventSlot(this, handler));
}

// Writes the default position and colour, not the current ones, so changes made while the screen
// runs do not reach the file.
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
    // The channels are bytes and would be written as characters without the casts.
    stream << indent << "color " << int(m_colorDefault.r) << "," << int(m_colorDefault.g) << ","
           << int(m_colorDefault.b) << "," << int(m_colorDefault.a) << "\n";
    if (m_textAlignment != HALIGN_LEFT)
        stream << indent << "textAlignment "
               << PlatformRenderer::GetAlignmentDescription(m_textAlignment, VALIGN_NONE) << "\n";
}

// The pointer acts on release and the keys act on press, so one click or key stroke runs "enter"
// once. The result is false when there is no such action, which tells the caller that the event
// was not used. IsSelectable is virtual, so a derived class can change which widgets answer.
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

// The font scale goes back to 1, whatever "fontSizeScale" said in the file. This is also the step
// that brings a position stored by SetMinsFromEvent into use.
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
    if (m_styleInstance)
        m_styleInstance->GetListOfAnimations(sequences);
}

void UIWidget::UpdateStyleAnimations(double seconds)
{
    if (m_styleInstance)
        m_styleInstance->Update(seconds);
}

// Until the render window is ready only the flag counts, as the screen's shape is not known. After
// that a widget marked for the other shape is hidden, and one marked with both keywords is hidden
// on either.
bool UIWidget::IsHidden() const
{
    if (m_isHidden)
        return true;
    if (!theGameRenderWindow.IsReady())
        return false;
    return theGameRenderWindow->IsWidescreen() ? m_standardScreenOnly : m_wideScreenOnly;
}

// The flag changes before the action runs, so its command already sees the new state. The action
// runs even when the widget was in that state before.
void UIWidget::Hide(bool hide)
{
    m_isHidden = hide;
    ExecuteActionIfPresent(hide ? "hide" : "show");
}

// Keeps one action per trigger, compared without ASCII case: a second "enter" has its command
// appended to the first rather than replacing it.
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

void UIWidget::PopulateActionsFromStyle()
{
    if (!m_styleInstance)
        return;
    for (const UIAction& action : m_styleInstance->GetActions())
        AddAction(action);
}

// Only the widget's own actions go for good; those of its style are put back at once.
void UIWidget::ClearActions()
{
    m_actions.clear();
    PopulateActionsFromStyle();
}

void UIWidget::OnHideRequested(const NamedParams&)
{
    Hide(true);
}

void UIWidget::OnShowRequested(const NamedParams&)
{
    Hide(false);
}

void UIWidget::OnDisableRequested(const NamedParams&)
{
    m_isDisabled = true;
}

void UIWidget::OnEnableRequested(const NamedParams&)
{
    m_isDisabled = false;
}

// The type of "Text" decides the path: a plain string is localised by SetText, while a
// LocalizedString or UnicodeString is stored as it comes. "Params" is tried last, and an event
// with none of these leaves the text unchanged.
void UIWidget::PopulateTextFromEvent(const NamedParams& params)
{
    std::string text;
    LocalizedString localized;
    UnicodeString unicode;
    if (params.GetParam("Text", &text) == NamedParams::PARAM_FOUND)
        SetText(text);
    else if (params.GetParam("Text", &localized) == NamedParams::PARAM_FOUND)
        m_text = localized;
    else if (params.GetParam("Text", &unicode) == NamedParams::PARAM_FOUND)
        m_text = unicode;
    else if (params.GetParam("Params", &text) == NamedParams::PARAM_FOUND)
        SetText(text);
}

void UIWidget::OnExecuteActionRequested(const NamedParams& params)
{
    // The default trigger stays in place when the event carries no "Params".
    std::string trigger = "enter";
    params.GetParam("Params", &trigger);
    if (!m_isDisabled)
        ExecuteActionIfPresent(trigger);
}

// Changes the default only, while GetMinsCurrent reads m_mins, so the widget moves at the next
// ResetToDefaults. The size has no separate default, so SetSizeFromEvent takes effect at once.
void UIWidget::SetMinsFromEvent(const NamedParams& params)
{
    params.GetParam("Mins", &m_minsDefault);
}

void UIWidget::SetSizeFromEvent(const NamedParams& params)
{
    params.GetParam("Size", &m_size);
}

// The old picture goes first, so an event that names no texture clears the widget's picture. The
// sources are tried in order: a full path, a texture whose name is looked up, then a path relative
// to "GameDataPath".
void UIWidget::SetTextureFromEvent(const NamedParams& params)
{
    ReplaceAnimInstance(nullptr);
    QuilPath path;
    const Texture* texture = nullptr;
    std::string relativePath;
    if (params.GetParam("TextureName", &path) != NamedParams::PARAM_FOUND) {
        if (params.GetParam("Texture", &texture) == NamedParams::PARAM_FOUND)
            path = theTextureManager->GetNameForTexture(texture);
        else if (params.GetParam("Params", &relativePath) == NamedParams::PARAM_FOUND)
            path = QuilPath("GameDataPath", relativePath);
    }
    const std::string name = path.GetStringVersion();
    if (name.empty())
        return;
    // A sequence is created once per name and reused by later events.
    if (!theAnimSystem->HasSequence(name))
        theAnimSystem->CreateSingleFrameAnim(path, AnimSystem::LOAD_WITH_REGISTRATION,
                                             theTextureManager->GetDefaultTextureConfiguration(), false);
    // Asked again because the creation may have failed, in which case the widget stays without a
    // picture. The member can be assigned directly, as it was emptied at the top.
    if (theAnimSystem->HasSequence(name))
        m_animInstance = theAnimSystem->Play(name, nullptr);
}

// An animation still playing is left alone; only a finished one is set back to its start and run
// again.
void UIWidget::OnRestartAnimRequested(const NamedParams&)
{
    if (m_animInstance && m_animInstance->GetSequence()->HasFinishedPlaying(m_animInstance->GetTime())) {
        m_animInstance->SetTime(0.0);
        m_animInstance->Start(true);
    }
}

void UIWidget::SetText(const std::string& text)
{
    LocalizedString localized;
    localized.LocalizeAndSet(text);
    m_text = localized;
}

// The parent's offset is added on every call rather than stored, so moving the parent moves its
// widgets without touching them.
Vector2 UIWidget::GetMinsCurrent() const
{
    return m_parent ? m_mins + m_parent->GetOffset() : m_mins;
}

// The y axis points down, as the frame code shows by drawing the top edge at smaller y than mins,
// so mins is the top left corner.
AABB2 UIWidget::GetBounds() const
{
    const Vector2 mins = GetMinsCurrent();
    return AABB2(mins, mins + m_size);
}

// Only the parent's alpha is taken over, not its colour, so fading the parent fades its widgets:
// 200 under a parent at 128 gives 100. Without a parent the own alpha stands.
Rgba UIWidget::GetColorCurrent() const
{
    return GetColorUsingAlpha(m_color, m_parent ? m_parent->GetColor().a : 255);
}

// With mins.x at 40 and a width of 100, the origins 0, 1 and 2 give an x of 40, 90 and 140 before
// the offset is added.
Vector2 UIWidget::GetActualRotationOrigin() const
{
    const Vector2 mins = GetMinsCurrent();
    return Vector2(mins.x + m_size.x * 0.5f * m_rotationOriginHorizontal,
                   mins.y + m_size.y * 0.5f * m_rotationOriginVertical) +
           m_rotationPointOffset;
}

// Draw turns the widget by minus the angle, so the point is turned by plus the angle about the
// same origin and compared with the unturned box. The edges count as inside, so a point on the
// border shared by two touching widgets is in both.
bool UIWidget::IsPointInBounds(const Vector2& point) const
{
    Vector2 p = point;
    if (m_rotationDegrees != 0.0f) {
        const Vector2 origin = GetActualRotationOrigin();
        const float radians = m_rotationDegrees * float(M_PI) / 180.0f;
        const Vector2 d = point - origin;
        p = origin + Vector2(std::cos(radians) * d.x - std::sin(radians) * d.y,
                             std::sin(radians) * d.x + std::cos(radians) * d.y);
    }
    const AABB2 bounds = GetBounds();
    return bounds.mins.x <= p.x && p.x <= bounds.maxs.x && bounds.mins.y <= p.y && p.y <= bounds.maxs.y;
}

float UIWidget::GetTextFontSize() const
{
    return m_styleInstance ? m_styleInstance->GetFontSize() : TEXT_FONT_SIZE;
}

Vector2 UIWidget::GetTextOffset() const
{
    return m_styleInstance ? m_styleInstance->GetTextOffset() : Vector2(0.0f, 0.0f);
}

// Shrinks the font so that a single line fits the widget's width: a text needing 200 in a widget
// 100 wide gets factor 0.5, and size 20 becomes 10. Below the minimum scale the shrinking stops
// and the text may overhang. Wrapped text keeps its size, since it breaks into lines instead. The
// extra offset counts twice, as room on both sides.
float UIWidget::GetAdjustedFontSize(const UnicodeString& text, float size, float extraOffset) const
{
    if (m_wordWrap || text.empty())
        return size;
    const float neededWidth =
        theFontSystem->CalcStringRenderSize(text, GetFontBitmap(), size).x + GetTextOffset().x + 2.0f * extraOffset;
    if (m_size.x >= neededWidth)
        return size;
    const float factor = m_size.x / neededWidth;
    const float minimumScale = gv_MinFontHeightScale.Get();
    if (factor >= minimumScale)
        return factor * size;
    theLog->Printf(LogSystem::VERBOSE_CHANNEL,
                   "UIWidget: text registered as too long for widget '%s' on screen '%s', hit minimum height scale.",
                   m_name.c_str(), m_parent ? m_parent->GetName().c_str() : "NULL");
    return minimumScale * size;
}

Vector2 UIWidget::GetTextSize(const UnicodeString& text) const
{
    // An empty text is measured as the widget's name, so the result still has an extent. Callers
    // placing something in an empty widget must allow for that.
    const UnicodeString& measured = text.empty() ? UnicodeString(m_name) : text;
    // Multiplied by the scale as in DrawStyledText; if the two differed, centred text would be
    // drawn off its place.
    const float size = GetAdjustedFontSize(measured, GetTextFontSize(), 0.0f) * m_fontSizeScale;
    const FontBitmap* font = GetFontBitmap();
    if (m_wordWrap)
        return Vector2(m_size.x, theFontSystem->CalcStringWordWrappedHeight(m_text, m_size.x, font, size));
    return theFontSystem->CalcStringRenderSize(measured, font, size);
}

// The alignment values act as factors and must be 0, 1 and 2 for start, middle and end. In a box
// 200 wide, a text of 80 leaves 120, so the middle starts at 60 and the end at 120. A text larger
// than the box gives negative room and overhangs evenly when centred. Wrapped text starts at the
// corner because the renderer aligns it inside the box.
Vector2 UIWidget::GetTextPosForAlignment(const UnicodeString& text, const AABB2& box) const
{
    if (m_wordWrap)
        return box.mins;
    const Vector2 textSize = GetTextSize(text);
    const Vector2 room = box.CalcSize() - textSize;
    return Vector2(box.mins.x + room.x * 0.5f * static_cast<int>(m_textAlignment),
                   box.mins.y + room.y * 0.5f * static_cast<int>(m_textVerticalAlignment));
}

void UIWidget::Draw(UIWidgetState state) const
{
    if (IsHidden() || (m_isDisabled && m_hideIfDisabled))
        return;
    ExecuteActionIfPresent("draw");
    // Overrides the state passed in, so a disabled widget never looks highlighted or selected.
    if (m_isDisabled)
        state = UI_WIDGET_STATE_DISABLED;
    // Has to come before any drawing: GetPieceTexture, the font and the font colour are asked of
    // the style instance without a state, so it must already know it.
    if (m_styleInstance)
        m_styleInstance->SetWidgetState(state);
    SetBlendFactorsForMode(m_blendMode);
    const bool isRotated = m_rotationDegrees != 0.0f;
    if (isRotated) {
        // The push must be matched by the pop at the end, or whatever is drawn next would be
        // turned as well. No return may be added between them.
        theRenderer->PushCoordinateSystem();
        theRenderer->RotateCoordinateSystem2d(-m_rotationDegrees * float(M_PI) / 180.0f, GetActualRotationOrigin());
    }
    DrawBackground(state);
    DrawBody(state);
    // A widget without a style goes to DrawFrame too, which draws the outline of the edit mode.
    if (m_styleInstance && m_styleInstance->ShouldUseTraditionalBorderDrawingMethod())
        DrawFrameTraditional(state);
    else
        DrawFrame(state);
    if (isRotated)
        theRenderer->PopCoordinateSystem();
}

Texture* UIWidget::GetOwnTexture() const
{
    return m_animInstance ? m_animInstance->GetTexture() : nullptr;
}

Texture* UIWidget::GetPieceTexture(int piece) const
{
    return m_styleInstance ? m_styleInstance->GetTextureForUIStylePiece(static_cast<UIStylePieces>(piece)) : nullptr;
}

// The first of these that exists is drawn: the style's background, the widget's own picture, a
// plain box. The box is left to widgets without a style, so a style with no background and no own
// picture draws nothing here.
void UIWidget::DrawBackground(UIWidgetState) const
{
    const AABB2 bounds = GetBounds();
    const Rgba color = GetColorCurrent();
    Texture* own = GetOwnTexture();
    if (m_styleInstance) {
        if (const Texture* background = GetPieceTexture(UI_STYLE_PIECE_BACKGROUND)) {
            Vector2 texCoordMaxs(1.0f, 1.0f);
            // Tiling repeats the picture at its pixel size: a widget 300 wide with a picture 100
            // wide gets a texture coordinate of 3. The size checks keep the division from meeting
            // zero.
            if (m_styleInstance->ShouldTileBackground() && background->GetWidth() > 0 && background->GetHeight() > 0)
                texCoordMaxs = Vector2(m_size.x / background->GetWidth(), m_size.y / background->GetHeight());
            theRenderer->DrawTexturedRect2d(*background, bounds.mins, bounds.maxs, Vector2(0.0f, 0.0f), texCoordMaxs,
                                            0.0f, Vector2(1.0f, 1.0f), color);
        } else if (own) {
            DrawTexture(*own);
        }
    } else if (own) {
        DrawTexture(*own);
    } else if (ShouldDrawBackgroundColorIfNoTexture()) {
        theRenderer->DrawAABB2d(bounds.mins, bounds.maxs, color, true);
    }
}

void UIWidget::DrawTexture(const Texture& texture) const
{
    Vector2 texCoordMins = m_texCoordsForMins;
    Vector2 texCoordMaxs = m_texCoordsForMaxs;
    // An image that could not be read has no pixel size to keep.
    if (!m_areTexCoordsGiven && texture.GetWidth() > 0 && texture.GetHeight() > 0) {
        // Shows the picture at its pixel size from the top left corner instead of stretching it. A
        // widget 32 wide shows the left half of a picture 64 wide, and one 128 wide reaches
        // coordinate 2, where clamping or tiling decides what appears.
        texCoordMins = Vector2(0.0f, 0.0f);
        texCoordMaxs = Vector2(m_size.x / texture.GetWidth(), m_size.y / texture.GetHeight());
    }
    const AABB2 bounds = GetBounds();
    theRenderer->DrawTexturedRect2d(texture, bounds.mins, bounds.maxs, texCoordMins, texCoordMaxs, 0.0f,
                                    Vector2(1.0f, 1.0f), GetColorCurrent());
}

// Draws the frame outside the widget's bounds, scaled to the widget. The sides go first because
// their thickness gives the corners their size. Without a style only the outline of the edit mode
// is drawn.
void UIWidget::DrawFrame(UIWidgetState state) const
{
    const AABB2 bounds = GetBounds();
    if (theGameUI.DoesExist() && theGameUI->IsInEditMode()) {
        const Rgba& outline = state == UI_WIDGET_STATE_HIGHLIGHTED ? Rgba::LIGHTGREY
                              : state == UI_WIDGET_STATE_SELECTED  ? Rgba::WHITE
                                                                   : Rgba::GREY;
        theRenderer->DrawAABB2d(bounds.mins, bounds.maxs, outline, false);
    }
    if (!m_styleInstance)
        return;
    const Rgba color = GetColorCurrent();
    const Vector2& m = bounds.mins;
    const Vector2& x = bounds.maxs;
    const float w = m_size.x;
    const float h = m_size.y;
    const auto draw = [&color](const Texture& texture, const Vector2& mins, const Vector2& maxs) {
        theRenderer->DrawTexturedRect2d(texture, mins, maxs, Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), 0.0f,
                                        Vector2(1.0f, 1.0f), color);
    };
    const Texture* background = GetPieceTexture(UI_STYLE_PIECE_BACKGROUND);
    bool hasCorner = false;
    // Runs over the enum's values, so the four corner pieces must stay next to each other.
    for (int piece = UI_STYLE_PIECE_TOP_LEFT_CORNER; piece <= UI_STYLE_PIECE_BOTTOM_RIGHT_CORNER; ++piece)
        hasCorner = hasCorner || GetPieceTexture(piece);
    // Side caps keep their proportion to the background picture.
    const bool isFitted = !hasCorner && background && background->GetHeight() > 0;
    // The scale at which the background picture is shown in height. For a widget 50 high and a
    // picture 100 high it is 0.5, so a cap of 40 by 120 is drawn 20 by 60, centred, and overhangs
    // by 5 above and below.
    const float k = isFitted ? h / background->GetHeight() : 0.0f;
    const float centreY = m.y + h * 0.5f;

    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    if (const Texture* piece = GetPieceTexture(UI_STYLE_PIECE_LEFT); piece && piece->GetHeight() > 0) {
        const float tw = piece->GetWidth(), th = piece->GetHeight();
        // The width keeps the piece's proportion at the widget's height: a piece 20 by 40 beside a
        // widget 80 high becomes 40 wide. The value is only read by the corners, and a fitted
        // frame has none.
        left = tw * h / th;
        if (isFitted)
            draw(*piece, Vector2(m.x - tw * k, centreY - th * k * 0.5f), Vector2(m.x, centreY + th * k * 0.5f));
        else
            draw(*piece, Vector2(m.x - left, m.y), Vector2(m.x, x.y));
    }
    if (const Texture* piece = GetPieceTexture(UI_STYLE_PIECE_RIGHT); piece && piece->GetHeight() > 0) {
        const float tw = piece->GetWidth(), th = piece->GetHeight();
        right = tw * h / th;
        if (isFitted)
            draw(*piece, Vector2(x.x, centreY - th * k * 0.5f), Vector2(x.x + tw * k, centreY + th * k * 0.5f));
        else
            draw(*piece, Vector2(x.x, m.y), Vector2(x.x + right, x.y));
    }
    if (const Texture* piece = GetPieceTexture(UI_STYLE_PIECE_BOTTOM); piece && piece->GetWidth() > 0) {
        // The same rule across the width: a piece 100 by 10 under a widget 300 wide becomes 30
        // high.
        bottom = float(piece->GetHeight()) * w / piece->GetWidth();
        draw(*piece, Vector2(m.x, x.y), Vector2(x.x, x.y + bottom));
    }
    if (const Texture* piece = GetPieceTexture(UI_STYLE_PIECE_TOP); piece && piece->GetWidth() > 0) {
        top = float(piece->GetHeight()) * w / piece->GetWidth();
        draw(*piece, Vector2(m.x, m.y - top), Vector2(x.x, m.y));
    }
    // Takes width and height from the adjoining sides so that the frame closes without gaps; where
    // a side is missing and its thickness is zero, the corner's own pixel size is used. The place
    // function turns that size into a box.
    const auto corner = [&](int which, float sideWidth, float sideHeight, auto place) {
        const Texture* piece = GetPieceTexture(which);
        if (!piece)
            return;
        const float width = sideWidth > 0.0f ? sideWidth : float(piece->GetWidth());
        const float height = sideHeight > 0.0f ? sideHeight : float(piece->GetHeight());
        const auto [mins, maxs] = place(width, height);
        draw(*piece, mins, maxs);
    };
    using Box = std::pair<Vector2, Vector2>;
    corner(UI_STYLE_PIECE_TOP_LEFT_CORNER, left, top,
           [&](float cw, float ch) { return Box(Vector2(m.x - cw, m.y - ch), m); });
    corner(UI_STYLE_PIECE_TOP_RIGHT_CORNER, right, top,
           [&](float cw, float ch) { return Box(Vector2(x.x, m.y - ch), Vector2(x.x + cw, m.y)); });
    corner(UI_STYLE_PIECE_BOTTOM_LEFT_CORNER, left, bottom,
           [&](float cw, float ch) { return Box(Vector2(m.x - cw, x.y), Vector2(m.x, x.y + ch)); });
    corner(UI_STYLE_PIECE_BOTTOM_RIGHT_CORNER, right, bottom,
           [&](float cw, float ch) { return Box(x, Vector2(x.x + cw, x.y + ch)); });
}

// Draws the pieces at their pixel size instead of scaling them: corners once, edges repeated along
// the side. A widget 300 wide with a top piece 50 wide gets a texture coordinate of 6. Each place
// function returns the two corners of the box and the far texture coordinate.
void UIWidget::DrawFrameTraditional(UIWidgetState) const
{
    const AABB2 bounds = GetBounds();
    const Rgba color = GetColorCurrent();
    const Vector2& m = bounds.mins;
    const Vector2& x = bounds.maxs;
    const float w = m_size.x;
    const float h = m_size.y;
    const auto draw = [&](int which, auto place) {
        const Texture* piece = GetPieceTexture(which);
        // Also protects the divisions by tw and th in the place functions below.
        if (!piece || piece->GetWidth() <= 0 || piece->GetHeight() <= 0)
            return;
        const float tw = piece->GetWidth(), th = piece->GetHeight();
        const auto [mins, maxs, texCoordMaxs] = place(tw, th);
        theRenderer->DrawTexturedRect2d(*piece, mins, maxs, Vector2(0.0f, 0.0f), texCoordMaxs, 0.0f,
                                        Vector2(1.0f, 1.0f), color);
    };
    using Placed = std::tuple<Vector2, Vector2, Vector2>;
    const Vector2 whole(1.0f, 1.0f);
    draw(UI_STYLE_PIECE_TOP_LEFT_CORNER, [&](float tw, float th) { return Placed(m - Vector2(tw, th), m, whole); });
    draw(UI_STYLE_PIECE_TOP, [&](float tw, float th) {
        return Placed(Vector2(m.x, m.y - th), Vector2(x.x, m.y), Vector2(w / tw, 1.0f));
    });
    draw(UI_STYLE_PIECE_TOP_RIGHT_CORNER,
         [&](float tw, float th) { return Placed(Vector2(x.x, m.y - th), Vector2(x.x + tw, m.y), whole); });
    draw(UI_STYLE_PIECE_LEFT, [&](float tw, float th) {
        return Placed(Vector2(m.x - tw, m.y), Vector2(m.x, x.y), Vector2(1.0f, h / th));
    });
    draw(UI_STYLE_PIECE_RIGHT, [&](float tw, float th) {
        return Placed(Vector2(x.x, m.y), Vector2(x.x + tw, x.y), Vector2(1.0f, h / th));
    });
    draw(UI_STYLE_PIECE_BOTTOM_LEFT_CORNER,
         [&](float tw, float th) { return Placed(Vector2(m.x - tw, x.y), Vector2(m.x, x.y + th), whole); });
    draw(UI_STYLE_PIECE_BOTTOM, [&](float tw, float th) {
        return Placed(Vector2(m.x, x.y), Vector2(x.x, x.y + th), Vector2(w / tw, 1.0f));
    });
    draw(UI_STYLE_PIECE_BOTTOM_RIGHT_CORNER, [&](float tw, float th) { return Placed(x, x + Vector2(tw, th), whole); });
}

void UIWidget::DrawBody(UIWidgetState state) const
{
    if (m_text.empty())
        return;
    // The style's offset is added after aligning, so it shifts the text in every alignment.
    DrawStyledText(m_text, GetTextPosForAlignment(m_text, GetBounds()) + GetTextOffset(), state, 0.0f);
}

void UIWidget::DrawStyledText(const UnicodeString& text, const Vector2& position, UIWidgetState state,
                              float extraOffset) const
{
    // Dereferenced at once, so GetFontBitmap must not return null here.
    const FontBitmap& font = *GetFontBitmap();
    const float size = GetAdjustedFontSize(text, GetTextFontSize(), extraOffset) * m_fontSizeScale;
    const Vector2 point(position.x + extraOffset, position.y);
    // Shadow and text share this, so both break and align alike. The wrapped box has the widget's
    // size but starts at the given point.
    const auto print = [&](const Vector2& at, const Rgba& color) {
        if (m_wordWrap)
            theRenderer->PrintStringWordWrapped(AABB2(at, at + m_size), text, color, size, font, m_textAlignment,
                                                m_textVerticalAlignment);
        else
            theRenderer->XYPrintString(at, text, font, color, size, 0.0f);
    };
    // Drawn first so that the text covers it. Its alpha is scaled by the widget's current alpha,
    // so the shadow fades together with the text.
    if (m_styleInstance && m_styleInstance->ShouldDrawDropShadow())
        print(point + m_styleInstance->GetDropShadowOffset(),
              GetColorUsingAlpha(m_styleInstance->GetDropShadowColor(), GetColorCurrent().a));
    print(point, GetTextFontColor(state));
}

const FontBitmap* UIWidget::GetFontBitmap() const
{
    // A style without a font name uses the default font, like a widget without a style.
    if (m_styleInstance && !m_styleInstance->GetFontName().empty())
        return theFontSystem->GetFont(FontDescriptor(m_styleInstance->GetFontName(), 0));
    return theFontSystem->GetDefaultFont();
}

// A style's colour does not use the argument: the state reaches the style through SetWidgetState
// in Draw. Without a style the state picks one of three greys to white. In both cases the widget's
// own colour gives only its alpha.
Rgba UIWidget::GetTextFontColor(UIWidgetState state) const
{
    if (m_styleInstance)
        return GetColorUsingAlpha(m_styleInstance->GetFontColor(), GetColorCurrent().a);
    const Rgba& color = state == UI_WIDGET_STATE_HIGHLIGHTED ? Rgba::LIGHTGREY
                        : state == UI_WIDGET_STATE_SELECTED  ? Rgba::WHITE
                                                             : Rgba::GREY;
    return GetColorUsingAlpha(color, GetColorCurrent().a);
}
