/*
 * Collects typed characters in m_contents and mirrors them into the widget's text, so the base
 * class draws them and this class adds only the cursor. Every change of the contents is followed
 * by ShowContents, without which the screen would keep the old text. Committing and clearing come
 * in through the event system, not through the keyboard.
 */
#include "ui/UITextBox.h"

#include "core/Clock.h"
#include "core/EventSystem.h"
#include "core/FactoryRegistrator.h"
#include "core/NamedParams.h"
#include "core/StringUtils.h"
#include "core/TimeSystem.h"
#include "files/ParseBuffer.h"
#include "graphics/FontSystem.h"
#include "graphics/RendererSubsystem.h"
#include "input/InputDescription.h"
#include "input/InputEvent.h"

#include <cmath>
#include <ostream>

namespace
{
constexpr float CURSOR_WIDTH = 4.0f;
// The cursor shows for the first 0.5 of each 0.8 seconds: at 1.7 s the remainder is 0.1 and it is
// drawn, at 2.2 s it is 0.6 and it is not.
constexpr double CURSOR_PERIOD_SECONDS = 0.8;
constexpr double CURSOR_ON_SECONDS = 0.5;

UIWidget* UITextBoxFactoryFunc() { return new UITextBox; }
FactoryRegistrator<UIWidget> s_textBoxRegistrator(UITextBox::NAME, UITextBoxFactoryFunc);
}

UITextBox::UITextBox()
{
    theEventSystem->Register("commitText", EventSlot(this, &UITextBox::CommitText));
}

bool UITextBox::ProcessInputEvent(const InputEvent& event)
{
    const int code = event.GetData();
    // The check for empty contents guards pop_back, which must not be called on an empty string.
    // One byte is one character here, as only 0x20 to 0x7E are ever added.
    if (!m_contents.empty() && code == KeyBack &&
        (event.IsType(InputEvent::PRESSED) || event.IsType(InputEvent::REPEATED))) {
        m_contents.pop_back();
        ShowContents();
        return true;
    }
    // A full box lets the character fall through: with the default length of 8 the ninth is not
    // added.
    if (m_contents.size() < m_maxLength && event.IsType(InputEvent::CHARACTER) && code >= 0x20 && code <= 0x7E) {
        m_contents += static_cast<char>(code);
        ShowContents();
        return true;
    }
    // The base class would run "enter" for a pressed Space or a released left button, so these
    // stop here. The space itself still arrives as a CHARACTER event. The range test needs the
    // arrow codes to lie together from KeyUp to KeyDown.
    const bool isSwallowedPress =
        event.IsType(InputEvent::PRESSED) && (code == KeySpace || code == MouseButtonLeft ||
                                              (code >= KeyUp && code <= KeyDown));
    if (isSwallowedPress || (event.IsType(InputEvent::RELEASED) && code == MouseButtonLeft))
        return true;
    return UIWidget::ProcessInputEvent(event);
}

void UITextBox::ParseParameter(const std::string& keyword, ParseBuffer& buffer)
{
    const auto is = [&keyword](const char* word) { return stricmp(keyword, word) == 0; };
    if (is("defaultvalue")) {
        m_defaultValue = buffer.ParseWord();
        ShowContents();
    } else if (is("maxlength")) {
        m_maxLength = static_cast<unsigned int>(buffer.ParseInt());
    } else if (is("cursorColor")) {
        m_cursorColor = buffer.ParseRgbaBytes();
    } else if (is("eventToClearOn")) {
        theEventSystem->Register(buffer.ParseWord(), EventSlot(this, &UITextBox::ClearText));
    } else if (is("TextCommitEvent")) {
        SetTextCommitEventName(buffer.ParseWord());
    } else {
        UIWidget::ParseParameter(keyword, buffer);
    }
}

void UITextBox::SaveParametersToTextStream(std::ostream& stream, int indentCount) const
{
    UIWidget::SaveParametersToTextStream(stream, indentCount);
    // A negative count would convert to a huge unsigned length, hence the floor of zero.
    const std::string indent(indentCount > 0 ? indentCount : 0, '\t');
    stream << indent << "defaultvalue " << m_defaultValue << "\n";
    stream << indent << "maxlength " << m_maxLength << "\n";
    stream << indent << "cursorColor " << m_cursorColor << "\n";
}

// The contents stay in the box after a commit; emptying it takes the event named by
// "eventToClearOn".
void UITextBox::CommitText(const NamedParams&)
{
    if (IsDisabled())
        return;
    NamedParams params;
    params.SetParam<std::string>("TextBoxContents", m_contents);
    theEventSystem->Fire(m_textCommitEventName, &params);
}

void UITextBox::ClearText(const NamedParams&)
{
    m_contents.clear();
    ShowContents();
}

void UITextBox::ShowContents()
{
    SetText(UnicodeString(m_contents));
}

void UITextBox::DrawBody(UIWidgetState state) const
{
    UIWidget::DrawBody(state);
    const double time = theTimeSystem->GetApplicationClock()->GetCurrentTimeSeconds();
    if (!HasFocus() || std::fmod(time, CURSOR_PERIOD_SECONDS) >= CURSOR_ON_SECONDS)
        return;
    const UnicodeString& text = GetText();
    Vector2 position = GetTextPosForAlignment(text, GetBounds()) + GetTextOffset();
    // For an empty text GetTextSize measures the widget's name instead, which would put the cursor
    // half a name left of the middle, so the centre is worked out directly.
    if (text.empty() && GetTextAlignment() == HALIGN_CENTER)
        position.x = GetMinsCurrent().x + GetSize().x * 0.5f + GetTextOffset().x;
    const float fontSize = GetAdjustedFontSize(text, GetTextFontSize(), 0.0f);
    const Vector2 textSize = theFontSystem->CalcStringRenderSize(text, GetFontBitmap(), fontSize);
    const float x = position.x + textSize.x + 1.0f;
    theRenderer->DrawAABB2d(Vector2(x, position.y), Vector2(x + CURSOR_WIDTH, position.y + textSize.y),
                            m_cursorColor, true);
}
