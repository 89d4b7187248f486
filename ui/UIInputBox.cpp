/*
 * Fills the widgets of the shared input screen from the caller's data, clears the text and then
 * shows the screen as a dialog. Ok does not carry the text itself: its action fires commitText,
 * and the text box has been given the name of the event to commit with. Widgets the screen lacks
 * are skipped.
 */
#include "ui/UIInputBox.h"

#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"
#include "core/Rgba.h"
#include "ui/GameUI.h"
#include "ui/UIAction.h"
#include "ui/UIDialogWidget.h"
#include "ui/UIScreen.h"
#include "ui/UITextBox.h"

namespace
{
constexpr const char* INPUT_BOX_SCREEN = "InputBox";
}

UIInputBox::UIInputBox(const Data& data)
{
    if (const UIScreen* screen = theGameUI->GetScreenForName(INPUT_BOX_SCREEN)) {
        if (UIWidget* widget = FindDialogWidget(*screen, "InputText")) {
            m_textBox = dynamic_cast<UITextBox*>(widget);
            if (!m_textBox)
                theLog->Printf(Rgba::RED, "ERROR: Widget InputText of screen %s is no text box\n", INPUT_BOX_SCREEN);
        }
        m_okButton = FindDialogWidget(*screen, "Ok");
        m_cancelButton = FindDialogWidget(*screen, "Cancel");
        m_prompt = FindDialogWidget(*screen, "DisplayText");

        if (m_prompt)
            m_prompt->SetText(data.promptText);
        if (m_okButton) {
            // The widgets belong to the screen and outlive the box. An action left by an earlier
            // box could run in place of this one's, since a listener runs just the first match.
            m_okButton->ClearActions();
            // Without a text box nothing would answer the commit.
            const bool hasOk = !data.commitEventName.empty() && m_textBox;
            m_okButton->Hide(!hasOk);
            if (hasOk) {
                m_textBox->SetTextCommitEventName(data.commitEventName);
                m_okButton->AddAction(UIAction("enter", "event commitText"));
            }
        }
        if (m_cancelButton) {
            m_cancelButton->ClearActions();
            m_cancelButton->Hide(data.cancelCommand.empty());
            if (!data.cancelCommand.empty())
                m_cancelButton->AddAction(UIAction("enter", data.cancelCommand));
        }
    }
    NamedParams params;
    theEventSystem->Fire("UIClearInputBoxTextBox", &params);
    theGameUI->PushDialog(INPUT_BOX_SCREEN);
}

UIInputBox::~UIInputBox()
{
    theGameUI->PopDialog(1);
}
