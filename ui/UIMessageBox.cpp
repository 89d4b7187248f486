/*
 * Fills the widgets of the shared message screen from the caller's data and then shows the screen
 * as a dialog. The buttons are set up before they are centred, because centring reads which of
 * them are hidden. The countdown widget is set and shown only for a time above 0. The widgets stay
 * with the screen, so a new box has to overwrite what the last one left.
 */
#include "ui/UIMessageBox.h"

#include "ui/GameUI.h"
#include "ui/UIAction.h"
#include "ui/UIDialogWidget.h"
#include "ui/UIScreen.h"
#include "ui/UITimer.h"

namespace
{
constexpr const char* MESSAGE_BOX_SCREEN = "MessageBox";

void ModifyWidget(UIWidget* button, const std::string& command, const std::string& label)
{
    if (!button)
        return;
    // An action from an earlier box would otherwise remain and could run first.
    button->ClearActions();
    button->Hide(label.empty() || command.empty());
    button->SetText(label);
    // Also a button meant only for the other kind of display stays inert.
    if (!command.empty() && !button->IsHidden())
        button->AddAction(UIAction("enter", command));
}
}

UIMessageBox::UIMessageBox(const Data& data)
{
    if (const UIScreen* screen = theGameUI->GetScreenForName(MESSAGE_BOX_SCREEN)) {
        m_message = FindDialogWidget(*screen, "DisplayText");
        m_okButton = FindDialogWidget(*screen, "Ok");
        m_cancelButton = FindDialogWidget(*screen, "Cancel");
        // Kept as a plain widget and cast where it is used; a missing one stays null through
        // dynamic_cast.
        m_timer = screen->GetWidgetByName("EventTimer");

        if (m_message)
            m_message->SetText(data.text);
        ModifyWidget(m_okButton, data.okCommand, data.okLabel);
        ModifyWidget(m_cancelButton, data.cancelCommand, data.cancelLabel);
        CentreButtons();
        if (auto* timer = dynamic_cast<UITimer*>(m_timer)) {
            if (data.timeOut > 0.0) {
                timer->SetTimeOut(data.timeOut);
                timer->SetTimeOutCommand(data.timeOutCommand);
                timer->SetCounterLabelText(data.counterLabelText);
                timer->Show();
            } else {
                timer->Hide(true);
            }
        }
    }
    theGameUI->PushDialog(MESSAGE_BOX_SCREEN);
}

// The shown buttons are centred under the message: one alone stands in the
// middle, two keep their distance on either side of it. Both move together,
// so the distance the screen's data gives them is kept for the next box.
void UIMessageBox::CentreButtons()
{
    if (!m_message || !m_okButton || !m_cancelButton)
        return;
    const auto centreOf = [](const UIWidget& widget) { return widget.GetMinsDefault().x + widget.GetSize().x * 0.5f; };
    const float middle = centreOf(*m_message);
    float shown = 0.0f;
    int count = 0;
    for (const UIWidget* button : {m_okButton, m_cancelButton})
        if (!button->IsHidden()) {
            shown += centreOf(*button);
            ++count;
        }
    if (count == 0)
        return;
    // With the message centred on 400 and buttons on 300 and 420, the mean is 360 and both move by
    // 40, to 340 and 460. With only the second shown, both move by -20 and the gap of 120 remains.
    const float shift = middle - shown / float(count);
    for (UIWidget* button : {m_okButton, m_cancelButton}) {
        button->SetMinsDefault(button->GetMinsDefault() + Vector2(shift, 0.0f));
        button->SetMins(button->GetMinsDefault());
    }
}

UIMessageBox::~UIMessageBox()
{
    // The timer belongs to the screen and would outlive the box still counting.
    if (auto* timer = dynamic_cast<UITimer*>(m_timer))
        timer->Stop();
    theGameUI->PopDialog(1);
}

// Both commands come before both labels. As the neighbours are all strings, a swapped pair still
// compiles.
UIMessageBox* UIMsgBox(const std::string& text, const std::string& okCommand, const std::string& cancelCommand,
                       const std::string& okLabel, const std::string& cancelLabel,
                       const std::string& timeOutCommand, const std::string& counterLabelText, double timeOut)
{
    UIMessageBox::Data data;
    data.text = text;
    data.okCommand = okCommand;
    data.cancelCommand = cancelCommand;
    data.okLabel = okLabel;
    data.cancelLabel = cancelLabel;
    data.timeOut = timeOut;
    data.timeOutCommand = timeOutCommand;
    data.counterLabelText = counterLabelText;
    return new UIMessageBox(data);
}
