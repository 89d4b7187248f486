/*
 * Drives the UI's screen stack frame by frame and checks which screens are on it, which are
 * visible and which state the UI reports. Each test writes a layout file, rebuilds the screens
 * from it, asks for gotos, pushes or pops, and then advances the UI clock by hand. Screens with
 * animations need frames to pass before a change completes, while plain ones settle within the
 * call. Input, drawing, console commands and the event that runs command strings are tested
 * through the same stack.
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
using Names = std::vector<std::string>;

// Screens with in- and out-animations of 250 ms (ready to hand off 1 ms
// after), and screens without; frames of a sixteenth of a second, so an
// animation hands off in its fifth frame.
class StackTest : public UITest
{
protected:
    // The block ends in a newline, so several can be joined into one layout. In fades the alpha
    // from 0 to 255 and Out fades it back, which makes each phase take the same number of frames.
    static std::string Animated(const std::string& name)
    {
        return "screen " + name +
               " {\n"
               "  animation In { at 0 ms colorScreen from (255, 255, 255, 0) to (255, 255, 255, 255) over 250 ms "
               "speed=Linear }\n"
               "  animation Out { at 0 ms colorScreen from (255, 255, 255, 255) to (255, 255, 255, 0) over 250 ms "
               "speed=Linear }\n"
               "}\n";
    }

    // A second call in one test replaces the layout file and rebuilds while screens are still on
    // the stack.
    void Build(const std::string& layout)
    {
        m_data.Write("UIScreenLayout.txt", layout);
        theGameUI->BuildUIScreens();
    }

    // One frame of a sixteenth of a second.
    static void Frame()
    {
        // The clock must move before the update. Four frames make exactly 250 ms, 1 ms short of
        // the hand-off; the fifth makes 312.5 ms.
        theGameUI->GetUIClock()->AdvanceTime(0.0625);
        theGameUI->Update();
    }

    static void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    // Names run from the bottom of the stack to the top, so a dialog B pushed over A reads {"A",
    // "B"}. The loop relies on a null screen for the first index past the end.
    static Names Stack()
    {
        Names names;
        for (int i = 0; const UIScreen* screen = theGameUI->GetScreenOnActiveStack(i); ++i)
            names.push_back(screen->GetName());
        return names;
    }

    static std::string State()
    {
        // The state's value is the index, so these names must stay in the order of its
        // enumerators.
        static const char* const s_names[] = {"Idle", "Popping", "Pushing", "Transitioning"};
        return s_names[theGameUI->GetState()];
    }

    static UIScreen* Screen(const std::string& name) { return theGameUI->GetScreenForName(name); }
};

// Follows one goto through its three phases of five frames each: A fades out, T covers the change,
// B fades in. The callback, the stack and the visible set are checked once all of it has settled.
TEST_F(StackTest, GoingToAScreenThroughATransitionPopsCoversPushesAndDrainsTheGhosts)
{
    Build(Animated("A") + Animated("B") + Animated("T"));
    theGameUI->GotoScreen("A", "", {}, true);
    Frames(5);
    ASSERT_EQ(State(), "Idle");
    ASSERT_EQ(Stack(), Names{"A"});

    bool called = false;
    // The lower-case names must find screens B and T, since lookup ignores case.
    theGameUI->GotoScreen("b", "t", [&called] { called = true; }, true);
    // The state right after the call comes first, so entry n is the state after frame n: 0 to 4
    // Popping, 5 to 9 Transitioning, 10 to 14 Pushing and 15 Idle.
    Names states{State()};
    for (int frame = 1; frame <= 15; ++frame) {
        Frame();
        states.push_back(State());
        if (frame == 5) {
            // A push while the transition runs is dropped.
            theGameUI->PushDialog("A");
            EXPECT_FALSE(theGameUI->IsScreenVisible(Screen("A")));
        }
        // By frame 12, T has been fading out for two frames, 125 of its 250 ms, so it must still
        // be listed, after B.
        if (frame == 12) {
            // The transition screen fades out from the ghost pool over B.
            EXPECT_EQ(theGameUI->GetSetOfVisibleScreens(), (std::vector<UIScreen*>{Screen("B"), Screen("T")}));
        }
    }
    EXPECT_EQ(states, (Names{"Popping", "Popping", "Popping", "Popping", "Popping", "Transitioning", "Transitioning",
                             "Transitioning", "Transitioning", "Transitioning", "Pushing", "Pushing", "Pushing",
                             "Pushing", "Pushing", "Idle"}));
    EXPECT_TRUE(called);
    EXPECT_EQ(Stack(), Names{"B"});
    EXPECT_EQ(theGameUI->GetSetOfVisibleScreens(), std::vector<UIScreen*>{Screen("B")});
    EXPECT_EQ(theGameUI->GetCurrentReadyScreen(), Screen("B"));
}

// Only one push animates at a time. C is visible at once but joins the stack when B hands off
// after five frames, and needs five more frames of its own.
TEST_F(StackTest, ASecondPushInOneFrameWaitsVisibleUntilTheFirstHandsOff)
{
    Build(Animated("A") + Animated("B") + Animated("C"));
    theGameUI->GotoScreen("A", "", {}, true);
    Frames(5);
    theGameUI->PushDialog("B");
    theGameUI->PushDialog("C");
    EXPECT_EQ(State(), "Pushing");
    EXPECT_EQ(Stack(), (Names{"A", "B"}));
    EXPECT_TRUE(theGameUI->IsScreenVisible(Screen("C")));
    // While a push is running, no screen counts as ready, not even A beneath it.
    EXPECT_EQ(theGameUI->GetCurrentReadyScreen(), nullptr);
    Frames(5);
    EXPECT_EQ(Stack(), (Names{"A", "B", "C"}));
    Frames(5);
    EXPECT_EQ(State(), "Idle");
}

// B is pushed while A is still fading in, so it has to wait, and Enter is refused although B has
// an action for it.
TEST_F(StackTest, OnlyTheReadyTopScreenTakesInputAndDrawingEndsWithAnEvent)
{
    Build(Animated("A") + "screen B { onaction enter \"b enter\" }\n");
    theGameUI->GotoScreen("A", "", {}, true);
    theGameUI->PushDialog("B");
    FiredCommands fired;
    EXPECT_FALSE(theGameUI->ProcessInputEvent(InputEvent(InputEvent::PRESSED, KeyReturn, 3)));
    // The device number is recorded even though the event itself was not taken.
    EXPECT_EQ(theGameUI->GetLastInputDevice(), 3u);
    // Five frames finish A's animation. B has none, so it goes in without further frames and the
    // UI is already Idle.
    Frames(5);
    ASSERT_EQ(State(), "Idle");
    EXPECT_EQ(Stack(), (Names{"A", "B"}));
    EXPECT_TRUE(theGameUI->ProcessInputEvent(InputEvent(InputEvent::PRESSED, KeyReturn, 0)));
    EXPECT_EQ(fired.commands, Names{"b enter"});

    bool finished = false;
    EventConnection drawn =
        theEventSystem->Register("UIFinishedDrawing", [&finished](const NamedParams&) { finished = true; });
    {
        RecordingScope scope;
        theGameUI->DrawUI();
    }
    // The handler writes to a local variable by reference, so it is disconnected while that
    // variable still exists.
    drawn.Disconnect();
    EXPECT_TRUE(finished);
}

// A shot held down in play brings up a dialog under the pointer: letting go
// of that press is no answer to the dialog, a fresh click on its button
// is. A dialog that comes up with the button up takes the first click.
TEST_F(StackTest, ADialogThatComesUpUnderAHeldPointerButtonLetsThatReleasePass)
{
    Build(Animated("Play") + "screen Lost { widget Button Quit { mins 0 0 size 20 20 onaction enter \"quit\" } }\n");
    const InputEvent press(InputEvent::PRESSED, MouseButton0, 0);
    const InputEvent release(InputEvent::RELEASED, MouseButton0, 0);
    TestPointer pointer;
    // The held pass ends with a release, so the second pass starts with the button up.
    for (const bool heldAsItComesUp : {true, false}) {
        SCOPED_TRACE(heldAsItComesUp ? "held" : "up");
        theGameUI->GotoScreen("Play", "", {}, true);
        // Ten frames are more than the five that Play's animation needs, so the press reaches a
        // screen that is ready.
        Frames(10);
        if (heldAsItComesUp)
            theGameUI->ProcessInputEvent(press);
        theGameUI->PushDialog("Lost");
        Frames(2);
        ASSERT_EQ(theGameUI->GetCurrentReadyScreen(), Screen("Lost"));
        pointer.PointAt(10, 10);
        // Moving the pointer changes nothing until an update, so the highlight is set directly to
        // put Quit under the pointer.
        Screen("Lost")->UpdateMouseHighlight(Vector2(10, 10));
        FiredCommands fired;
        if (heldAsItComesUp) {
            EXPECT_FALSE(theGameUI->ProcessInputEvent(release));
            EXPECT_EQ(fired.commands, Names{});
        }
        theGameUI->ProcessInputEvent(press);
        EXPECT_TRUE(theGameUI->ProcessInputEvent(release));
        EXPECT_EQ(fired.commands, Names{"quit"});
    }
}

// An empty argument pops one screen, "0" and "junk" pop none, "3" stops at the two that are there,
// and "-1" empties the stack.
TEST_F(StackTest, PopCountsComeFromTheCommandAndAreCappedAtTheStack)
{
    Build("screen P { }\nscreen Q { }\nscreen R { }\n");
    const struct
    {
        const char* argument;
        Names left;
    } cases[] = {{"", {"P"}}, {"0", {"P", "Q"}}, {"3", {}}, {"-1", {}}, {"junk", {"P", "Q"}}};
    for (const auto& c : cases) {
        // Going to P replaces whatever the previous case left. None of these screens has
        // animations, so every change is complete without a frame.
        theGameUI->GotoScreen("P", "", {}, true);
        theGameUI->PushDialog("Q");
        ASSERT_EQ(Stack(), (Names{"P", "Q"}));
        GameUI::Command_PopDialog(c.argument);
        EXPECT_EQ(Stack(), c.left) << c.argument;
        EXPECT_EQ(State(), "Idle") << c.argument;
    }
}

TEST_F(StackTest, ClearingBelowAndRebuildingKeepTheRightScreens)
{
    Build("screen A { }\nscreen B { }\nscreen C { }\n");
    theGameUI->GotoScreen("A", "", {}, true);
    theGameUI->PushDialog("B");
    theGameUI->PushDialog("C");
    // The named screen and those above it stay: A, B, C becomes B, C. A name that is not found
    // must leave the stack alone.
    theGameUI->ClearScreenStackBelow("b");
    EXPECT_EQ(Stack(), (Names{"B", "C"}));
    theGameUI->ClearScreenStackBelow("Nope");
    EXPECT_EQ(Stack(), (Names{"B", "C"}));

    theGameUI->PushDialog("A");
    // The stack is B, C, A when the new layout drops B. The remaining screens keep their order,
    // and an index outside 0 to 1 gives null.
    Build("screen A { }\nscreen C { }\n");
    EXPECT_EQ(Stack(), (Names{"C", "A"}));
    EXPECT_EQ(theGameUI->GetScreenOnActiveStack(-1), nullptr);
    EXPECT_EQ(theGameUI->GetScreenOnActiveStack(2), nullptr);
}

// A transition asked for while a dialog is still coming in starts once it
// is in, and later pushes work again.
TEST_F(StackTest, ATransitionAskedForWhilePushingStartsWhenThePushEnds)
{
    ColouredLog log;
    Build(Animated("A") + Animated("B") + Animated("C") + Animated("T") + "screen D { }\n");
    theGameUI->GotoScreen("A", "", {}, true);
    Frames(5);
    theGameUI->PushDialog("B");
    ASSERT_EQ(State(), "Pushing");
    theGameUI->GotoScreen("C", "T", {}, true);
    // The push takes five frames and a goto from a single screen fifteen, so thirty leave a
    // margin.
    Frames(30);
    EXPECT_EQ(State(), "Idle");
    EXPECT_EQ(Stack(), Names{"C"});
    const std::vector<std::string> warnings = log.In(Rgba::YELLOW);
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings.back().find("asked for while pushing"), std::string::npos);
    // D has no animations, so it is on the stack at once, unless the delayed transition were still
    // blocking pushes.
    theGameUI->PushDialog("D");
    EXPECT_EQ(Stack(), (Names{"C", "D"}));
}

TEST_F(StackTest, CommandsReadTheirArgumentsAndTheBridgeRunsCommandStrings)
{
    Build("screen \"a b\" { }\nscreen A { }\n");
    // PushDialog takes its whole argument as the name, spaces included, whereas SetScreenInAnim
    // below splits its argument and looks up only "Nope".
    GameUI::Command_PushDialog("a b");
    EXPECT_EQ(Stack(), Names{"a b"});

    ColouredLog log;
    GameUI::Command_SetScreenInAnim("Nope In");
    EXPECT_EQ(log.In(Rgba::RED), Names{"ERROR: No screen Nope found"});
    GameUI::Command_ShowScreenStack("");
    EXPECT_EQ(log.In(Rgba::YELLOW), Names{">>>a b"});

    struct Fired
    {
        std::string name;
        // Tells a missing parameter from an empty one, which the string alone could not.
        bool hasParams;
        std::string params;
    };
    std::vector<Fired> fired;
    const auto record = [&fired](const NamedParams& params) {
        Fired event{"", false, ""};
        params.GetParam("EventName", &event.name);
        event.hasParams = params.GetParam("Params", &event.params) == NamedParams::PARAM_FOUND;
        fired.push_back(event);
    };
    EventConnection showPage = theEventSystem->Register("UIShowPage", record);
    EventConnection resume = theEventSystem->Register("OnResume", record);
    EventConnection spaced = theEventSystem->Register("Two Words", record);
    // Blanks around the parameters are dropped but the one inside stays, giving "2 3". A name
    // alone sends no "Params", and quotes keep a two-word name together.
    GameUI::Command_FireEvent("UIShowPage  2 3  ");
    GameUI::Command_FireEvent("OnResume");
    GameUI::Command_FireEvent("\"Two Words\" x");
    showPage.Disconnect();
    resume.Disconnect();
    spaced.Disconnect();
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[0].params, "2 3");
    EXPECT_FALSE(fired[1].hasParams);
    EXPECT_EQ(fired[2].name, "Two Words");

    // A very long first word is taken whole.
    const std::string longName(5000, 'x');
    // No screen has this name, so the goto must leave the stack as it was.
    GameUI::Command_GotoScreen(longName + " A");
    EXPECT_EQ(Stack(), Names{"a b"});
}
}

namespace
{
using CommandTest = WidgetTest;

TEST_F(CommandTest, TheUICommandsAreRegisteredAndTheBridgeRunsACommandString)
{
    for (const char* name : {"SelectWidget", "PushDialog", "PopDialog", "GotoScreen", "GotoScreenNoOuts", "PlayUIAnim",
                             "NewWidgetName", "ShowScreenStack", "SetScreenInAnim", "SetScreenOutAnim", "Event",
                             "SaveScreenStack", "TransitionToSavedScreenStack", "ClearScreenStackBelow"})
        EXPECT_NE(theCommandSystem->FindInternalCommand(name), nullptr) << name;

    m_data.Write("UIScreenLayout.txt", "screen A { }\nscreen B { }\n");
    theGameUI->BuildUIScreens();
    // Command names ignore case, and a semicolon separates two commands in one string.
    theCommandSystem->ExecuteCommandString("gotoscreen A; PushDialog B");
    ASSERT_NE(theGameUI->GetScreenOnActiveStack(1), nullptr);
    NamedParams params;
    params.SetParam<std::string>("CommandString", "PopDialog");
    // Widgets hand over their commands through this event. B leaving the stack shows that the
    // string was really run, not just announced.
    theEventSystem->Fire("WidgetExecuteCommand", &params);
    EXPECT_EQ(theGameUI->GetScreenOnActiveStack(1), nullptr);
    EXPECT_EQ(theGameUI->GetScreenAtTopOfActiveStack(), theGameUI->GetScreenForName("A"));
}
}
