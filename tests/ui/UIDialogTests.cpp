/*
 * Opens the message box and the input box over a plain base screen and checks what their widgets
 * show, which commands the buttons run and what is left once a box is gone. The screens come from
 * a layout text which the fixture writes out and has the UI parse. Constructing a box fills the
 * widgets of its screen and puts that screen on the active stack; destroying the box takes it off
 * again. The clocks are moved by Frames, which then updates the UI, so a test sets exactly how
 * much time a dialog sees.
 */
#include "tests/ui/UITestSupport.h"

#include "tests/core/HeapTestSupport.h"

#include "input/InputEvent.h"
#include "ui/UIInputBox.h"
#include "ui/UIMessageBox.h"
#include "ui/UITextBox.h"
#include "ui/UITimer.h"
#include "ui/UIWidget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace UITestSupport;

namespace
{
using Commands = std::vector<std::string>;

// The two dialog screens as the game defines them, without animations,
// built by the UI; frames of a tenth of a second on both clocks.
class DialogTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // The cap lies well above the 0.1 s steps of Frames, so no step is cut short and time can
        // be reckoned as frames times 0.1 s.
        theTimeSystem->GetApplicationClock()->SetMaximumDeltaSeconds(1.0);
        Build("screen Base { widget Label L { } }\n"
              "screen InputBox {\n"
              "  widget Label DisplayText { }\n"
              "  widget TextBox InputText { eventToClearOn UIClearInputBoxTextBox }\n"
              "  widget Button Ok { text \"OK\" }\n"
              "  widget Button Cancel { text \"Cancel\" }\n"
              "}\n"
              "screen MessageBox {\n"
              "  widget Label DisplayText { }\n"
              "  widget Button Ok { }\n"
              "  widget Button Cancel { }\n"
              "  widget Timer EventTimer { }\n"
              "}\n");
        // Gives the stack a bottom screen, so that a closed dialog shows as Base being on top
        // again.
        theGameUI->GotoScreen("Base", "", {}, true);
        Frames(2);
    }

    // Replaces the whole set of screens. Widgets looked up before a rebuild belong to the old
    // screens and must be looked up again afterwards.
    void Build(const std::string& layout)
    {
        m_data.Write("UIScreenLayout.txt", layout);
        theGameUI->BuildUIScreens();
    }

    // The clocks move before the update, so each update already sees the new time: Frames(12) lets
    // 1.2 s pass.
    static void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            theGameUI->GetUIClock()->AdvanceTime(0.1);
            theTimeSystem->GetApplicationClock()->AdvanceTime(0.1);
            theGameUI->Update();
        }
    }

    // Index 0 is the bottom of the stack. The walk goes up until the lookup gives null and keeps
    // the last screen found; an empty stack gives an empty name.
    static std::string Top()
    {
        const UIScreen* top = theGameUI->GetScreenOnActiveStack(0);
        for (int i = 1; const UIScreen* screen = theGameUI->GetScreenOnActiveStack(i); ++i)
            top = screen;
        return top ? top->GetName() : "";
    }

    // Both names must exist in the current layout, since the lookups are dereferenced directly.
    static UIWidget& Widget(const std::string& screen, const std::string& name)
    {
        return *theGameUI->GetScreenForName(screen)->GetWidgetByName(name);
    }

    // Sends one character event per byte straight to the box, whatever has the focus. The cast
    // keeps bytes above 127 from turning into negative codes.
    static void Type(UIWidget& box, const std::string& text)
    {
        for (const char c : text)
            box.ProcessInputEvent(InputEvent(InputEvent::CHARACTER, static_cast<unsigned char>(c), 0));
    }
};

TEST_F(DialogTest, MessageBoxButtonsNeedLabelAndCommandAndNoActionOutlivesItsBox)
{
    // The arguments are the message, the commands of Ok and Cancel, their labels in the same
    // order, then the countdown's command, a text and its seconds. The caller owns the box
    // returned.
    auto first = std::unique_ptr<UIMessageBox>(UIMsgBox("Hello", "event A", "event B", "Yes", "No", "", "", 0.0));
    Frames(2);
    EXPECT_EQ(Top(), "MessageBox");
    EXPECT_EQ(Widget("MessageBox", "DisplayText").GetText(), UnicodeString("Hello"));
    EXPECT_FALSE(Widget("MessageBox", "Ok").IsHidden());
    EXPECT_EQ(Widget("MessageBox", "Ok").GetText(), UnicodeString("Yes"));
    EXPECT_EQ(Press(Widget("MessageBox", "Ok")), Commands{"event A"});
    EXPECT_EQ(Press(Widget("MessageBox", "Cancel")), Commands{"event B"});
    // With 0 seconds and no countdown command the timer widget stays out of sight.
    EXPECT_TRUE(Widget("MessageBox", "EventTimer").IsHidden());
    first.reset();
    Frames(2);
    EXPECT_EQ(Top(), "Base");

    // Label without command, then command without label.
    struct Case
    {
        const char* okCommand;
        const char* okLabel;
    };
    // Cancel has a command but no label in both cases, so it must stay hidden throughout. No frame
    // passes before the checks: the constructor alone has to set up the buttons.
    for (const Case& c : {Case{"", "Yes"}, Case{"event C", ""}}) {
        SCOPED_TRACE(std::string(c.okCommand) + "|" + c.okLabel);
        const std::unique_ptr<UIMessageBox> box(UIMsgBox("Next", c.okCommand, "event D", c.okLabel, "", "", "", 0));
        EXPECT_TRUE(Widget("MessageBox", "Ok").IsHidden());
        EXPECT_TRUE(Widget("MessageBox", "Cancel").IsHidden());
        // The widgets are shared by successive boxes. If a hidden button kept its old action,
        // "event A" of the first box would turn up here.
        EXPECT_EQ(Press(Widget("MessageBox", "Ok")), Commands{});
        EXPECT_EQ(Press(Widget("MessageBox", "Cancel")), Commands{});
    }
}

// The shown buttons stand centred under the message: one alone in the
// middle, two at the distance the data gives them, whatever came before.
TEST_F(DialogTest, AMessageBoxCentresTheButtonsItShows)
{
    // The message spans x 100 to 500, so its middle is 300. The pair runs from 120 to 480, also
    // around 300, and a lone button 100 wide belongs at 300 - 50 = 250.
    Build("screen Base { widget Label L { } }\n"
          "screen MessageBox {\n"
          "  widget Label DisplayText { mins 100 0 size 400 50 }\n"
          "  widget Button Ok { mins 120 100 size 100 40 }\n"
          "  widget Button Cancel { mins 380 100 size 100 40 }\n"
          "}\n");
    theGameUI->GotoScreen("Base", "", {}, true);
    struct Case
    {
        const char* okCommand;
        const char* cancelCommand;
        float okX;
        float cancelX;
    };
    // Marks a button that must not be shown; no expected position is negative, so the exact
    // comparison is unambiguous.
    const float hidden = -1.0f;
    // The first case comes back at the end: after each button has been moved to 250 on its own,
    // the pair must return to 120 and 380.
    for (const Case& c : {Case{"event A", "event B", 120.0f, 380.0f}, Case{"event A", "", 250.0f, hidden},
                          Case{"", "event B", hidden, 250.0f}, Case{"event A", "event B", 120.0f, 380.0f}}) {
        SCOPED_TRACE(std::string(c.okCommand) + "|" + c.cancelCommand);
        const std::unique_ptr<UIMessageBox> box(UIMsgBox("Text", c.okCommand, c.cancelCommand, "OK", "Cancel", "", "", 0));
        Frames(2);
        for (const auto& [name, x] : {std::pair{"Ok", c.okX}, std::pair{"Cancel", c.cancelX}}) {
            const UIWidget& button = Widget("MessageBox", name);
            EXPECT_EQ(button.IsHidden(), x == hidden) << name;
            if (x != hidden) {
                EXPECT_FLOAT_EQ(button.GetMins().x, x) << name;
                EXPECT_FLOAT_EQ(button.GetMins().y, 100.0f) << name;
            }
        }
    }
}

TEST_F(DialogTest, ACountdownRunsItsCommandUnlessTheBoxIsDeletedFirst)
{
    // The first 100 frames use 10 of the 15 seconds. The box then goes, and 10 more seconds carry
    // the clock past the moment the countdown would have ended.
    auto box = std::unique_ptr<UIMessageBox>(
        UIMsgBox("Keep?", "event Keep", "event Revert", "Yes", "No", "event Revert", "Left", 15.0));
    // The timer belongs to the screen, not to the box, so the reference still holds after the box
    // is deleted.
    auto& timer = static_cast<UITimer&>(Widget("MessageBox", "EventTimer"));
    EXPECT_FALSE(timer.IsHidden());
    EXPECT_TRUE(timer.IsRunning());
    int reverts = 0;
    EventConnection connection = theEventSystem->Register("Revert", [&reverts](const NamedParams&) { ++reverts; });
    Frames(100);
    box.reset();
    Frames(100);
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(reverts, 0);

    box.reset(UIMsgBox("Keep?", "event Keep", "event Revert", "Yes", "No", "event Revert", "Left", 1.0));
    // 1.2 s have passed for a countdown of 1 s; the command must have run once and not again in
    // the frames after it.
    Frames(12);
    EXPECT_EQ(reverts, 1);
    // The handler holds a reference to a local counter, so it is disconnected before the counter
    // goes.
    connection.Disconnect();
}

TEST_F(DialogTest, InputBoxStartsEmptyAndOkCommitsTheTypedText)
{
    auto& text = static_cast<UITextBox&>(Widget("InputBox", "InputText"));
    // Leaves text in the widget from before the box opens. The box must start empty all the same;
    // the layout gives the text box an event to clear on.
    Type(text, "old");
    std::vector<std::string> commits;
    EventConnection connection = theEventSystem->Register("NameTyped", [&commits](const NamedParams& params) {
        std::string contents;
        params.GetParam("TextBoxContents", &contents);
        commits.push_back(contents);
    });
    {
        // The second field names the event that receives the typed text, the third is the command
        // of Cancel and the fourth the message.
        const UIInputBox box({"Player1", "NameTyped", "event Drop", "Name?"});
        Frames(2);
        EXPECT_EQ(Top(), "InputBox");
        EXPECT_EQ(text.GetText(), UnicodeString(""));
        EXPECT_EQ(Widget("InputBox", "DisplayText").GetText(), UnicodeString("Name?"));
        EXPECT_EQ(Press(Widget("InputBox", "Cancel")), Commands{"event Drop"});
        Type(text, "Zed");
        // Ok does not carry the text itself. Its command makes the text box commit, and the text
        // box then raises NameTyped with its contents.
        EXPECT_EQ(Press(Widget("InputBox", "Ok")), Commands{"event commitText"});
        EXPECT_EQ(commits, std::vector<std::string>{"Zed"});
    }
    Frames(2);
    EXPECT_EQ(Top(), "Base");

    // Without a commit event and a cancel command both buttons are hidden, and the actions they
    // had from the box before are gone.
    const UIInputBox bare({"", "", "", "Wait"});
    EXPECT_TRUE(Widget("InputBox", "Ok").IsHidden());
    EXPECT_TRUE(Widget("InputBox", "Cancel").IsHidden());
    EXPECT_EQ(Press(Widget("InputBox", "Ok")), Commands{});
    EXPECT_EQ(Press(Widget("InputBox", "Cancel")), Commands{});
    connection.Disconnect();
}

#if QUIL_REPLACE_GLOBAL_NEW
// A box is closed by its destructor, also as a failing level unwinds once
// the memory has run out: the box then leaves without needing any. The
// input box fades out over the others as ever; the message box, whose
// out-animation starts with a command, which needs memory, leaves at once.
TEST_F(DialogTest, ABoxClosedWhenTheMemoryHasRunOutLeaves)
{
    Build("screen Base { widget Label L { } }\n"
          "screen InputBox { widget TextBox InputText { } widget Button Ok { } widget Button Cancel { }\n"
          "  animation Out {\n"
          "    at 0 ms colorScreen from (255, 255, 255, 255) to (255, 255, 255, 0) over 200 ms speed=Linear\n"
          "    animHandoffTime 0\n"
          "  }\n"
          "}\n"
          "screen MessageBox { widget Label DisplayText { } widget Button Ok { } widget Timer EventTimer { }\n"
          "  animation Out { init consoleCommand \"event Fading\" }\n"
          "}\n");
    theGameUI->GotoScreen("Base", "", {}, true);
    // The message box opens first and the input box over it, so two dialogs are on the stack when
    // the memory runs out.
    auto message = std::unique_ptr<UIMessageBox>(UIMsgBox("Keep?", "event A", "", "Yes", "", "event T", "", 5.0));
    auto input = std::make_unique<UIInputBox>(UIInputBox::Data{"", "Commit", "event X", "Name?"});
    Frames(1);
    ASSERT_EQ(Top(), "InputBox");
    int fadings = 0;
    EventConnection connection = theEventSystem->Register("Fading", [&fadings](const NamedParams&) { ++fadings; });
    {
        // The block confines the shortage to the two destructors; the checks below build strings
        // and vectors and need memory again.
        HeapTestSupport::MemoryShortage shortage;
        shortage.Begin();
        input.reset();
        message.reset();
    }
    EXPECT_EQ(Top(), "Base");
    std::vector<std::string> shown;
    for (const UIScreen* screen : theGameUI->GetSetOfVisibleScreens())
        shown.push_back(screen->GetName());
    // InputBox has left the stack but is still drawn while it fades. MessageBox has skipped its
    // out-animation, which is why no Fading event was counted.
    EXPECT_EQ(shown, (std::vector<std::string>{"Base", "InputBox"}));
    EXPECT_EQ(fadings, 0);
    // The countdown must stop with its box even when the box leaves this way, or "event T" could
    // still run later.
    EXPECT_FALSE(static_cast<UITimer&>(Widget("MessageBox", "EventTimer")).IsRunning());
    // Three frames are 0.3 s, longer than the fade of 200 ms, so Base alone remains visible.
    Frames(3);
    EXPECT_EQ(theGameUI->GetSetOfVisibleScreens().size(), 1u);
    EXPECT_EQ(theGameUI->GetState(), GameUI::STATE_IDLE);
    connection.Disconnect();
}
#endif

TEST_F(DialogTest, ADialogScreenLackingItsWidgetsReportsThemAndStillShows)
{
    // InputText and EventTimer exist but are labels, so a lookup by name succeeds and the widget's
    // type has to be checked as well.
    Build("screen Base { }\n"
          "screen InputBox { widget Label InputText { } }\n"
          "screen MessageBox { widget Label EventTimer { } }\n");
    ColouredLog log;
    {
        const UIInputBox input({"", "Commit", "event X", "Name?"});
        Frames(2);
        EXPECT_EQ(Top(), "InputBox");
    }
    const std::unique_ptr<UIMessageBox> message(UIMsgBox("Hi", "event A", "", "Ok", "", "event T", "", 5.0));
    Frames(2);
    EXPECT_EQ(Top(), "MessageBox");
    // The whole list is compared, so the order of the reports counts and one more red line would
    // fail the test. Cancel is reported for the message box although this box gives it no command.
    EXPECT_EQ(log.In(Rgba::RED),
              (std::vector<std::string>{"ERROR: Widget InputText of screen InputBox is no text box\n",
                                        "ERROR: Dialog screen InputBox has no widget Ok\n",
                                        "ERROR: Dialog screen InputBox has no widget Cancel\n",
                                        "ERROR: Dialog screen InputBox has no widget DisplayText\n",
                                        "ERROR: Dialog screen MessageBox has no widget DisplayText\n",
                                        "ERROR: Dialog screen MessageBox has no widget Ok\n",
                                        "ERROR: Dialog screen MessageBox has no widget Cancel\n"}));
}
}
