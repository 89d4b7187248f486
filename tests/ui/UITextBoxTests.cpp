/*
 * Tests the text entry box and the countdown timer, two widgets parsed from small screen texts.
 * Text box tests send input events straight to the widget and check its text, the commands and
 * commit events it fires, the cursor it draws and the parameters it saves. Timer tests advance the
 * application clock in fixed steps, update the widget by hand and count the events its command
 * fires. The cursor's blinking and the timers both depend on that clock, so tests raise its
 * largest allowed step before advancing it.
 */
#include "tests/ui/UITestSupport.h"

#include "files/LocalizedStringTable.h"
#include "graphics/FontSystem.h"
#include "input/InputEvent.h"
#include "ui/UITextBox.h"
#include "ui/UITimer.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace UITestSupport;

namespace
{
// The texts fired under one event name, "TextBoxContents" of each.
class Commits
{
public:
    explicit Commits(const std::string& eventName)
    {
        m_connection = theEventSystem->Register(eventName, [this](const NamedParams& params) {
            // Stays in place if the event carries no contents, so a missing parameter differs from
            // an empty text.
            std::string contents = "<none>";
            params.GetParam("TextBoxContents", &contents);
            texts.push_back(contents);
        });
    }
    // The handler holds a pointer to this object, so it must be disconnected here, and the class
    // cannot be copied.
    ~Commits() { m_connection.Disconnect(); }
    Commits(const Commits&) = delete;
    Commits& operator=(const Commits&) = delete;

    std::vector<std::string> texts;

private:
    EventConnection m_connection;
};

// Returns whether the box took the character. The cast keeps a character with its high bit set
// from turning into a negative code.
bool Type(UIWidget& box, char character)
{
    return box.ProcessInputEvent(InputEvent(InputEvent::CHARACTER, static_cast<unsigned char>(character), 0));
}

using TextBoxTest = WidgetTest;

// The default maximum is 8 characters: "a" and the seven of " ~Bcdef" fit, and the ninth is
// refused. A maximum of -1 lifts the limit.
TEST_F(TextBoxTest, TypingStopsAtTheMaximumAndBackRemovesOnlyWhatIsThere)
{
    const auto screen = ParseScreen("screen S {\n"
                                    "  widget textbox Box { text \"Name?\" onaction enter \"confirm\" }\n"
                                    "  widget TextBox Long { maxlength -1 }\n"
                                    "}");
    UITextBox& box = *static_cast<UITextBox*>(screen->GetWidgetByName("Box"));
    EXPECT_EQ(box.GetWidgetTypeString(), "TextBox");
    EXPECT_EQ(box.GetText(), UnicodeString("Name?"));
    // "Name?" is only shown until something is typed. Nothing has been entered yet, so there is
    // nothing to remove and the key is not taken.
    EXPECT_FALSE(box.ProcessInputEvent(InputEvent(InputEvent::PRESSED, 27, 0)));
    EXPECT_FALSE(Type(box, '\n'));
    EXPECT_TRUE(Type(box, 'a'));
    // The first character replaces the shown text instead of being added to it.
    EXPECT_EQ(box.GetText(), UnicodeString("a"));
    for (const char c : std::string(" ~Bcdef"))
        EXPECT_TRUE(Type(box, c));
    EXPECT_FALSE(Type(box, 'x'));
    EXPECT_EQ(box.GetContents(), "a ~Bcdef");
    // A repeat removes a character just as a press does, but a release does not. Two removals turn
    // "a ~Bcdef" into "a ~Bcd".
    EXPECT_TRUE(box.ProcessInputEvent(InputEvent(InputEvent::REPEATED, 27, 0)));
    EXPECT_TRUE(box.ProcessInputEvent(InputEvent(InputEvent::PRESSED, 27, 0)));
    EXPECT_FALSE(box.ProcessInputEvent(InputEvent(InputEvent::RELEASED, 27, 0)));
    EXPECT_EQ(box.GetText(), UnicodeString("a ~Bcd"));
    // A code outside the range of a character is refused, not cut down: 'A' + 256 must not arrive
    // as 'A'.
    EXPECT_FALSE(box.ProcessInputEvent(InputEvent(InputEvent::CHARACTER, 'A' + 256, 0)));
    EXPECT_FALSE(box.ProcessInputEvent(InputEvent(InputEvent::CHARACTER, -1, 0)));

    UIWidget& unlimited = *screen->GetWidgetByName("Long");
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(Type(unlimited, 'z'));
    EXPECT_EQ(unlimited.GetText().size(), 40u);
}

// Swallowed events return true without firing a command. Code 100 is passed on, and code 41 runs
// the "enter" action.
TEST_F(TextBoxTest, SpaceThePointerAndArrowsAreSwallowedWhileEnterConfirms)
{
    const auto screen = ParseScreen("screen S { widget TextBox Box { onaction enter \"confirm\" } }");
    UIWidget& box = *screen->GetWidgetByName("Box");
    FiredCommands fired;
    for (const auto& [type, code] : std::initializer_list<std::pair<InputEvent::Type, int>>{
             {InputEvent::PRESSED, 64}, {InputEvent::PRESSED, 5}, {InputEvent::RELEASED, 5},
             {InputEvent::PRESSED, 96}, {InputEvent::PRESSED, 99}})
        EXPECT_TRUE(box.ProcessInputEvent(InputEvent(type, code, 0))) << type << " " << code;
    EXPECT_TRUE(fired.commands.empty());
    EXPECT_FALSE(box.ProcessInputEvent(InputEvent(InputEvent::PRESSED, 100, 0)));
    EXPECT_TRUE(box.ProcessInputEvent(InputEvent(InputEvent::PRESSED, 41, 0)));
    EXPECT_EQ(fired.commands, (std::vector<std::string>{"confirm"}));
    EXPECT_TRUE(box.IsSelectable());
    // The box can be selected, but a click on it must not confirm the entry.
    EXPECT_FALSE(box.ExecuteEnterOnClick());
}

// One commit reaches every enabled box: One sends "hi", Two sends its empty text, and the disabled
// Off sends nothing.
TEST_F(TextBoxTest, CommitTextFiresEveryEnabledBoxAndClearingStartsAfresh)
{
    const auto screen = ParseScreen("screen S {\n"
                                    "  widget TextBox One { TextCommitEvent Got eventToClearOn Wipe eventToClearOn Reset }\n"
                                    "  widget TextBox Two { TextCommitEvent Got }\n"
                                    "  widget TextBox Off { TextCommitEvent Got disabled }\n"
                                    "}");
    UIWidget& one = *screen->GetWidgetByName("One");
    Type(one, 'h');
    Type(one, 'i');
    Commits commits("Got");
    theEventSystem->Fire("commitText", nullptr);
    EXPECT_EQ(commits.texts, (std::vector<std::string>{"hi", ""}));

    theEventSystem->Fire("Wipe", nullptr);
    EXPECT_TRUE(one.GetText().empty());
    Type(one, 'k');
    // Both clearing events named in the layout work, so a second eventToClearOn adds to the first.
    // Without this clear the last commit would read "kn".
    theEventSystem->Fire("Reset", nullptr);
    Type(one, 'n');
    // Only One changes its event name. Two still commits under "Got", so a single text arrives
    // here.
    static_cast<UITextBox&>(one).SetTextCommitEventName("Other");
    Commits other("Other");
    theEventSystem->Fire("commitText", nullptr);
    EXPECT_EQ(other.texts, (std::vector<std::string>{"n"}));
}

TEST_F(TextBoxTest, TheCursorBlinksOnTheSelectedBoxOneUnitPastTheText)
{
    LoadStyles("WidgetStyle Unit { Normal { Font \"Unit\" TextSize 16 } }");
    const auto screen = ParseScreen("screen S {\n"
                                    "  widget TextBox Left { mins 10 20 size 100 30 style \"Unit\" cursorColor 1 2 3 255 }\n"
                                    "  widget TextBox Centre { mins 10 60 size 100 30 style \"Unit\" textAlignment hcenter }\n"
                                    "}");
    UITextBox& left = *static_cast<UITextBox*>(screen->GetWidgetByName("Left"));
    UITextBox& centre = *static_cast<UITextBox*>(screen->GetWidgetByName("Centre"));
    Type(left, 'c');
    Type(left, 'c');
    // Gives the filled boxes from one draw in the selected state; the tests expect the cursor to
    // be the only one.
    const auto drawCursors = [&](UITextBox& box) {
        RecordingScope scope;
        box.Draw(UI_WIDGET_STATE_SELECTED);
        return scope.renderer.fills;
    };
    Clock& clock = *theTimeSystem->GetApplicationClock();
    // The next step can be as long as 0.9 seconds, and a smaller limit would cut it short.
    clock.SetMaximumDeltaSeconds(1.0);
    // Moves to the next multiple of 0.8 seconds and 0.1 beyond, so the phase is known wherever the
    // clock stood before.
    clock.AdvanceTime(0.8 - std::fmod(clock.GetCurrentTimeSeconds(), 0.8) + 0.1);
    // Being drawn as selected is not enough: without focus there is no cursor.
    EXPECT_TRUE(drawCursors(left).empty());
    left.SetFocus(true);
    centre.SetFocus(true);
    const std::vector<RecordingRenderer::Box> fills = drawCursors(left);
    ASSERT_EQ(fills.size(), 1u);
    // The text is centred vertically in the 30 units of the box, and the cursor is as high as the
    // text. Two characters are 32 wide, so it spans 43 to 47 across.
    const float height = theFontSystem->CalcStringRenderSize(UnicodeString("cc"), left.GetFontBitmap(), 16.0f).y;
    const float y = 20.0f + (30.0f - height) * 0.5f;
    EXPECT_EQ(fills[0].mins, Vector2(10.0f + 32.0f + 1.0f, y));
    EXPECT_EQ(fills[0].maxs, Vector2(10.0f + 32.0f + 5.0f, y + height));
    EXPECT_EQ(fills[0].colour, Rgba(1, 2, 3, 255));
    const std::vector<RecordingRenderer::Box> centred = drawCursors(centre);
    ASSERT_EQ(centred.size(), 1u);
    // The box runs from 10 to 110 and is empty, so the centred text ends at 60 and the cursor
    // starts one unit later.
    EXPECT_EQ(centred[0].mins.x, 61.0f);

    // The phase goes from 0.1 to 0.55, where the cursor is hidden, and then to 0.85, which is 0.05
    // into the next period, where it shows again.
    clock.AdvanceTime(0.45);
    EXPECT_TRUE(drawCursors(left).empty());
    clock.AdvanceTime(0.3);
    EXPECT_EQ(drawCursors(left).size(), 1u);
}

TEST_F(TextBoxTest, SavingAddsTheThreeOwnLines)
{
    const auto screen =
        ParseScreen("screen S { widget TextBox Box { defaultvalue Bob maxlength 5 cursorColor 9 8 7 6 } }");
    std::ostringstream saved;
    screen->GetWidgetByName("Box")->SaveParametersToTextStream(saved, 1);
    const std::string text = saved.str();
    EXPECT_NE(text.find("\tcolor "), std::string::npos);
    // These lines come together and in this order, indented by the one tab asked for. A commit
    // event that was never set is not written.
    const std::string tail = "\tdefaultvalue Bob\n\tmaxlength 5\n\tcursorColor ";
    ASSERT_NE(text.find(tail), std::string::npos) << text;
    EXPECT_EQ(text.find("TextCommitEvent"), std::string::npos);
}

// The application clock in fixed quarter seconds; commands go through the
// console's "Event".
class TimerTest : public WidgetTest
{
protected:
    // The base goes first because it provides the clock. The old string table is dropped so that
    // the labels come from the file written here.
    void SetUp() override
    {
        WidgetTest::SetUp();
        theTimeSystem->GetApplicationClock()->SetMaximumDeltaSeconds(1.0);
        ResetStrings();
        m_data.Write("locale/strings/English.txt", "#seconds \"sec\"\n#LEFT \"Left\"\n");
        m_connection = theEventSystem->Register("Rang", [this](const NamedParams&) { ++m_rings; });
    }

    // Undone in reverse: the base comes last, as it takes down the systems used above.
    void TearDown() override
    {
        m_connection.Disconnect();
        ResetStrings();
        WidgetTest::TearDown();
    }

    static void ResetStrings()
    {
        delete LocalizedStringTable::s_localeStringTable;
        // The pointer must be cleared along with the delete, or the next reset would delete the
        // same table again.
        LocalizedStringTable::s_localeStringTable = nullptr;
    }

    // A quarter second is exact in binary, so twelve ticks make exactly 3 seconds with no rounding
    // to shift the ring by a tick.
    static void Tick(UITimer& timer)
    {
        theTimeSystem->GetApplicationClock()->AdvanceTime(0.25);
        timer.Update();
    }

    int m_rings = 0;

private:
    EventConnection m_connection;
};

TEST_F(TimerTest, ACountdownShowsWholeSecondsAndRingsOnceAtItsEnd)
{
    const auto screen = ParseScreen("screen S { widget Timer T { text \"idle\" TimeOut 1 TimeOutCommand \"event Rang\" "
                                    "CounterLabel #LEFT } }");
    UITimer& timer = *static_cast<UITimer*>(screen->GetWidgetByName("T"));
    EXPECT_EQ(timer.GetWidgetTypeString(), "Timer");
    EXPECT_FALSE(timer.IsSelectable());
    // Eight ticks are 2 seconds, twice the layout's TimeOut of 1, and still nothing happens: the
    // countdown starts with SetTimeOut.
    for (int i = 0; i < 8; ++i)
        Tick(timer);
    EXPECT_EQ(timer.GetText(), UnicodeString("idle"));
    EXPECT_EQ(m_rings, 0);

    timer.SetTimeOut(3.0);
    Tick(timer);
    // 2.75 seconds remain and only the whole ones are shown. The label and the unit come from the
    // string table.
    EXPECT_EQ(timer.GetText(), UnicodeString("Left 2 sec"));
    // Eleven ticks leave 0.25 seconds: the text already says 0, but the ring comes with the
    // twelfth.
    for (int i = 2; i <= 11; ++i)
        Tick(timer);
    EXPECT_EQ(m_rings, 0);
    EXPECT_EQ(timer.GetText(), UnicodeString("Left 0 sec"));
    Tick(timer);
    EXPECT_EQ(m_rings, 1);
    EXPECT_EQ(timer.GetText(), UnicodeString("Left 0 sec"));
    EXPECT_FALSE(timer.IsRunning());
    // Five more seconds pass without a second ring, since the timer stopped by itself.
    for (int i = 0; i < 20; ++i)
        Tick(timer);
    EXPECT_EQ(m_rings, 1);
}

TEST_F(TimerTest, ARepeatingTimerRingsEveryPeriodAndSettingItAgainRestarts)
{
    const auto screen = ParseScreen("screen S { widget Timer T { Repeat TimeOutCommand \"event Rang\" } }");
    UITimer& timer = *static_cast<UITimer*>(screen->GetWidgetByName("T"));
    timer.SetTimeOut(3.0);
    for (int i = 0; i < 6; ++i)
        Tick(timer);
    // Half of the period is gone. Without a restart the timer would ring on the sixth tick after
    // this, but the count below passes eleven in silence.
    timer.SetTimeOut(3.0);
    for (int i = 0; i < 11; ++i)
        Tick(timer);
    EXPECT_EQ(m_rings, 0);
    // With no CounterLabel the text begins with the blank that would follow it.
    EXPECT_EQ(timer.GetText(), UnicodeString(" 0 sec"));
    Tick(timer);
    EXPECT_EQ(m_rings, 1);
    // The next period begins at the ring itself, so the second one again takes exactly twelve
    // ticks.
    for (int i = 0; i < 11; ++i)
        Tick(timer);
    EXPECT_EQ(m_rings, 1);
    EXPECT_EQ(timer.GetText(), UnicodeString(" 0 sec"));
    Tick(timer);
    EXPECT_EQ(m_rings, 2);
    EXPECT_TRUE(timer.IsRunning());
}
}
