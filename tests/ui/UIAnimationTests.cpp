/*
 * Builds small screens from layout text, starts their animations and moves time on in chosen
 * steps, then checks what the widgets, the screen's offset and the fired commands show. The
 * parsing tests read the finished animation directly: its timed commands, init commands, end time
 * and handoff time. The running tests go through StartAnimation, which applies the inits at once,
 * and then Step, which carries out the timed commands. Layout times are in milliseconds, while
 * steps and the times read back are in seconds. Tests that replace global subsystems put them back
 * or run in a child process.
 */
#include "tests/console/ConsoleTestSupport.h"
#include "tests/graphics/FixedRenderWindow.h"
#include "tests/ui/UITestSupport.h"

#include "console/CommandSubsystem.h"
#include "files/SyntaxErrorException.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "ui/UIAnimation.h"
#include "ui/UIWidget.h"

#include <gtest/gtest.h>

using namespace UITestSupport;

namespace
{
class AnimationTest : public UITest
{
protected:
    // A screen with the widget W at (10, 20) and the animation "A" of the
    // given entries.
    std::unique_ptr<UIScreen> ScreenWith(const std::string& entries)
    {
        // The newline after the entries puts the closing brace on its own line, so a last command
        // that ends at "ms" finds "}" next and takes no parameters from it.
        return ParseScreen("screen S {\n"
                           "  widget Button W { mins 10 20 size 50 10 onaction hide \"hidden\" }\n"
                           "  animation A {\n" +
                           entries + "\n  }\n}");
    }

    // The reference points into the screen, which must outlive its use. With several animations
    // this gives the first in the screen's list.
    static const UIAnimation& Animation(const UIScreen& screen) { return *screen.GetAnimations().front(); }
};

TEST_F(AnimationTest, TimesAreReadInMillisecondsAndGiveTheEndAndHandOff)
{
    struct Case
    {
        std::string entries;
        // Both times are in seconds, so 250 ms in an entry is 0.25 here.
        double end;
        double handoff;
    };
    // Without a handoff entry the handoff comes 1 ms after the end. The third case ends with its
    // latest finishing command: 100 ms start + 400 ms duration = 0.5, so the handoff is 0.501. An
    // explicit entry replaces that value on either side of the end: 0.1 against an end of 0.5, 0.9
    // against 0.7. Its keyword is matched in any letter case.
    for (const Case& c : std::vector<Case>{
             {"", 0.0, 0.001},
             {"at 250 ms consoleCommand x", 0.25, 0.251},
             {"at 50 ms showWidget W\nat 100 ms sizeWidget W from 0 0 to 1 1 over 400 ms", 0.5, 0.501},
             {"AnimHandoffTime 100\nat 0 ms rotateWidget W from 0 to 9 over 500 ms", 0.5, 0.1},
             {"animHandoffTime 900\nat 0 ms moveScreen from absolute 0 0 to absolute 1 1 over 700 ms", 0.7, 0.9},
         }) {
        const auto screen = ScreenWith(c.entries);
        EXPECT_DOUBLE_EQ(Animation(*screen).GetEndTime(), c.end) << c.entries;
        EXPECT_DOUBLE_EQ(Animation(*screen).GetHandoffTime(), c.handoff) << c.entries;
    }
}

TEST_F(AnimationTest, EqualStartTimesAreAllKeptInFileOrder)
{
    // The 10 ms command stands between the two at 20 ms, so the list has to be sorted by start
    // time while ties keep their file order. The upper-case line also shows that keywords ignore
    // case.
    const auto screen = ScreenWith("at 20 ms consoleCommand second\n"
                                   "AT 10 MS CONSOLECOMMAND first\n"
                                   "at 20 ms consoleCommand third");
    std::vector<std::string> order;
    for (const auto& command : Animation(*screen).GetTimedCommands())
        order.push_back(command->m_consoleCommand);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third"}));
}

// The parameters belong to the command's line; a line ending at "ms" takes
// the next line's text unless that line starts with "}".
TEST_F(AnimationTest, ParametersAreTheRestOfTheLineOrElseTheNextOne)
{
    const std::string move = "at 0 ms moveWidget W from relative 0 0 to relative 1 1 over 5 ms";
    // The screen is a temporary that lives until the end of the full expression, so the speed must
    // be read within it; keeping the reference for a later line would leave it dangling.
    EXPECT_EQ(Animation(*ScreenWith(move + " SPEED=cosine")).GetTimedCommands().begin()->get()->m_speed,
              PARAMETRIC_SHAPE_COSINE);
    EXPECT_EQ(Animation(*ScreenWith(move + "\n speed = Bounce")).GetTimedCommands().begin()->get()->m_speed,
              PARAMETRIC_SHAPE_BOUNCE);
    // Here the next line is the animation's closing brace, so no parameter is read and the speed
    // stays at its linear default.
    EXPECT_EQ(Animation(*ScreenWith(move)).GetTimedCommands().begin()->get()->m_speed, PARAMETRIC_SHAPE_LINEAR);
    try {
        // The move ends at "ms", so the following command's line is taken as its parameters, and
        // "at" is rejected as an unknown one.
        ScreenWith(move + "\nat 5 ms showWidget W");
        FAIL() << "no syntax error";
    } catch (const SyntaxErrorException& error) {
        EXPECT_EQ(error.GetMessage(), "Parse error in screen \"S\", anim \"A\", moveWidget command:\nUnknown parameter: at");
    }
}

TEST_F(AnimationTest, InitLinesSetTheirValuesAndFlags)
{
    const auto screen = ScreenWith("init widget W show hide color=(1, 2, 3) size=(4, 5) rotation=6 fontSizeScale=0.5\n"
                                   "init screen position=absolute (7, 8) color=9 9 9 9\n"
                                   "init consoleCommand \"event Go\"");
    const auto& inits = Animation(*screen).GetInitCommands();
    ASSERT_EQ(inits.size(), 3u);
    // Five bits for six words: show and hide share one, and color, size, rotation and
    // fontSizeScale have one each. The later of show and hide wins, so m_hide is true.
    EXPECT_EQ(inits[0]->m_initFlags, 0x3eu);
    EXPECT_TRUE(inits[0]->m_hide);
    // A color of three numbers gets an alpha of 255.
    EXPECT_EQ(inits[0]->m_toColor, Rgba(1, 2, 3, 255));
    // Position and color together give 0x5. Color is also in the first line's 0x3e, which lacks
    // 0x1, so position is 0x1 and color 0x4.
    EXPECT_EQ(inits[1]->m_initFlags, 0x5u);
    EXPECT_EQ(inits[1]->m_toSpec.m_relativity, UIAnimMoveSpec::UIAMR_ABSOLUTE);
    EXPECT_EQ(inits[2]->m_type, UIAnimCommand::UIAC_CONSOLE_COMMAND);
    EXPECT_EQ(inits[2]->m_consoleCommand, "event Go");
}

TEST_F(AnimationTest, AMoveInStepsOf150MsReachesItsEndAndTheAnimationEndsAfterIt)
{
    const auto screen = ScreenWith("animHandoffTime 300\n"
                                   "at 0 ms moveWidget W from relative (0,0) to relative (100,0) over 500 ms");
    const UIWidget& widget = *screen->GetWidgetByName("W");
    EXPECT_DOUBLE_EQ(Animation(*screen).GetHandoffTime(), 0.3);
    // The animation is defined as "A"; the lookup ignores case.
    ASSERT_TRUE(screen->StartAnimation("a"));
    std::vector<float> offsets;
    for (int step = 0; step < 4; ++step) {
        // Checked before the step, so the last check is at 0.45 s: passing the handoff at 0.3 s
        // does not end the animation.
        EXPECT_NE(screen->GetCurrentAnimation(), nullptr) << step;
        Step(*screen, 0.15);
        offsets.push_back(widget.GetMins().x - 10.0f);
    }
    EXPECT_EQ(screen->GetCurrentAnimation(), nullptr);
    // 100 units over 0.5 s is 30 for a step of 0.15 s. The fourth step reaches 0.6 s, past the
    // end, and the offset stops at 100 instead of going on to 120.
    EXPECT_EQ(offsets, (std::vector<float>{30, 60, 90, 100}));
    EXPECT_EQ(widget.GetMins().y, 20.0f);
}

TEST_F(AnimationTest, ADurationEndsExactlyAndAZeroTimeCommandWaitsForTheFirstRealStep)
{
    const auto screen = ScreenWith("at 0 ms hideWidget W\n"
                                   "at 0 ms sizeWidget W from (0, 0) to (100, 0) over 200 ms");
    UIWidget& widget = *screen->GetWidgetByName("W");
    FiredCommands fired;
    screen->StartAnimation("A");
    // A step of no time runs nothing, not even commands due at 0 ms: the widget stays visible and
    // keeps its defined size rather than taking the "from" size of (0, 0).
    Step(*screen, 0.0);
    EXPECT_FALSE(widget.IsHidden());
    EXPECT_EQ(widget.GetSize(), Vector2(50, 10));

    Step(*screen, 0.15);
    EXPECT_TRUE(widget.IsHidden());
    // 0.15 s of 0.2 s is three quarters of the way to 100.
    EXPECT_EQ(widget.GetSize().x, 75.0f);
    Step(*screen, 0.15);
    EXPECT_EQ(widget.GetSize().x, 100.0f);
    // Hiding the widget fires its "onaction hide" command, once over both steps.
    EXPECT_EQ(fired.commands, (std::vector<std::string>{"hidden"}));
}

TEST_F(AnimationTest, StartingResetsTheWidgetsThenRunsTheInitsUnlessToldNotToReset)
{
    const auto screen = ParseScreen("screen S {\n"
                                    "  widget Label W { mins 10 20 fontSizeScale 0.5 color 1 1 1 1 }\n"
                                    "  animation Reset { init widget W position=relative (5, 0) }\n"
                                    "  animation Keep { doNotResetWidgetsAtStart }\n"
                                    "}");
    UIWidget& widget = *screen->GetWidgetByName("W");
    widget.SetMins(Vector2(99, 99));
    screen->StartAnimation("Keep");
    // Keep leaves the moved position alone, where a reset would have brought back (10, 20).
    EXPECT_EQ(widget.GetMins(), Vector2(99, 99));
    EXPECT_EQ(widget.GetFontSizeScale(), 0.5f);
    screen->StartAnimation("Reset");
    // The reset comes before the init: (10, 20) from the definition plus the relative (5, 0). In
    // the other order the 5 would be lost.
    EXPECT_EQ(widget.GetMins(), Vector2(15, 20));
    // The reset sets the font scale to 1, not to the 0.5 of the definition, while the color keeps
    // its defined value.
    EXPECT_EQ(widget.GetFontSizeScale(), 1.0f);
    EXPECT_EQ(widget.GetColor(), Rgba(1, 1, 1, 1));
}

TEST_F(AnimationTest, TheInAnimationAnnouncesTheScreenEvenWithoutAnAnimation)
{
    const auto screen = ParseScreen("screen Stats1 { animation Out { } }");
    int shown = 0;
    EventConnection connection = theEventSystem->Register("ShowScreenStats1", [&shown](const NamedParams&) { ++shown; });
    screen->SetVisible(false);
    // False means that no In animation was started; the screen is still made visible and its
    // event, "ShowScreen" followed by the screen's name, is still sent.
    EXPECT_FALSE(screen->StartInAnimation());
    EXPECT_TRUE(screen->IsVisible());
    EXPECT_EQ(shown, 1);
    ASSERT_TRUE(screen->StartOutAnimation());
    EXPECT_FALSE(screen->StartAnimation("Missing"));
    // A failed start leaves the running Out animation in place.
    EXPECT_EQ(screen->GetCurrentAnimation(), screen->GetAnimations().front().get());
    EXPECT_EQ(shown, 1);
    connection.Disconnect();
}

using FixedRenderWindow = GraphicsTestSupport::FixedRenderWindow;

// Screen moves count from the virtual screen's lower corner; the init
// position of the screen does not.
TEST_F(AnimationTest, MoveScreenCorrectsByTheVirtualBoundsCornerAndInitDoesNot)
{
    RecordingRenderer renderer;
    FixedRenderWindow window;
    RendererHolder::Install(theRenderer, &renderer);
    HolderAccess<GameRenderWindowSubsystem, GameRenderWindow>::Install(theGameRenderWindow, &window);
    window.m_ready = true;
    window.SetupViewport(Vector2(800, 600), Vector2(1000, 600));
    // The window is 200 wider than the 800 of the virtual screen, and half of that lies on each
    // side, so the lower corner is at x = -100.
    ASSERT_EQ(theGameUI->GetVirtualScreenBounds().mins, Vector2(-100, 0));

    const auto screen = ParseScreen("screen S {\n"
                                    "  animation Move { at 0 ms moveScreen from absolute 0 0 to absolute 0 0 over 0 ms }\n"
                                    "  animation Init { init screen position=absolute (0, 0) }\n"
                                    "  animation Half { at 0 ms moveScreen from relative 0 0 to screenRelative 0.5 0 over 0 ms }\n"
                                    "  animation Stay { init screen position=relative (0, 0) }\n"
                                    "}");
    screen->StartAnimation("Move");
    Step(*screen, 0.1);
    // The target 0 less the corner's -100 gives 100, whereas the init below to the same absolute
    // position gives 0. A move over 0 ms arrives in the first step that has time in it.
    EXPECT_EQ(screen->GetOffset(), Vector2(100, 0));
    screen->StartAnimation("Init");
    EXPECT_EQ(screen->GetOffset(), Vector2(0, 0));
    screen->StartAnimation("Half");
    Step(*screen, 0.1);
    // Halfway across the screen is x = 400, which is 500 from the corner at -100.
    EXPECT_EQ(screen->GetOffset(), Vector2(500, 0));
    screen->SetOffset(Vector2(7, 7));
    screen->StartAnimation("Stay");
    // The offset of (7, 7) does not carry over: a relative init position does not count from where
    // the screen was left.
    EXPECT_EQ(screen->GetOffset(), Vector2(0, 0));

    // The renderer and window are locals of this test, so the globals must let go of them before
    // they are destroyed.
    HolderAccess<GameRenderWindowSubsystem, GameRenderWindow>::Install(theGameRenderWindow, nullptr);
    RendererHolder::Install(theRenderer, nullptr);
}

// The command system starts once per process, so this runs in a child.
TEST_F(AnimationTest, AConsoleCommandRunsOnceInTheStepThatHoldsItsTime)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A failed EXPECT in the child would not reach the parent, so the results are gathered in
    // checks and handed over as the exit code.
    const auto run = [this] {
        ConsoleTestSupport::Checks checks;
        theCommandSystem.DoCreate();
        theCommandSystem->Startup();
        std::vector<std::string> events;
        theCommandSystem->RegisterCommand(
            "event", [&events](const std::string& arguments) { events.push_back(arguments); }, "", "");
        const auto screen = ScreenWith("at 250 ms consoleCommand \"event Mid\"");
        screen->StartAnimation("A");
        for (int step = 1; step <= 4; ++step) {
            Step(*screen, 0.15);
            // Step 2 covers 0.15 s to 0.30 s and so holds the command's 0.25 s. The count is 0
            // after step 1 and stays at 1 from step 2 on, which shows that later steps do not run
            // it again.
            checks.Equal(events.size(), step >= 2 ? 1u : 0u, "events after step " + std::to_string(step));
        }
        checks.Equal(events.empty() ? "" : events[0], std::string("Mid"), "the event's line");
        checks.Exit();
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}
}
