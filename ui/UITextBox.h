#pragma once
#include "core/Rgba.h"
#include "ui/UIWidget.h"

#include <string>

// A one-line field of typed printable ASCII. It shows its contents with a
// blinking cursor while its screen has it selected, and hands them on when
// "commitText" is fired: every enabled box then fires its own commit event
// with "TextBoxContents". Space, the pointer button and the arrows are
// swallowed so that typing never leaves the box; Enter still runs "enter".
class UITextBox : public UIWidget
{
public:
    static constexpr const char* NAME = "TextBox";

    UITextBox();

    std::string GetWidgetTypeString() const override { return NAME; }
    bool ProcessInputEvent(const InputEvent& event) override;
    bool IsSelectable() const override { return true; }
    bool ExecuteEnterOnClick() const override { return false; }
    void ParseParameter(const std::string& keyword, ParseBuffer& buffer) override;
    void SaveParametersToTextStream(std::ostream& stream, int indentCount) const override;
    void DrawBody(UIWidgetState state) const override;

    virtual void SetTextCommitEventName(const std::string& eventName) { m_textCommitEventName = eventName; }
    virtual void CommitText(const NamedParams& params);
    void ClearText(const NamedParams& params);

    const std::string& GetContents() const { return m_contents; }

private:
    void ShowContents();

    // Unsigned, so a negative "maxlength" leaves the length unlimited.
    unsigned int m_maxLength = 8;
    Rgba m_cursorColor = Rgba::WHITE;
    std::string m_defaultValue;
    std::string m_contents;
    std::string m_textCommitEventName;
};
