#pragma once
#include <string>

class UIWidget;

// Shows a message with up to two buttons and an optional countdown over the
// current screens, on the "MessageBox" screen. The box lives as long as the
// dialog shows: deleting it stops the countdown and pops the top dialog.
class UIMessageBox
{
public:
    // Texts and labels may hold localisation keys; commands are command
    // strings. A button shows only with both its label and its command.
    struct Data
    {
        std::string text;
        std::string okLabel;
        std::string okCommand;
        std::string cancelLabel;
        std::string cancelCommand;
        // Seconds; above 0 the countdown runs.
        double timeOut = 0.0;
        std::string timeOutCommand;
        std::string counterLabelText;
    };

    explicit UIMessageBox(const Data& data);
    ~UIMessageBox();
    UIMessageBox(const UIMessageBox&) = delete;
    UIMessageBox& operator=(const UIMessageBox&) = delete;

private:
    void CentreButtons();

    UIWidget* m_message = nullptr;
    UIWidget* m_okButton = nullptr;
    UIWidget* m_cancelButton = nullptr;
    UIWidget* m_timer = nullptr;
};

// The caller owns the box and deletes it to close the dialog.
UIMessageBox* UIMsgBox(const std::string& text, const std::string& okCommand, const std::string& cancelCommand,
                       const std::string& okLabel, const std::string& cancelLabel,
                       const std::string& timeOutCommand, const std::string& counterLabelText, double timeOut);
