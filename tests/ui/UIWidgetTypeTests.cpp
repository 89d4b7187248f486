/*
 * Checks the widget types with behaviour of their own: slider, list box, scrolling widget and
 * effect emitter. Most tests parse a screen, cast the widget found by name to its type, and drive
 * it by key and mouse events, by fired events, or by moving a clock and calling Update. Results
 * are read back from the widget, from the change and selection events it fires, or from a
 * recording renderer. A slider works in whole steps while its events carry floats, so many
 * expected numbers come from cutting or rounding to a step. The fixtures release their screens
 * before the base teardown, as the widgets hold event registrations.
 */
#include "tests/animation/EffectTestSupport.h"
#include "tests/input/InputTestSupport.h"
#include "tests/ui/UITestSupport.h"

#include "files/SyntaxErrorException.h"
#include "input/InputDescription.h"
#include "input/InputEvent.h"
#include "ui/UIButton.h"
#include "ui/UIEffectEmitter.h"
#include "ui/UIListBox.h"
#include "ui/UIScrollingWidget.h"
#include "ui/UISlider.h"
#include "ui/UIWidgetStyleInstance.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace UITestSupport;

namespace
{
// The float "Value" of every firing of one event.
class Values
{
public:
    explicit Values(const std::string& eventName)
    {
        // The handler captures this object and collects into its values. The start value of -1
        // marks a firing that brought no float "Value".
        m_connection = theEventSystem->Register(eventName, [this](const NamedParams& params) {
            float value = -1.0f;
            params.GetParam("Value", &value);
            values.push_back(value);
        });
    }
    // The event system would otherwise keep a handler that writes into a destroyed object.
    ~Values() { m_connection.Disconnect(); }
    // A copy would share the connection, while the handler went on filling the list of the first
    // object.
    Values(const Values&) = delete;
    Values& operator=(const Values&) = delete;

    std::vector<float> values;

private:
    EventConnection m_connection;
};

// Sends the value as a float, the type the slider's hook asks for; an int under the same name is
// ignored.
void FireValue(const std::string& eventName, float value)
{
    NamedParams params;
    params.SetParam<float>("Value", value);
    theEventSystem->Fire(eventName, &params);
}

using UITestSupport::Press;

using WidgetTypeTest = UITest;

TEST_F(WidgetTypeTest, EveryTypeWordIsKnownInAnyCaseAndAMisspeltOneIsTheTypeSyntaxError)
{
    const std::pair<const char*, const char*> words[] = {
        {"button", "Button"},   {"SLIDER", "Slider"}, {"textBox", "TextBox"}, {"LISTBOX", "ListBox"},
        {"label", "Label"},     {"tImEr", "Timer"},   {"scrollingwidget", "ScrollingWidget"},
    };
    // The type is read back in its one fixed spelling, however the word was written in the layout.
    for (const auto& [word, type] : words) {
        const auto screen = ParseScreen(std::string("screen S { widget ") + word + " W { } }");
        EXPECT_EQ(screen->GetWidgetByName("W")->GetWidgetTypeString(), type) << word;
    }
    try {
        ParseScreen("screen S {\n  widget Buton W { }\n}");
        // Reached when the parse throws nothing. Catching just SyntaxErrorException means that an
        // error of another type fails the test as well.
        FAIL() << "no error";
    } catch (const SyntaxErrorException& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("Valid Widget type"), std::string::npos) << message;
    }
}

// The position runs from 0 to 65535. A tenth is 6553.5 steps and is cut to a whole step, so ten
// presses reach 65530 and an eleventh takes the last 5.
TEST_F(WidgetTypeTest, ArrowsStepASliderByATenthAndReportEachNewStep)
{
    const auto screen = ParseScreen("screen S { widget Slider H { eventOnChange Moved }\n"
                                    "  widget slider V { orientation Vertical range 0 1 } }");
    UISlider& slider = *static_cast<UISlider*>(screen->GetWidgetByName("H"));
    EXPECT_TRUE(slider.IsSelectable());
    Values moved("Moved");
    std::vector<int> steps;
    for (int i = 0; i < 11; ++i) {
        EXPECT_TRUE(slider.ProcessInputEvent(Press(KeyRight)));
        steps.push_back(slider.GetPosition());
    }
    EXPECT_EQ(steps, (std::vector<int>{6553, 13106, 19659, 26212, 32765, 39318, 45871, 52424, 58977, 65530, 65535}));
    ASSERT_EQ(moved.values.size(), 11u);
    // The default range is 0 to 100, so step 6553 reports 6553 / 65535 * 100 = 9.999237 rather
    // than a round 10.
    EXPECT_FLOAT_EQ(moved.values[0], 9.999237f);
    EXPECT_EQ(moved.values[10], 100.0f);
    // At the end of the range the key is still taken, so it does not go on to the screen, but the
    // step did not change and nothing is reported.
    EXPECT_TRUE(slider.ProcessInputEvent(Press(KeyRight)));
    EXPECT_EQ(moved.values.size(), 11u);
    // Ten presses are enough on the way down, though ten times 6553 is only 65530: cutting to a
    // whole step makes each press down cost 6554, as from 65535 to 58981, and the tenth stops at
    // 0.
    for (int i = 0; i < 10; ++i)
        slider.ProcessInputEvent(Press(KeyLeft));
    EXPECT_EQ(slider.GetPosition(), 0);
    // A slider takes just the arrows along its own axis, which leaves the others free for moving
    // between widgets.
    EXPECT_FALSE(slider.ProcessInputEvent(Press(KeyUp)));
    EXPECT_FALSE(slider.ProcessInputEvent(InputEvent(InputEvent::CHARACTER, 'a', 0)));
    // The pointer is nowhere near: a press outside and a release without a
    // drag are left to the screen.
    EXPECT_FALSE(slider.ProcessInputEvent(Press(MouseButtonLeft)));
    EXPECT_FALSE(slider.ProcessInputEvent(InputEvent(InputEvent::RELEASED, MouseButtonLeft, 0)));

    UISlider& vertical = *static_cast<UISlider*>(screen->GetWidgetByName("V"));
    vertical.SetPercentage(0.5f);
    // On a vertical slider Up goes toward the low end and Down toward the high one. The first Down
    // undoes the Up, the second passes the middle.
    EXPECT_TRUE(vertical.ProcessInputEvent(Press(KeyUp)));
    EXPECT_LT(vertical.GetValue(), 0.5f);
    EXPECT_TRUE(vertical.ProcessInputEvent(Press(KeyDown)));
    EXPECT_TRUE(vertical.ProcessInputEvent(Press(KeyDown)));
    EXPECT_GT(vertical.GetValue(), 0.5f);
    EXPECT_FALSE(vertical.ProcessInputEvent(Press(KeyRight)));

    slider.SetDisabled(true);
    EXPECT_FALSE(slider.IsSelectable());
}

TEST_F(WidgetTypeTest, ASetValueTakesTheNearestStepSilentlyAndAnEchoIsIgnored)
{
    const auto screen = ParseScreen("screen S { widget Slider A { eventOnChange Moved setValueEvent Set }\n"
                                    "  widget Slider Echo { range 0 1 eventOnChange Same setValueEvent Same }\n"
                                    "  widget Slider Flat { range 3 3 setValueEvent Flat } }");
    UISlider& slider = *static_cast<UISlider*>(screen->GetWidgetByName("A"));
    Values moved("Moved");
    // The event rounds to the nearest step: 50 of 100 is 32767.5 and gives 32768, where
    // SetPercentage would cut it to 32767. Values outside the range stop at its ends.
    const std::pair<float, int> cases[] = {{50.0f, 32768}, {-5.0f, 0}, {500.0f, 65535}, {0.0f, 0}};
    for (const auto& [value, step] : cases) {
        FireValue("Set", value);
        EXPECT_EQ(slider.GetPosition(), step) << value;
    }
    // The hook takes a float and nothing else, so the int 50 leaves the position at 0. None of
    // these events fires Moved, which lets another system set the slider without hearing it back.
    NamedParams wrongType;
    wrongType.SetParam<int>("Value", 50);
    theEventSystem->Fire("Set", &wrongType);
    EXPECT_EQ(slider.GetPosition(), 0);
    EXPECT_TRUE(moved.values.empty());
    // A report needs a change of step, not just a call: -3 is held at 0, and 0.00001 of 65535 is
    // 0.66, cut to step 0, where the slider already stands.
    slider.SetPercentage(-3.0f);
    slider.SetPercentage(0.00001f);
    EXPECT_TRUE(moved.values.empty());

    // Echo listens to the same event that it fires on a change. Its own report must not set it
    // again, or the two would chase each other. A quarter is 16383.75, cut to 16383, and the
    // second call finds that step already set.
    UISlider& echo = *static_cast<UISlider*>(screen->GetWidgetByName("Echo"));
    Values same("Same");
    echo.SetPercentage(0.25f);
    echo.SetPercentage(0.25f);
    EXPECT_EQ(echo.GetPosition(), 16383);
    EXPECT_EQ(same.values.size(), 1u);

    // Equal range ends would divide by zero: the slider stays in its steps.
    UISlider& flat = *static_cast<UISlider*>(screen->GetWidgetByName("Flat"));
    FireValue("Flat", 3.0f);
    EXPECT_EQ(flat.GetPosition(), 0);
    FireValue("Flat", 7.0f);
    EXPECT_EQ(flat.GetPosition(), 0);

    // The range is written out although the block left it at its default, and the second argument
    // is the depth of the indent in tabs.
    std::ostringstream saved;
    slider.SaveParametersToTextStream(saved, 1);
    EXPECT_NE(saved.str().find("\teventOnChange \"Moved\"\n\tsetValueEvent \"Set\"\n\trange 0 100\n"),
              std::string::npos)
        << saved.str();
}

// A list box of 3 slots of 24 (the text size 16 + 8) linked to a slider and
// two buttons on its screen.
class ListBoxTest : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        m_screen = ParseScreen("screen S {\n"
                               "  widget ListBox L { size 100 72 EventToPopulateFrom Fill EventToFireOnSelection Chosen\n"
                               "    EventToSetSelectedStringFrom Pick EventToSetSelectedStringFromNoCallback Quiet\n"
                               "    SliderToUse Bar UpButtonToUse Up DownButtonToUse Down }\n"
                               "  widget Slider Bar { range 0 1 }\n"
                               "  widget Button Up { onaction enter \"event Click\" }\n"
                               "  widget Button Down { }\n"
                               "}");
        // The list names a slider and buttons that stand after it in the block, so the links can
        // be made only when the whole screen has been parsed.
        m_screen->PostInit();
        m_list = static_cast<UIListBox*>(m_screen->GetWidgetByName("L"));
        m_slider = static_cast<UISlider*>(m_screen->GetWidgetByName("Bar"));
        m_chosen = theEventSystem->Register("Chosen", [this](const NamedParams& params) {
            // Tells an event without a "String" from one that reports an empty key.
            std::string key = "<none>";
            params.GetParam("String", &key);
            m_reports.push_back(key);
        });
    }

    void TearDown() override
    {
        // The handler writes into this fixture and must go first. The screen goes next, before the
        // base class takes down what it set up.
        m_chosen.Disconnect();
        m_screen.reset();
        UITest::TearDown();
    }

    // Sends rows with the keys k0, k1 and so on. It goes out by event, so a list on another screen
    // that listens to "Fill" gets the rows too.
    static void Fill(int count)
    {
        UIListBox::StringPairList pairs;
        for (int i = 0; i < count; ++i)
            pairs.emplace_back("k" + std::to_string(i), LocalizedString("Row " + std::to_string(i)));
        NamedParams params;
        params.SetParam("StringPairList", pairs);
        theEventSystem->Fire("Fill", &params);
    }

    // Asks for the row with this key; the event's name decides whether the list reports the
    // selection back.
    static void Pick(const char* eventName, const std::string& key)
    {
        NamedParams params;
        params.SetParam<std::string>("String", key);
        theEventSystem->Fire(eventName, &params);
    }

    std::unique_ptr<UIScreen> m_screen;
    // Both pointers lead into m_screen, which owns the widgets, and are not to be used after it is
    // reset.
    UIListBox* m_list = nullptr;
    UISlider* m_slider = nullptr;
    std::vector<std::string> m_reports;
    EventConnection m_chosen;
};

// The list builds the names of its private events from its own name and its screen's, here L and
// S, so that lists on several screens do not answer each other's controls.
const char* const SLIDER_EVENT = "UIListBoxLOnScreenSOnSliderUpdate";
const char* const DOWN_EVENT = "UIListBoxLOnScreenSOnButtonPressDown";

TEST_F(ListBoxTest, TheScrollBarAndButtonsMoveTheTopRowWithinTheRange)
{
    EXPECT_EQ(m_list->GetVisibleRowCount(), 3);
    // The list adds its event behind the command that the button had. A button without an action,
    // as Down, gets an Enter action and so becomes selectable.
    EXPECT_EQ(m_screen->GetWidgetByName("Up")->GetActions()[0].GetCommand(),
              "event Click; event UIListBoxLOnScreenSOnButtonPressUp");
    EXPECT_EQ(m_screen->GetWidgetByName("Down")->GetActions()[0].GetTrigger(), "Enter");
    EXPECT_TRUE(m_screen->GetWidgetByName("Down")->IsSelectable());
    Fill(5);
    // Filling the list selects the first row and reports it.
    EXPECT_EQ(m_reports, (std::vector<std::string>{"k0"}));
    // Five rows in three slots leave the top rows 0 to 2. The slider's value is multiplied by
    // these 3 places and cut: 0.5 gives 1.5 and so 1, 0.99 gives 2.97 and so 2. A value of 1 gives
    // 3 and is held at 2.
    const std::pair<float, int> cases[] = {{0.0f, 0}, {0.5f, 1}, {0.99f, 2}, {1.0f, 2}, {-0.2f, 0}};
    for (const auto& [value, top] : cases) {
        FireValue(SLIDER_EVENT, value);
        EXPECT_EQ(m_list->GetTopIndex(), top) << value;
    }
    FireValue(SLIDER_EVENT, 1.0f);
    // The top row is already the last one allowed, so Down changes nothing and the slider stays at
    // its end.
    theEventSystem->Fire(DOWN_EVENT, nullptr);
    EXPECT_EQ(m_list->GetTopIndex(), 2);
    EXPECT_EQ(m_slider->GetPosition(), UISlider::NUM_STEPS);
    theEventSystem->Fire("UIListBoxLOnScreenSOnButtonPressUp", nullptr);
    EXPECT_EQ(m_list->GetTopIndex(), 1);
    // The other way round, the slider stands at top row over highest top row: 1 / 2 of 65535 is
    // 32767.5, cut to 32767.
    EXPECT_EQ(m_slider->GetPosition(), 32767);
    // Scrolling moves the view and not the selection, so the report from the filling is still the
    // only one.
    EXPECT_EQ(m_list->GetSelectedIndex(), 0);
    EXPECT_EQ(m_reports.size(), 1u);

    m_list->Update();
    EXPECT_FALSE(m_slider->IsDisabled());
    // Three rows fit the three slots, so Update turns the slider and the buttons off. The events
    // can still arrive, and must not move the top row from 0.
    Fill(3);
    m_list->Update();
    EXPECT_TRUE(m_slider->IsDisabled());
    EXPECT_TRUE(m_screen->GetWidgetByName("Up")->IsDisabled());
    theEventSystem->Fire(DOWN_EVENT, nullptr);
    FireValue(SLIDER_EVENT, 1.0f);
    EXPECT_EQ(m_list->GetTopIndex(), 0);
}

TEST_F(ListBoxTest, KeysSelectTheFirstMatchInAnyCaseAndScrollItIntoTheLastRow)
{
    UIListBox::StringPairList pairs;
    for (const char* key : {"a", "b", "c", "Bob", "BOB", "z"})
        pairs.emplace_back(key, LocalizedString(key));
    NamedParams params;
    params.SetParam("StringPairList", pairs);
    theEventSystem->Fire("Fill", &params);
    m_reports.clear();

    // "Bob" and "BOB" both match, and the first one in the list wins. The report carries the key
    // as the list spells it, not as it was asked for.
    Pick("Pick", "bOb");
    EXPECT_EQ(m_list->GetSelectedIndex(), 3);
    // Row 3 is brought into the last of the three slots, so the top row is 3 - 2 = 1. With 6 rows
    // the highest top row is 3, and 1 / 3 of 65535 is 21845.
    EXPECT_EQ(m_list->GetTopIndex(), 1);
    EXPECT_EQ(m_reports, (std::vector<std::string>{"Bob"}));
    EXPECT_EQ(m_slider->GetPosition(), 21845);
    // Row 0 lies above the view, yet selecting it does not scroll up: the top row stays at 1.
    Pick("Pick", "A");
    EXPECT_EQ(m_list->GetTopIndex(), 1);
    Pick("Pick", "z");
    EXPECT_EQ(m_list->GetTopIndex(), 3);
    EXPECT_EQ(m_list->GetSelectedString(), "z");

    m_reports.clear();
    // An unknown key keeps the selection, but Pick still reports it, so a listener hears the key
    // that really holds.
    Pick("Pick", "nothing");
    EXPECT_EQ(m_reports, (std::vector<std::string>{"z"}));
    // Step 32767 reports just under half: the top row truncates to 1.
    m_slider->SetPercentage(0.5f);
    EXPECT_EQ(m_list->GetTopIndex(), 1);
    // The quiet event adds no report, but it does put the slider back in line with the top row:
    // from step 32767 to the 21845 that stands for row 1.
    Pick("Quiet", "nothing");
    EXPECT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_slider->GetPosition(), 21845);

    // Slots are 80 wide: the strip of text size + 4 on the right is no row.
    const std::pair<Vector2, int> points[] = {
        {Vector2(10, 5), 0}, {Vector2(0, 24), 0}, {Vector2(10, 30), 1}, {Vector2(80, 72), 2},
        {Vector2(81, 5), -1}, {Vector2(10, 73), -1}, {Vector2(-1, 5), -1},
    };
    // The edges belong to the slots, and the line y 24 between the first two counts for the upper
    // one. Past x 80 or y 72, or left of 0, the answer is -1.
    for (const auto& [point, slot] : points)
        EXPECT_EQ(m_list->GetTextPosIsOver(point), slot) << point.x << "," << point.y;
}

TEST_F(ListBoxTest, AnEmptyListIgnoresInputAndNoSlotsStillScroll)
{
    // The slider is off beforehand, so this shows that an Update with no rows does not turn it on.
    m_slider->SetDisabled(true);
    EXPECT_FALSE(m_list->ProcessInputEvent(Press(MouseButtonLeft)));
    m_list->Update();
    EXPECT_TRUE(m_slider->IsDisabled());
    EXPECT_EQ(m_list->GetSelectedString(), "");
    // An empty filling is reported too, with an empty key, so listeners can drop what they held.
    Fill(0);
    EXPECT_EQ(m_reports, (std::vector<std::string>{""}));
    EXPECT_TRUE(m_list->IsSelectable());

    const auto screen = ParseScreen("screen T { widget ListBox Z { size 100 10 EventToPopulateFrom Fill } }");
    UIListBox& none = *static_cast<UIListBox*>(screen->GetWidgetByName("Z"));
    EXPECT_EQ(none.GetVisibleRowCount(), 0);
    // A height of 10 is less than one slot of 24, so no row is visible. With no slots the highest
    // top row equals the row count, and three steps down end at 2.
    Fill(2);
    for (int i = 0; i < 3; ++i)
        none.OnUIButtonPressed(NamedParams(), false);
    EXPECT_EQ(none.GetTopIndex(), 2);
    EXPECT_EQ(none.GetTextPosIsOver(Vector2(1, 1)), -1);
}

// Sizes no screen has give no rows or a bounded count, and selecting any row
// then overflows nothing (the sanitizer build checks the sums).
TEST_F(ListBoxTest, ASizeOutOfAllReasonGivesABoundedRowCount)
{
    const struct
    {
        // Kept as text so that the numbers pass through the layout parser, which has to cope with
        // values that no int can hold.
        const char* size;
        int rows;
    } cases[] = {
        {"100 -2147483648", 0},
        {"100 -100000000000000000000000000000", 0},
        {"100 100000000000000000000000000000", UIListBox::MAXIMUM_VISIBLE_ROWS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const auto screen = ParseScreen(std::string("screen T { widget ListBox Z { size ") + c.size +
                                        " EventToPopulateFrom Fill } }");
        UIListBox& list = *static_cast<UIListBox*>(screen->GetWidgetByName("Z"));
        EXPECT_EQ(list.GetVisibleRowCount(), c.rows);
        Fill(3);
        // Selecting works out a top row from the slot count. The key must be found and the top row
        // stay between 0 and the 3 rows, for no slots as well as for the largest count.
        list.SetSelectedString("k2", false);
        EXPECT_EQ(list.GetSelectedString(), "k2");
        EXPECT_GE(list.GetTopIndex(), 0);
        EXPECT_LE(list.GetTopIndex(), 3);
    }
}

// A scrolling widget on a screen of the UI clock.
class ScrollingTest : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        m_screen = ParseScreen("screen S {\n"
                               "  widget ScrollingWidget Quiet { textVerticalAlignment bottom eventToStartAutoScrollOn Go\n"
                               "    eventToStopAutoScrollOn Halt onaction AutoScrollExit \"done\" }\n"
                               "  widget ScrollingWidget Loud { eventToScrollOn Pos eventToStartAutoScrollOn GoLoud\n"
                               "    onaction AutoScrollExit \"done\" }\n"
                               "}");
        // The two differ in how a position is passed on: Quiet has no scroll event, while Loud
        // names one, which carries its position to listeners and can also set it.
        m_quiet = static_cast<UIScrollingWidget*>(m_screen->GetWidgetByName("Quiet"));
        m_loud = static_cast<UIScrollingWidget*>(m_screen->GetWidgetByName("Loud"));
    }

    void TearDown() override
    {
        m_screen.reset();
        UITest::TearDown();
    }

    // The length of the scroll travels as text under "Params" and not as a number.
    static void Start(const char* eventName, const std::string& seconds)
    {
        NamedParams params;
        params.SetParam<std::string>("Params", seconds);
        theEventSystem->Fire(eventName, &params);
    }

    void Tick(UIScrollingWidget& widget, double seconds)
    {
        // The clock has to move before the update, since the widget takes its step from the UI
        // time that has passed.
        theGameUI->GetUIClock()->AdvanceTime(seconds);
        widget.Update();
    }

    std::unique_ptr<UIScreen> m_screen;
    UIScrollingWidget* m_quiet = nullptr;
    UIScrollingWidget* m_loud = nullptr;
};

TEST_F(ScrollingTest, AnAutoScrollRunsFromTheCurrentPositionAndExitsOnce)
{
    // The block asks for bottom, but a scrolling widget keeps its text at the top.
    EXPECT_EQ(m_quiet->GetTextVerticalAlignment(), VALIGN_TOP);
    FiredCommands fired;
    Start("Go", "10");
    for (int i = 0; i < 5; ++i)
        Tick(*m_quiet, 1.0);
    EXPECT_EQ(m_quiet->GetScrollPos(), 0.5f);
    EXPECT_TRUE(fired.commands.empty());
    for (int i = 0; i < 5; ++i)
        Tick(*m_quiet, 1.0);
    EXPECT_EQ(m_quiet->GetScrollPos(), 1.0f);
    EXPECT_FALSE(m_quiet->IsAutoScrolling());
    // One tick past the end shows that the exit action runs once and not again with every later
    // update.
    Tick(*m_quiet, 1.0);
    EXPECT_EQ(fired.commands, (std::vector<std::string>{"done"}));

    // The rate is one full travel in 10 seconds wherever the scroll starts, so from 0.5 it needs 5
    // seconds, not 10.
    m_quiet->SetScrollPos(0.5f, false);
    Start("Go", "10");
    for (int i = 0; i < 5; ++i)
        Tick(*m_quiet, 1.0);
    EXPECT_EQ(fired.commands.size(), 2u);

    // Disabling ends a scroll without the exit; the stop request leaves
    // the position.
    m_quiet->SetScrollPos(0.0f, false);
    Start("Go", "10");
    Tick(*m_quiet, 2.0);
    m_quiet->SetDisabled(true);
    // The 20 seconds spent disabled neither move the text nor are made up for later, and enabling
    // the widget does not take the scroll up again: it stays at the 0.2 reached before.
    Tick(*m_quiet, 20.0);
    m_quiet->SetDisabled(false);
    Tick(*m_quiet, 1.0);
    EXPECT_FALSE(m_quiet->IsAutoScrolling());
    EXPECT_EQ(m_quiet->GetScrollPos(), 0.2f);
    // A new start goes on from 0.2 and reaches 0.3 after one second. The halt then keeps that
    // place and, like disabling, runs no exit.
    Start("Go", "10");
    Tick(*m_quiet, 1.0);
    theEventSystem->Fire("Halt", nullptr);
    Tick(*m_quiet, 1.0);
    EXPECT_EQ(m_quiet->GetScrollPos(), 0.3f);
    EXPECT_EQ(fired.commands.size(), 2u);
}

TEST_F(ScrollingTest, TheScrollEventCarriesTheUnclampedFractionAndAZeroScrollEndsAtOnce)
{
    FiredCommands fired;
    Values positions("Pos");
    Start("GoLoud", "1");
    // Two ticks of 0.75 in a scroll of one second give 0.75 and 1.5. The overshoot is passed on as
    // it is, so listeners must be ready for more than 1.
    Tick(*m_loud, 0.75);
    Tick(*m_loud, 0.75);
    EXPECT_EQ(positions.values, (std::vector<float>{0.75f, 1.5f}));
    EXPECT_EQ(m_loud->GetScrollPos(), 1.5f);
    EXPECT_EQ(fired.commands.size(), 1u);

    NamedParams both;
    both.SetParam<std::string>("Params", "0.25");
    theEventSystem->Fire("Pos", &both);
    EXPECT_EQ(m_loud->GetScrollPos(), 0.25f);
    // The position may come as text in "Params" or as a float in "Value", and the float wins when
    // both are there.
    both.SetParam<float>("Value", 0.75f);
    theEventSystem->Fire("Pos", &both);
    EXPECT_EQ(m_loud->GetScrollPos(), 0.75f);
    // The flag in the event describes the sender's scroll; receiving it must not start one here.
    both.SetParam<bool>("IsAutoScrolling", true);
    theEventSystem->Fire("Pos", &both);
    EXPECT_FALSE(m_loud->IsAutoScrolling());

    // No length would divide by zero: the scroll waits for the clock to
    // move, then ends at 1 with its exit.
    positions.values.clear();
    Start("GoLoud", "0");
    Tick(*m_loud, 0.0);
    EXPECT_TRUE(m_loud->IsAutoScrolling());
    Tick(*m_loud, 0.1);
    EXPECT_EQ(positions.values, (std::vector<float>{1.0f}));
    EXPECT_FALSE(m_loud->IsAutoScrolling());
    EXPECT_EQ(fired.commands.size(), 2u);
}

// Effects of the test kind from the fixture files, on a screen of the UI,
// with the application clock running.
class EmitterTest : public WidgetTest
{
protected:
    // The component kind has to be registered and the file tree added before the effects are
    // loaded, since the fixture files use that kind and are read from that tree.
    void SetUp() override
    {
        WidgetTest::SetUp();
        EffectDefinition::RegisterComponentKind("TestSpark", [](EffectDefinition& owner, ParseFile& file) {
            return new EffectTestSupport::TestSparkDefinition(owner, file);
        });
        EffectTestSupport::g_recordSparkCalls = false;
        theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", QUIL_TEST_DATA_DIR, false));
        theEffectSystem.DoCreate();
        theEffectSystem->ThreadedLoadAfterStartup();
    }

    void TearDown() override
    {
        // The screens go first, while the effect system that their emitters' effects come from is
        // still there.
        theGameUI->DeleteScreens();
        theEffectSystem->Shutdown();
        theEffectSystem.DoDestroy();
        WidgetTest::TearDown();
    }
};

// The rate multiplier scales the emitter's time: at 0 a stopped effect
// stays where it is, at 1 it ends as it does without one.
TEST_F(EmitterTest, ARateMultiplierOfZeroFreezesTheEffects)
{
    // The layout goes through the file that BuildUIScreens reads, so the emitters belong to a
    // screen of the game UI and not to a loose one.
    m_data.Write("UIScreenLayout.txt", "screen Fx {\n"
                                       "  widget EffectEmitter Frozen { EffectName Sparkle EffectRateMultiplier 0\n"
                                       "    StartOn EventToStopEffectsOn Stop }\n"
                                       "  widget EffectEmitter Plain { EffectName Sparkle EffectRateMultiplier 1.0\n"
                                       "    StartOn EventToStopEffectsOn Stop }\n"
                                       "}");
    theGameUI->BuildUIScreens();
    UIScreen& screen = *theGameUI->GetScreenForName("Fx");
    UIEffectEmitter& frozen = *static_cast<UIEffectEmitter*>(screen.GetWidgetByName("Frozen"));
    UIEffectEmitter& plain = *static_cast<UIEffectEmitter*>(screen.GetWidgetByName("Plain"));
    theEventSystem->Fire("Stop", nullptr);
    // Six frames of 0.05 make 0.3 seconds, enough for a stopped Sparkle to end at full rate. The
    // frozen one gets 0 seconds in each, so its effect never reaches its end.
    for (int frame = 0; frame < 6; ++frame) {
        theTimeSystem->GetApplicationClock()->AdvanceTime(0.05);
        frozen.Update();
        plain.Update();
    }
    EXPECT_EQ(frozen.GetEmitter().GetEffectCount(), 1u);
    EXPECT_EQ(plain.GetEmitter().GetEffectCount(), 0u);
}

// StartOn takes effect where it stands in the block: Early has no effect name yet at that point
// and starts nothing, while E starts one effect, even though its screen is not shown.
TEST_F(EmitterTest, StartsNeedAVisibleScreenAndStopAndKillEndEveryEffect)
{
    m_data.Write("UIScreenLayout.txt", "screen Fx {\n"
                                       "  widget EffectEmitter Early { StartOn EffectName Sparkle }\n"
                                       "  widget effectemitter E { mins 5 6 EffectName Sparkle StartOn\n"
                                       "    EventToStartEffectsOn Go EventToStopEffectsOn Stop EventToKillEffectsOn Kill }\n"
                                       "}");
    theGameUI->BuildUIScreens();
    UIScreen& screen = *theGameUI->GetScreenForName("Fx");
    const UIEffectEmitter& early = *static_cast<UIEffectEmitter*>(screen.GetWidgetByName("Early"));
    UIEffectEmitter& emitter = *static_cast<UIEffectEmitter*>(screen.GetWidgetByName("E"));
    EXPECT_EQ(early.GetEmitter().GetEffectCount(), 0u);
    EXPECT_EQ(emitter.GetEmitter().GetEffectCount(), 1u);
    EXPECT_FALSE(emitter.ShouldDrawBackgroundColorIfNoTexture());

    // The start event, unlike StartOn, is ignored until the screen is shown. After the dialog is
    // pushed, each firing adds another effect, so 1 becomes 3.
    theEventSystem->Fire("Go", nullptr);
    EXPECT_EQ(emitter.GetEmitter().GetEffectCount(), 1u);
    theGameUI->PushDialog("Fx");
    theEventSystem->Fire("Go", nullptr);
    theEventSystem->Fire("Go", nullptr);
    EXPECT_EQ(emitter.GetEmitter().GetEffectCount(), 3u);
    // Update is what carries the widget's place over to the emitter.
    emitter.Update();
    EXPECT_EQ(emitter.GetEmitter().GetPosition(), Vector2(5, 6));

    // Stopping lets the effects run out, which takes a moment on the clock and an update. Killing
    // empties the emitter at once, with neither.
    theEventSystem->Fire("Stop", nullptr);
    theTimeSystem->GetApplicationClock()->AdvanceTime(0.05);
    emitter.Update();
    EXPECT_EQ(emitter.GetEmitter().GetEffectCount(), 0u);
    theEventSystem->Fire("Go", nullptr);
    theEventSystem->Fire("Go", nullptr);
    theEventSystem->Fire("Kill", nullptr);
    EXPECT_EQ(emitter.GetEmitter().GetEffectCount(), 0u);
}
}

namespace
{
// Every scissor box, the reset after drawing included.
class ScissorRecorder : public RecordingRenderer
{
public:
    // Passes the call on to the base after noting it, so the ordinary recording goes on as before.
    void PlatformSetScissor(const IntVector2& position, const IntVector2& size) override
    {
        scissors.emplace_back(position, size);
        RecordingRenderer::PlatformSetScissor(position, size);
    }

    std::vector<std::pair<IntVector2, IntVector2>> scissors;
};

using WidgetDrawTest = WidgetTest;

// An accurate slider's thumb centre travels the whole widget, half the
// thumb overhanging each end; a standard one keeps the thumb inside.
TEST_F(WidgetDrawTest, AnAccurateSlidersThumbCentreTravelsTheWholeWidget)
{
    WriteTexture("ui/thumb", 20, 10);
    LoadStyles("WidgetStyle Bar { Normal { Thumb texture ui/thumb } }");
    const auto screen = ParseScreen("screen S { widget Slider A { mins 100 50 size 200 30 style \"Bar\" "
                                    "sliderType ACCURATE }\n"
                                    "  widget Slider S { mins 100 50 size 200 30 style \"Bar\" sliderType other } }");
    const struct
    {
        const char* name;
        float start;  // the thumb's left edge at the lowest step
        float travel; // how far its centre goes over the steps
    } sliders[] = {{"A", 90.0f, 200.0f}, {"S", 100.0f, 180.0f}};
    // The thumb is 20 wide, so the accurate one starts half a thumb before the widget, at 100 - 10
    // = 90, and travels the full 200. The standard one starts at 100 and travels 200 - 20 = 180.
    // The unknown word "other" gives the standard type.
    for (const auto& row : sliders) {
        SCOPED_TRACE(row.name);
        UISlider& slider = *static_cast<UISlider*>(screen->GetWidgetByName(row.name));
        for (const float fraction : {0.0f, 0.5f, 1.0f}) {
            slider.SetPercentage(fraction);
            const AABB2 thumb = slider.GetThumbBounds();
            // The slider's own fraction is used because 0.5 is cut to step 32767, a little less
            // than half.
            EXPECT_FLOAT_EQ(thumb.mins.x, row.start + slider.GetFraction() * row.travel) << fraction;
            EXPECT_FLOAT_EQ(thumb.maxs.x - thumb.mins.x, 20.0f);
            // Across its travel the thumb is centred: 50 + (30 - 10) / 2 = 60.
            EXPECT_EQ(thumb.mins.y, 60.0f);
        }
    }
}

// The selection background reaches past each row by the list's image
// padding on every side; without padding it covers the row exactly.
TEST_F(WidgetDrawTest, AListBoxsRowBackgroundsReachPastTheRowsByTheImagePadding)
{
    AddEngineFont();  // for the rows' texts
    theFontSystem.Startup();
    WriteTexture("ui/row", 16, 16);
    LoadStyles("WidgetStyle Rows { Normal { ListboxSelectionBackground texture ui/row }\n"
               "  Selected { ListboxSelectionBackground texture ui/row } }");
    const auto screen = ParseScreen("screen S { widget ListBox P { mins 100 50 size 120 48 style \"Rows\" "
                                    "ImagePadding 6 3 EventToPopulateFrom Fill }\n"
                                    "  widget ListBox N { mins 100 50 size 120 48 style \"Rows\" "
                                    "EventToPopulateFrom Fill } }");
    UIListBox::StringPairList pairs = {{"a", LocalizedString(std::string("One"))},
                                       {"b", LocalizedString(std::string("Two"))}};
    NamedParams params;
    params.SetParam("StringPairList", pairs);
    // Both lists listen to the same event, so one firing gives them the same rows.
    theEventSystem->Fire("Fill", &params);
    // Each list's row backgrounds, top row first.
    const auto rowsOf = [&screen](const char* name) {
        const UIListBox& box = *static_cast<UIListBox*>(screen->GetWidgetByName(name));
        RecordingScope scope;
        box.Draw(UI_WIDGET_STATE_NORMAL);
        std::vector<RecordingRenderer::Rect> rows;
        // The row texture is 16 wide, which picks the backgrounds out from whatever else the list
        // draws.
        for (const RecordingRenderer::Rect& rect : scope.renderer.rects)
            if (rect.texture && rect.texture->GetWidth() == 16)
                rows.push_back(rect);
        return rows;
    };
    const std::vector<RecordingRenderer::Rect> plain = rowsOf("N");
    const std::vector<RecordingRenderer::Rect> padded = rowsOf("P");
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_EQ(padded.size(), 2u);
    EXPECT_EQ(plain[0].mins, Vector2(100, 50));
    EXPECT_EQ(plain[1].mins, Vector2(100, plain[0].maxs.y));
    for (int slot = 0; slot < 2; ++slot) {
        EXPECT_EQ(plain[slot].maxs.x, 220.0f) << slot;
        // Padding of 6 and 3 moves the first row's corner from (100, 50) to (94, 47), and the far
        // corner out by as much. The backgrounds of neighbouring rows therefore overlap by 6
        // pixels.
        EXPECT_EQ(padded[slot].mins, plain[slot].mins - Vector2(6, 3)) << slot;
        EXPECT_EQ(padded[slot].maxs, plain[slot].maxs + Vector2(6, 3)) << slot;
    }
}

TEST_F(WidgetDrawTest, ASliderDrawsItsFillUpToTheThumbAndLightsOnlyOverTheThumb)
{
    WriteTexture("ui/thumb", 20, 10);
    WriteTexture("ui/fill", 64, 8);
    LoadStyles("WidgetStyle Bar { Normal { FilledArea texture ui/fill Thumb texture ui/thumb } }");
    const auto screen = ParseScreen("screen S { widget Slider B { mins 100 50 size 200 30 style \"Bar\" } }");
    UISlider& slider = *static_cast<UISlider*>(screen->GetWidgetByName("B"));
    const AABB2 first = slider.GetThumbBounds();
    EXPECT_EQ(first.mins, Vector2(100, 60));
    EXPECT_EQ(first.maxs, Vector2(120, 70));
    slider.SetPercentage(1.0f);
    EXPECT_EQ(slider.GetThumbBounds().maxs.x, 300.0f);
    slider.SetPercentage(0.5f);

    RecordingScope scope;
    slider.Draw(UI_WIDGET_STATE_HIGHLIGHTED);
    ASSERT_EQ(scope.renderer.rects.size(), 2u);
    const RecordingRenderer::Rect& fill = scope.renderer.rects[0];
    EXPECT_EQ(fill.mins, Vector2(100, 50));
    // The fill ends under the middle of the thumb: half a thumb, 10, past the widget's left edge,
    // plus the fraction of the 180 pixel travel. Its texture is cut at the same fraction rather
    // than squeezed.
    EXPECT_FLOAT_EQ(fill.maxs.x, 110.0f + slider.GetFraction() * 180.0f);
    EXPECT_EQ(fill.maxs.y, 80.0f);
    EXPECT_EQ(fill.texCoordMaxs, Vector2(slider.GetFraction(), 1.0f));
    EXPECT_EQ(scope.renderer.rects[1].texture->GetWidth(), 20);
    // The pointer is over no thumb, so the look stays Normal.
    EXPECT_EQ(slider.GetStyleInstance()->GetWidgetState(), UI_WIDGET_STATE_NORMAL);

    // A disabled slider draws neither fill nor thumb.
    slider.SetDisabled(true);
    scope.renderer.rects.clear();
    slider.Draw(UI_WIDGET_STATE_NORMAL);
    EXPECT_TRUE(scope.renderer.rects.empty());
}

TEST_F(WidgetDrawTest, ScrollingTextIsClippedToItsBoxInWholePixels)
{
    LoadStyles("WidgetStyle Unit { Normal { Font \"Unit\" TextSize 16 } }");
    const auto screen = ParseScreen("screen S {\n"
                                    "  widget ScrollingWidget Tall { mins 10.4 20.6 size 100.2 50 style \"Unit\" wordWrap\n"
                                    "    text \"c c c c c c c c c c c c c c c c c c c c\" }\n"
                                    "  widget ScrollingWidget Short { mins 10 20 size 100 50 style \"Unit\" text \"cc\" }\n"
                                    "}");
    UIScrollingWidget& tall = *static_cast<UIScrollingWidget*>(screen->GetWidgetByName("Tall"));
    UIScrollingWidget& fitting = *static_cast<UIScrollingWidget*>(screen->GetWidgetByName("Short"));
    ScissorRecorder renderer;
    PlatformRenderer* own = theRenderer.operator->();
    // The recorder stays in for both draws and is taken out before the checks, so a failed
    // assertion that leaves the test early cannot leave a dead renderer installed.
    RendererHolder::Install(theRenderer, &renderer);
    tall.SetScrollPos(1.0f, false);
    tall.DrawBody(UI_WIDGET_STATE_NORMAL);
    fitting.SetScrollPos(1.0f, false);
    fitting.DrawBody(UI_WIDGET_STATE_NORMAL);
    RendererHolder::Install(theRenderer, own);

    // Each draw sets its box and then resets it, so entries 0 and 2 are the boxes and 1 and 3 the
    // resets.
    ASSERT_EQ(renderer.scissors.size(), 4u);
    // The corner (10.4, 20.6) goes to the nearest pixel, (10, 21). A width of 101 from x 10 takes
    // in the right edge at 110.6, which 100 would cut off.
    EXPECT_EQ(renderer.scissors[0].first, IntVector2(10, 21));
    EXPECT_EQ(renderer.scissors[0].second, IntVector2(101, 50));
    EXPECT_EQ(renderer.scissors[1].first, IntVector2(0, 0));
    EXPECT_EQ(renderer.scissors[2].first, IntVector2(10, 20));
    EXPECT_EQ(renderer.scissors[2].second, IntVector2(100, 50));
}
}

namespace
{
// A pointer the test moves, behind the input system's holder.
class PointerTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // The fixture hands the device to the system and keeps the pointer just to move the mouse;
        // it does not delete it.
        m_device = new InputTestSupport::ScriptedDevice;
        m_system.Add(m_device);
        m_device->SetInputChannelSupportFor(MouseX);
        m_device->SetInputChannelSupportFor(MouseY);
        // Puts the fixture's system behind theInputSystem, which the widgets ask for the pointer.
        // The channels are declared before this, so they are there when startup completes.
        InputTestSupport::InputHolderAccess::Install(&m_system);
        theInputSystem.StartupComplete();
        ASSERT_TRUE(theInputSystem.IsReady());
    }

    void TearDown() override
    {
        // The system is a member of the fixture and dies with it, so the holder must let go of it
        // first.
        InputTestSupport::InputHolderAccess::Install(nullptr);
        WidgetTest::TearDown();
    }

    void PointAt(int x, int y)
    {
        m_device->SetInputChannelValue(MouseX, x);
        m_device->SetInputChannelValue(MouseY, y);
    }

    InputTestSupport::TestInputSystem m_system;
    InputTestSupport::ScriptedDevice* m_device = nullptr;
};

TEST_F(PointerTest, AStandardSliderDragsWithinItsThumbLengthOnlyWhileFocused)
{
    WriteTexture("ui/thumb", 20, 10);
    LoadStyles("WidgetStyle Bar { Normal { Thumb texture ui/thumb } }");
    const auto screen = ParseScreen("screen S { widget Slider B { mins 100 50 size 200 30 style \"Bar\" "
                                    "eventOnChange Moved } }");
    UISlider& slider = *static_cast<UISlider*>(screen->GetWidgetByName("B"));
    slider.Update();
    Values moved("Moved");
    slider.SetPercentage(0.5f);
    PointAt(110, 60);
    // The pointer is measured against the travel of the thumb's centre, x 110 to 290. A press at
    // 110 therefore jumps from the middle to step 0 and starts a drag, even without focus.
    EXPECT_TRUE(slider.ProcessInputEvent(Press(MouseButtonLeft)));
    EXPECT_EQ(slider.GetPosition(), 0);
    EXPECT_TRUE(slider.IsDragging());
    PointAt(290, 60);
    // Without focus the drag goes on but does not follow the pointer, so the position stays at 0.
    slider.Update();
    EXPECT_EQ(slider.GetPosition(), 0);
    slider.SetFocus(true);
    // One pixel past the end of the travel: (291 - 110) / 180 is a little over 1 and is held at
    // the last step.
    PointAt(291, 61);
    slider.Update();
    EXPECT_EQ(slider.GetPosition(), UISlider::NUM_STEPS);
    EXPECT_TRUE(slider.ProcessInputEvent(InputEvent(InputEvent::RELEASED, MouseButtonLeft, 0)));
    PointAt(200, 60);
    slider.Update();
    EXPECT_EQ(slider.GetPosition(), UISlider::NUM_STEPS);
    // Three changes, three reports: the call above with 32767 steps, the jump to 0, and the drag
    // to the end. The release and the move after it add none.
    EXPECT_EQ(moved.values, (std::vector<float>{50.0f * 65534 / 65535, 0.0f, 100.0f}));
    // One pixel left of the widget, so the press is not taken.
    PointAt(99, 60);
    EXPECT_FALSE(slider.ProcessInputEvent(Press(MouseButtonLeft)));
}

// The pointer moves and the button is let go in one poll, before the
// slider's update: the drag ends where the pointer was let go.
TEST_F(PointerTest, ADragLetGoOnTheMoveEndsWhereThePointerIs)
{
    const auto screen = ParseScreen("screen S { widget Slider B { mins 100 50 size 200 30 sliderType Accurate } }");
    UISlider& slider = *static_cast<UISlider*>(screen->GetWidgetByName("B"));
    slider.SetFocus(true);
    PointAt(150, 60);
    EXPECT_TRUE(slider.ProcessInputEvent(Press(MouseButtonLeft)));
    // Without a style there is no thumb to allow for, and the accurate type measures over the
    // whole widget: (150 - 100) / 200 is a quarter.
    EXPECT_EQ(slider.GetPosition(), UISlider::NUM_STEPS / 4);
    PointAt(250, 60);
    // No Update comes between the move and the release, so the release itself must read the
    // pointer: (250 - 100) / 200 is three quarters.
    EXPECT_TRUE(slider.ProcessInputEvent(InputEvent(InputEvent::RELEASED, MouseButtonLeft, 0)));
    EXPECT_FALSE(slider.IsDragging());
    EXPECT_EQ(slider.GetPosition(), UISlider::NUM_STEPS * 3 / 4);
}

TEST_F(PointerTest, AReleaseOverARowSelectsItAndTheSelectedRowUnderThePointerLights)
{
    WriteTexture("ui/row", 8, 8);
    LoadStyles("WidgetStyle Rows { Normal { Font \"Unit\" TextSize 16 }\n"
               "  Selected : Normal { ListboxSelectionBackground texture ui/row } }");
    const auto screen = ParseScreen("screen S { widget ListBox L { size 100 72 style \"Rows\" EventToPopulateFrom Fill "
                                    "EventToFireOnSelection Chosen } }");
    UIListBox& list = *static_cast<UIListBox*>(screen->GetWidgetByName("L"));
    UIListBox::StringPairList pairs = {{"a", LocalizedString("A")}, {"b", LocalizedString("B")}};
    // Filled before the listener is registered, so the report of the first row does not show up
    // among those counted below.
    list.SetStringPairList(pairs);
    std::vector<std::string> reports;
    EventConnection chosen = theEventSystem->Register("Chosen", [&reports](const NamedParams& params) {
        std::string key;
        params.GetParam("String", &key);
        reports.push_back(key);
    });
    // With slots of 24, y 30 lies in the second one, the row "b".
    PointAt(10, 30);
    EXPECT_FALSE(list.ProcessInputEvent(Press(MouseButtonLeft)));
    // The release selects but is not reported as handled, so the screen still gets it. A second
    // release on the selected row reports it again, hence two "b".
    EXPECT_FALSE(list.ProcessInputEvent(InputEvent(InputEvent::RELEASED, MouseButtonLeft, 0)));
    EXPECT_FALSE(list.ProcessInputEvent(InputEvent(InputEvent::RELEASED, MouseButtonLeft, 0)));
    // The third slot has no row, and x 90 lies in the strip to the right of the slots, which end
    // at 80. Neither release selects or reports anything.
    PointAt(10, 60);
    list.ProcessInputEvent(InputEvent(InputEvent::RELEASED, MouseButtonLeft, 0));
    PointAt(90, 30);
    list.ProcessInputEvent(InputEvent(InputEvent::RELEASED, MouseButtonLeft, 0));
    EXPECT_EQ(reports, (std::vector<std::string>{"b", "b"}));
    chosen.Disconnect();

    // The selected second row is the last drawn: under the pointer it is
    // lit, or pressed while the button is held, and never shows as selected.
    const auto lastRowState = [&list]() {
        RecordingScope scope;
        // The list sets one shared style instance for each row in turn, so after the draw it still
        // holds the state of the last row.
        list.Draw(UI_WIDGET_STATE_NORMAL);
        return list.GetStyleInstance()->GetWidgetState();
    };
    PointAt(10, 30);
    EXPECT_EQ(lastRowState(), UI_WIDGET_STATE_HIGHLIGHTED);
    list.ProcessInputEvent(Press(MouseButtonLeft));
    EXPECT_EQ(lastRowState(), UI_WIDGET_STATE_DEPRESSED);
    // The pointer is now over the first row, so the second one shows its selected look again.
    PointAt(10, 5);
    EXPECT_EQ(lastRowState(), UI_WIDGET_STATE_SELECTED);
}
}
