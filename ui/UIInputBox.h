#pragma once
#include <string>

class UITextBox;
class UIWidget;

// Asks the player for a line of text over the current screens, on the
// "InputBox" screen. The box lives as long as the dialog shows: deleting it
// pops the top dialog. The typed text arrives as the commit event's
// "TextBoxContents".
class UIInputBox
{
public:
    struct Data
    {
        // Kept for the caller; every box starts empty.
        std::string text;
        // Empty: no Ok button.
        std::string commitEventName;
        // Empty: no Cancel button.
        std::string cancelCommand;
        // May hold localisation keys.
        std::string promptText;
    };

    explicit UIInputBox(const Data& data);
    ~UIInputBox();
    UIInputBox(const UIInputBox&) = delete;
    UIInputBox& operator=(const UIInputBox&) = delete;

private:
    UITextBox* m_textBox = nullptr;
    UIWidget* m_okButton = nullptr;
    UIWidget* m_cancelButton = nullptr;
    UIWidget* m_prompt = nullptr;
};
