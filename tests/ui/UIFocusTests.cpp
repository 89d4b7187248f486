/*
 * Checks which widget of a screen has the focus and which actions run as the pointer, Tab, the
 * direction keys and Return or Escape reach it. Most tests parse a single screen from text and
 * hand it events directly, without the global UI. The buttons name themselves in their commands,
 * so the list of fired commands shows both what happened and in which order. That list starts when
 * FiredCommands is constructed, so any set-up that runs actions has to come before it.
 */
#include "tests/ui/UITestSupport.h"

#include "input/InputDescription.h"
#include "input/InputEvent.h"
#include "ui/UIWidget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace UITestSupport;

namespace
{
using FocusTest = UITest;
using Log = std::vector<std::string>;

// A button at mins with a 20 x 20 box whose every trigger logs
// "<trigger> <name>".
std::string Logged(const std::string& name, float x, float y, const std::string& extra = "")
{
    // Logged("B", 0, 40) gives a button covering x 0 to 20 and y 40 to 60, so the point (10, 50)
    // is its middle. The actions matter for more than the log: a button without any cannot be
    // selected.
    std::string block = "widget Button " + name + " { mins " + std::to_string(x) + " " + std::to_string(y) +
                        " size 20 20 " + extra;
    for (const char* trigger : {"hoverOn", "hoverOff", "gainfocus", "losefocus", "leftclick", "enter"})
        block += std::string(" onaction ") + trigger + " \"" + trigger + " " + name + "\"";
    return block + " }\n";
}

using UITestSupport::Press;

InputEvent Release(int code)
{
    return InputEvent(InputEvent::RELEASED, code, 0);
}

TEST_F(FocusTest, ThePointerHighlightsClicksAndEntersOnlyOverAWidget)
{
    // The place of the pointer is kept twice: the device is read at a click, and
    // UpdateMouseHighlight stands for the screen's regular update. Tests set both, unless they
    // want the two to differ.
    TestPointer pointer;
    const auto screen = ParseScreen("screen S {\n" + Logged("A", 0, 0) + Logged("B", 0, 40) + Logged("C", 0, 80) +
                                    Logged("D", 0, 120) + "defaultWidget A }");
    // Selected before the recording starts, so "gainfocus A" is not in the list.
    screen->SelectDefaultWidget();
    FiredCommands fired;
    pointer.PointAt(10, 50);
    screen->UpdateMouseHighlight(Vector2(10, 50));
    EXPECT_TRUE(screen->ProcessInputEvent(Press(MouseButton0)));
    EXPECT_TRUE(screen->ProcessInputEvent(Release(MouseButton0)));
    EXPECT_EQ(fired.commands, (Log{"hoverOn B", "losefocus A", "gainfocus B", "leftclick B", "enter B"}));

    fired.commands.clear();
    // B has the focus already, so the press adds no focus commands. It shows that leftclick runs
    // on the press and enter on the release.
    screen->ProcessInputEvent(Press(MouseButton0));
    pointer.PointAt(300, 300);
    screen->UpdateMouseHighlight(Vector2(300, 300));
    // Let go over nothing, the release is not taken and enter does not run, but B keeps the focus.
    EXPECT_FALSE(screen->ProcessInputEvent(Release(MouseButton0)));
    EXPECT_EQ(fired.commands, (Log{"leftclick B", "hoverOff B"}));
    EXPECT_EQ(screen->GetSelectedWidget()->GetName(), "B");
}

// The pointer moves and the button goes down (and up) in one poll, before
// the screen's update has followed the move: the click is the one under
// the pointer now, not under its last place. Moves from a widget onto
// another, back, off every widget and onto one from nowhere; and a press
// on one widget let go over another after a move in the release's poll.
TEST_F(FocusTest, AClickOnTheMoveLandsWhereThePointerIsNow)
{
    TestPointer pointer;
    const auto screen = ParseScreen("screen S {\n onaction leftclick \"leftclick screen\"\n" + Logged("A", 0, 0) +
                                    Logged("B", 0, 40) + "defaultWidget A }");
    // The order of the cases matters, since the focus carries over from one to the next. The third
    // leaves the focus on A, which is why the fourth begins by taking it from A.
    const struct
    {
        const char* what;
        int fromX, fromY, toX, toY;
        Log fired;
    } cases[] = {
        {"from A onto B", 10, 10, 10, 50, {"hoverOff A", "hoverOn B", "losefocus A", "gainfocus B", "leftclick B", "enter B"}},
        {"from B onto A", 10, 50, 10, 10, {"hoverOff B", "hoverOn A", "losefocus B", "gainfocus A", "leftclick A", "enter A"}},
        {"from A off every widget", 10, 10, 300, 300, {"hoverOff A", "leftclick screen"}},
        {"from nowhere onto B", 300, 300, 10, 50, {"hoverOn B", "losefocus A", "gainfocus B", "leftclick B", "enter B"}},
    };
    screen->SelectDefaultWidget();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The last update followed the pointer there.
        pointer.PointAt(c.fromX, c.fromY);
        // Done before the recording, so the hover commands of reaching the starting place are left
        // out.
        screen->UpdateMouseHighlight(Vector2(c.fromX, c.fromY));
        FiredCommands fired;
        // Moves the device alone. The press has to bring the highlight up to date itself before it
        // picks a widget.
        pointer.PointAt(c.toX, c.toY);
        screen->ProcessInputEvent(Press(MouseButton0));
        screen->ProcessInputEvent(Release(MouseButton0));
        EXPECT_EQ(fired.commands, c.fired);
    }

    // The press on A, with its click and focus commands, goes unrecorded; the list below holds the
    // release alone.
    pointer.PointAt(10, 10);
    screen->UpdateMouseHighlight(Vector2(10, 10));
    screen->ProcessInputEvent(Press(MouseButton0));
    FiredCommands fired;
    pointer.PointAt(10, 50);
    EXPECT_TRUE(screen->ProcessInputEvent(Release(MouseButton0)));
    // The release follows the pointer too: B gets the focus and enter, but no leftclick, because
    // the press was on A.
    EXPECT_EQ(fired.commands, (Log{"hoverOff A", "hoverOn B", "losefocus A", "gainfocus B", "enter B"}));
}

TEST_F(FocusTest, TabWrapsPastUnselectableWidgetsAndNeverReturnsToItself)
{
    const auto screen = ParseScreen("screen S {\n" + Logged("A", 0, 0) + Logged("B", 0, 40, "hidden") +
                                    Logged("C", 0, 80) + "widget Label L { onaction enter \"x\" }\n}");
    screen->SetSelectedWidget("C");
    // From C the way forward leads over the label L, which cannot be selected, and round to A.
    // Going backward from A crosses the same end of the list.
    EXPECT_TRUE(screen->ProcessInputEvent(Press(KeyTab)));
    EXPECT_EQ(screen->GetSelectedWidget()->GetName(), "A");
    EXPECT_TRUE(screen->OnTabBackward());
    EXPECT_EQ(screen->GetSelectedWidget()->GetName(), "C");

    const auto lone = ParseScreen("screen S {\n" + Logged("Only", 0, 0) + "widget Label L { }\n}");
    // Selects Only by a name in another case; names are matched without regard to it.
    lone->SetSelectedWidget("only");
    // With no second widget to go to, the call returns false and leaves the selection as it was.
    EXPECT_FALSE(lone->OnTabForward());
    EXPECT_EQ(lone->GetSelectedWidget()->GetName(), "Only");
}

TEST_F(FocusTest, DirectionsScoreByAngleAndDistanceAndDownMirrorsUp)
{
    // Centres (100, 100), (200, 100), (150, 300) and (100, 200).
    const auto screen = ParseScreen("screen S {\n" + Logged("Start", 90, 90) + Logged("Near", 190, 90) +
                                    Logged("Far", 140, 290) + Logged("Below", 90, 190) + "}");
    screen->SetSelectedWidget("Start");
    // Near lies straight to the right, 100 away. Far is 50 across and 200 down, about 206 away and
    // steeply off the direction.
    EXPECT_TRUE(screen->ProcessInputEvent(Press(KeyRight)));
    EXPECT_EQ(screen->GetSelectedWidget()->GetName(), "Near");
    screen->SetSelectedWidget("Start");
    // Going down, Below is straight ahead at 100, while Far is about 14 degrees off and twice as
    // distant.
    EXPECT_TRUE(screen->ProcessInputEvent(Press(DPadDown)));
    EXPECT_EQ(screen->GetSelectedWidget()->GetName(), "Below");
    // A repeated key moves the selection just as a press does. Start is straight above Below; Near
    // is 45 degrees off.
    EXPECT_TRUE(screen->ProcessInputEvent(InputEvent(InputEvent::REPEATED, KeyUp, 0)));
    EXPECT_EQ(screen->GetSelectedWidget()->GetName(), "Start");

    // With nothing selected, up starts from the top (no render window here:
    // its width reads 0).
    const auto fresh = ParseScreen("screen S {\n" + Logged("Low", 0, 190) + Logged("High", 50, 10) + "}");
    // High has its centre at (60, 20) and Low at (10, 200). High wins by being near the top,
    // although it lies further to the side.
    EXPECT_TRUE(fresh->OnMoveUp());
    EXPECT_EQ(fresh->GetSelectedWidget()->GetName(), "High");
}

TEST_F(FocusTest, RepairWalksEverySelectableWidgetWhenTheDefaultIsHidden)
{
    const auto screen = ParseScreen("screen S {\n" + Logged("A", 0, 0) + Logged("B", 0, 40) + Logged("C", 0, 80) +
                                    "widget Label L { }\ndefaultWidget A }");
    screen->SelectDefaultWidget();
    // Hiding leaves A selected; the next update has to notice that it can no longer be.
    screen->GetWidgetByName("A")->Hide(true);
    FiredCommands fired;
    screen->Update();
    // The repair gives the focus to each selectable widget in turn and the last one keeps it, so C
    // ends up with it and not B. The label is passed over.
    EXPECT_EQ(fired.commands, (Log{"losefocus A", "gainfocus B", "losefocus B", "gainfocus C"}));
    EXPECT_TRUE(screen->GetWidgetByName("C")->HasFocus());
    EXPECT_FALSE(screen->GetWidgetByName("A")->HasFocus());
}

TEST_F(FocusTest, ReturnAndEscapeGoToTheSelectedWidgetThenTheScreen)
{
    const auto screen = ParseScreen("screen S {\n onaction enter \"screen enter\" onaction escape \"screen escape\"\n" +
                                    Logged("A", 0, 0) + "}");
    screen->SetSelectedWidget("A");
    FiredCommands fired;
    screen->ProcessInputEvent(Press(KeyReturn));
    screen->ProcessInputEvent(Press(GamepadButton2));
    screen->ProcessInputEvent(Press(KeyEscape));
    // Return and the gamepad button both run enter on A, and the screen's own enter stays silent.
    // A has no escape action, so Escape falls through to the screen.
    EXPECT_EQ(fired.commands, (Log{"enter A", "enter A", "screen escape"}));
}
}

namespace
{
// The old screens outlive the call that rebuilt the UI until the next
// update, so the screen that ran the action may finish its step.
TEST_F(FocusTest, AnActionThatRebuildsTheUILeavesTheCallingScreenAliveUntilTheNextUpdate)
{
    m_data.Write("UIScreenLayout.txt", "screen Menu {\n" + Logged("A", 0, 0) + Logged("B", 0, 40) + "}");
    theGameUI->BuildUIScreens();
    theGameUI->GotoScreen("Menu", "", {}, true);
    UIScreen* old = theGameUI->GetScreenForName("Menu");
    old->SetSelectedWidget("A");
    bool rebuilt = false;
    // Rebuilds in the middle of a focus change, when A has lost the focus and B has not yet gained
    // it. The flag limits this to one rebuild.
    EventConnection rebuild = theEventSystem->Register("WidgetExecuteCommand", [&rebuilt](const NamedParams& params) {
        std::string command;
        params.GetParam("CommandString", &command);
        if (command == "losefocus A" && !rebuilt) {
            rebuilt = true;
            theGameUI->BuildUIScreens();
        }
    });
    EXPECT_TRUE(old->ProcessInputEvent(Press(KeyTab)));
    rebuild.Disconnect();
    EXPECT_EQ(old->GetSelectedWidget()->GetName(), "B");
    // The old screen is still alive here, so the new one cannot have been given the same address
    // and the comparison is reliable.
    EXPECT_NE(theGameUI->GetScreenForName("Menu"), old);
    EXPECT_EQ(theGameUI->GetScreenAtTopOfActiveStack(), theGameUI->GetScreenForName("Menu"));
    // The old screens go with this update; the pointer must not be used after it.
    theGameUI->Update();
}
}
