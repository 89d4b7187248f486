/*
 * Checks how actions, each a trigger with a command, are read from layout text, run and saved, and
 * which values a widget's block sets. Screens are parsed from short texts, and the commands they
 * run are collected by FiredCommands instead of being judged by their effect. The drawing test
 * puts a recording renderer in place of the global one for one call and then inspects what was
 * drawn. Widgets keep the values of their block beside the current ones, and saving and resetting
 * both go back to the former.
 */
#include "tests/ui/UITestSupport.h"

#include "files/ParseBuffer.h"
#include "input/InputEvent.h"
#include "ui/UIAction.h"
#include "ui/UIWidget.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace UITestSupport;

namespace
{
using ListenerTest = UITest;

// On a screen a second action for the same trigger is ignored. A widget's block treats the same
// input differently and joins the two commands, as the block test further down shows.
TEST_F(ListenerTest, TheFirstActionOfATriggerRunsInAnyCaseAndAnEmptyCommandStillFires)
{
    const auto screen = ParseScreen("screen S {\n"
                                    "  onaction Enter \"first\"\n"
                                    "  onaction enter \"second\"\n"
                                    "  onaction draw \"\"\n"
                                    "}");
    FiredCommands fired;
    EXPECT_TRUE(screen->ExecuteActionIfPresent("ENTER"));
    // The result tells whether an action was found, not whether its command has any text, so the
    // empty command counts as run.
    EXPECT_TRUE(screen->ExecuteActionIfPresent("draw"));
    EXPECT_FALSE(screen->ExecuteActionIfPresent("escape"));
    EXPECT_EQ(fired.commands, (std::vector<std::string>{"first", ""}));
}

TEST(UIActionTest, ASavedActionReadsBackTheSameQuotesIncluded)
{
    // The hard cases are quotes inside the command, a command that is a single quote and an empty
    // one, since the saved form is itself enclosed in quotes.
    for (const std::string command : {"GotoScreen MainMenu", "event Say \"hi\"", "\"", ""}) {
        std::ostringstream saved;
        UIAction("enter", command).SaveToTextStream(saved, 2);
        // Searching backward from position 0 can match at the very start alone, so this tests for
        // a prefix: two tabs for an indent of 2.
        ASSERT_EQ(saved.str().rfind("\t\tonaction enter \"", 0), 0u) << saved.str();
        ParseBuffer buffer(saved.str(), "saved", ParseBuffer::REPORT_EXCEPTION);
        // The keyword is consumed here because the constructor reads from the trigger onward.
        EXPECT_EQ(buffer.ParseWord(), "onaction");
        const UIAction read(buffer);
        EXPECT_EQ(read.GetTrigger(), "enter");
        EXPECT_EQ(read.GetCommand(), command) << saved.str();
    }
}

TEST_F(ListenerTest, ACommandThatRebuildsTheUIMayDeleteTheWidgetThatRanIt)
{
    m_data.Write("UIScreenLayout.txt", "screen Menu { widget Button Again { onaction enter \"rebuild\" } }");
    theGameUI->BuildUIScreens();
    // Any command now rebuilds the UI, so the screen holding the button is replaced while the
    // button is still running its action.
    EventConnection rebuild = theEventSystem->Register(
        "WidgetExecuteCommand", [](const NamedParams&) { theGameUI->BuildUIScreens(); });
    UIWidget* widget = theGameUI->GetScreenForName("Menu")->GetWidgetByName("Again");

    EXPECT_TRUE(widget->ExecuteActionIfPresent("enter"));
    // Looks the screen up afresh; the widget pointer from before the rebuild is not used again.
    ASSERT_NE(theGameUI->GetScreenForName("Menu"), nullptr);
    rebuild.Disconnect();
}

TEST_F(ListenerTest, ButtonsAndLabelsComeFromTheFactoryAndOnlyButtonsTakeInput)
{
    // The type is written in lower case on purpose: the factory finds it anyway and the widget
    // reports its proper spelling.
    const auto screen = ParseScreen("screen S {\n"
                                    "  widget button B { onaction enter \"pressed B\" }\n"
                                    "  widget Label L { onaction enter \"pressed L\" }\n"
                                    "  widget Button Bare { }\n"
                                    "}");
    const UIWidget& button = *screen->GetWidgetByName("B");
    const UIWidget& label = *screen->GetWidgetByName("L");
    EXPECT_EQ(button.GetWidgetTypeString(), "Button");
    EXPECT_EQ(label.GetWidgetTypeString(), "Label");
    EXPECT_TRUE(button.IsSelectable());
    EXPECT_FALSE(label.IsSelectable());
    // Being a button is not enough, as Bare has no action to run; nor is having an action, as the
    // label shows.
    EXPECT_FALSE(screen->GetWidgetByName("Bare")->IsSelectable());

    FiredCommands fired;
    for (UIWidget* widget : {screen->GetWidgetByName("B"), screen->GetWidgetByName("L")}) {
        // Each widget gets three events. The press of code 5 is not taken, and the button runs its
        // command for two of them in all; the label runs none.
        EXPECT_FALSE(widget->ProcessInputEvent(InputEvent(InputEvent::PRESSED, 5, 0)));
        widget->ProcessInputEvent(InputEvent(InputEvent::RELEASED, 5, 0));
        widget->ProcessInputEvent(InputEvent(InputEvent::PRESSED, 41, 0));
    }
    EXPECT_EQ(fired.commands, (std::vector<std::string>{"pressed B", "pressed B"}));
}

TEST_F(ListenerTest, WithoutTextureAButtonFillsItsBoxAndALabelDoesNot)
{
    RecordingRenderer renderer;
    RendererHolder::Install(theRenderer, &renderer);
    const auto screen = ParseScreen("screen S {\n"
                                    "  widget Button B { mins 10 20 size 30 40 color 255 0 0 255 }\n"
                                    "  widget Label L { mins 0 0 size 5 5 color 0 255 0 255 }\n"
                                    "  widget Button Hidden { size 5 5 color 0 0 255 255 hidden }\n"
                                    "  widget Button Top { size 1 1 color 9 9 9 255 blendMode add }\n"
                                    "}");
    screen->Draw(false);
    // The renderer is a local object, so the global holder must let go of it before the test ends.
    RendererHolder::Install(theRenderer, nullptr);

    // The label and the hidden button leave no fill, so the second entry is Top's. B's far corner
    // is its mins plus its size: 10 + 30 and 20 + 40.
    ASSERT_EQ(renderer.fills.size(), 2u);
    EXPECT_EQ(renderer.fills[0].mins, Vector2(10, 20));
    EXPECT_EQ(renderer.fills[0].maxs, Vector2(40, 60));
    EXPECT_EQ(renderer.fills[0].colour, Rgba(255, 0, 0, 255));
    EXPECT_EQ(renderer.fills[1].colour, Rgba(9, 9, 9, 255));
    // Three blend settings come with two fills; the last is the additive one that Top asks for.
    ASSERT_EQ(renderer.blends.size(), 3u);
    EXPECT_EQ(renderer.blends[0], std::make_pair(BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA));
    EXPECT_EQ(renderer.blends[2], std::make_pair(BLEND_SRC_ALPHA, BLEND_ONE));
}
}

namespace
{
using WidgetBlockTest = UITest;

TEST_F(WidgetBlockTest, ABlockSetsTheBaseFieldsAndSavesTheDefinedOnes)
{
    const auto screen = ParseScreen("screen S {\n"
                                    "  widget Button Ok { mins 10 20 size 1 0 COLOR 1 2 3 4 textAlignment right\n"
                                    "    onaction ENTER \"event A\" onaction enter \"event B\" onaction hide \"gone\" }\n"
                                    "  widget Label Flat { size 0 0 textVerticalAlignment center hidden }\n"
                                    "}");
    UIWidget& ok = *screen->GetWidgetByName("Ok");
    EXPECT_EQ(ok.GetMinsDefault(), Vector2(10, 20));
    // Ok names no vertical alignment and is centred. Flat asks for the centre, but with a size of
    // 0 by 0 it stays at the top.
    EXPECT_EQ(ok.GetTextVerticalAlignment(), VALIGN_CENTER);
    EXPECT_EQ(screen->GetWidgetByName("Flat")->GetTextVerticalAlignment(), VALIGN_TOP);
    ASSERT_EQ(ok.GetActions().size(), 2u);
    // ENTER and enter are one trigger, so their commands are joined with a semicolon in the order
    // of the text, leaving two actions out of three.
    EXPECT_EQ(ok.GetActions()[0].GetCommand(), "event A; event B");

    // Changes the current values alone, so the saved text can show that it is written from the
    // block's values.
    ok.SetMins(Vector2(5, 5));
    ok.SetColor(Rgba(9, 9, 9, 9));
    ok.SetFontSizeScale(2.0f);
    std::ostringstream saved;
    ok.SaveParametersToTextStream(saved, 1);
    // The trigger keeps the spelling it had first. The font scale is missing because the block
    // never set it, though it is 2 at the moment.
    EXPECT_EQ(saved.str(), "\tonaction ENTER \"event A; event B\"\n"
                           "\tonaction hide \"gone\"\n"
                           "\n"
                           "\tmins 10, 20\n"
                           "\tsize 1, 0\n"
                           "\tcolor 1,2,3,4\n"
                           "\ttextAlignment right\n");
    ok.ResetToDefaults();
    EXPECT_EQ(ok.GetMins(), Vector2(10, 20));
    EXPECT_EQ(ok.GetColor(), Rgba(1, 2, 3, 4));
    EXPECT_EQ(ok.GetFontSizeScale(), 1.0f);

    FiredCommands fired;
    ok.Hide(true);
    // Hiding a widget that is already hidden runs the hide action again, hence two entries.
    ok.Hide(true);
    EXPECT_TRUE(ok.IsHidden());
    EXPECT_FALSE(ok.IsSelectable());
    EXPECT_EQ(fired.commands, (std::vector<std::string>{"gone", "gone"}));
}
}
