/*
 * Parses small screens from layout text and checks what a widget makes of its block: look,
 * actions, event hooks, hit test, text size, drawing and animation. Textures and styles are
 * written first because the block names them; then ParseScreen builds the screen, events go in
 * through theEventSystem, and the widget is read back. Drawing is checked by putting a recording
 * renderer behind theRenderer and comparing the calls it collected. FiredCommands gathers the
 * commands that actions run, so it has to exist before the event is fired. Widget references point
 * into the parsed screen and are good only while it lives.
 */
#include "tests/ui/UITestSupport.h"

#include "animation/AnimInstance.h"
#include "files/LocalizedStringTable.h"
#include "input/InputEvent.h"
#include "ui/UIWidget.h"

#include <gtest/gtest.h>

using namespace UITestSupport;

namespace
{
// An image keeps its pixel size unless coordinates are given.
TEST_F(WidgetTest, ATextureIsDrawnAtItsPixelSizeOrWithTheGivenCoordinates)
{
    // The tile is 50 by 10 and the widgets are 100 by 20, so drawing it at pixel size repeats it
    // 100/50 = 2 times across and 20/10 = 2 times down: the (2, 2) expected below.
    WriteTexture("images/tile", 50, 10);
    const auto screen = ParseScreen("screen S {\n"
                                    "  widget Button Own { size 100 20 texture \"images/tile\" }\n"
                                    "  widget Label Given { size 100 20 textureTile \"images/tile\" texCoordsForMaxs 0.5 0.5 }\n"
                                    "}");
    std::vector<AnimSequence*> sequences;
    screen->GetListOfAnimations(sequences);
    // Two widgets with the same texture give two entries that point to one shared sequence, so the
    // list can hold duplicates.
    ASSERT_EQ(sequences.size(), 2u);
    EXPECT_EQ(sequences[0], sequences[1]);

    // The raw renderer is kept so that it can be put back after the draw: the recorder is a local,
    // and leaving it installed would leave theRenderer pointing at a dead object.
    PlatformRenderer* console = theRenderer.operator->();
    RecordingRenderer renderer;
    RendererHolder::Install(theRenderer, &renderer);
    screen->Draw(false);
    RendererHolder::Install(theRenderer, console);

    EXPECT_TRUE(renderer.fills.empty());
    ASSERT_EQ(renderer.rects.size(), 2u);
    EXPECT_EQ(renderer.rects[0].texCoordMaxs, Vector2(2, 2));
    EXPECT_EQ(renderer.rects[1].texCoordMins, Vector2(0, 0));
    EXPECT_EQ(renderer.rects[1].texCoordMaxs, Vector2(0.5f, 0.5f));
}
}

namespace
{
// Attribute order matters here. The style stands before onaction, so its command leads the merged
// enter action. Event H drives two hooks at once, one that hides the widget and one that sets its
// text.
TEST_F(WidgetTest, AStyleAndEventHooksComeFromTheBlockAndEndWithTheWidget)
{
    LoadStyles("WidgetStyle Btn { Normal { Action enter \"event S\" Action hide \"event Gone\" } }");
    ColouredLog log;
    auto screen = ParseScreen("screen S {\n"
                              "  widget button Ok { mins 10 20 size 1 0 blendMode Add rotationOrigin topleft bottom\n"
                              "    style \"Btn\" onaction enter \"event A\" eventToHideOn H EventToPopulateFrom H }\n"
                              "  widget Label Lost { style \"Nope\" }\n"
                              "}");
    UIWidget& ok = *screen->GetWidgetByName("Ok");
    EXPECT_EQ(ok.GetMinsDefault(), Vector2(10, 20));
    EXPECT_EQ(ok.GetSize(), Vector2(1, 0));
    EXPECT_EQ(ok.GetBlendMode(), 0);
    // The width of 1 tells the left edge at x 10 from the centre at 10.5 and the right edge at 11.
    // With a height of 0, top and bottom both lie at y 20.
    EXPECT_EQ(ok.GetActualRotationOrigin(), Vector2(10, 20));
    EXPECT_EQ(ok.GetTextVerticalAlignment(), VALIGN_CENTER);
    ASSERT_NE(ok.GetStyleInstance(), nullptr);
    ASSERT_EQ(ok.GetActions().size(), 2u);
    EXPECT_EQ(ok.GetActions()[0].GetCommand(), "event S; event A");
    EXPECT_EQ(screen->GetWidgetByName("Lost")->GetStyleInstance(), nullptr);
    // An unknown style is a yellow warning and no error: the widget is still built, without a
    // style instance. The screen is given as 'NULL' although the block stands in screen S.
    EXPECT_EQ(log.In(Rgba::YELLOW),
              (std::vector<std::string>{"Unknown style 'Nope' defined on widget 'Lost' on screen 'NULL'"}));

    // Clearing drops what the block added but not what the style brings, and the style has both an
    // enter and a hide action, so the count stays 2.
    ok.ClearActions();
    EXPECT_EQ(ok.GetActions().size(), 2u);
    {
        // The inner scope ends this collector before the screen is destroyed, so the one made
        // afterwards starts empty and sees just the second firing.
        FiredCommands fired;
        NamedParams params;
        params.SetParam<std::string>("Text", "Hi");
        theEventSystem->Fire("H", &params);
        EXPECT_TRUE(ok.IsHidden());
        EXPECT_EQ(ok.GetText(), UnicodeString("Hi"));
        EXPECT_EQ(fired.commands, (std::vector<std::string>{"event Gone"}));
    }
    // Destroying the screen has to end the widget's registrations. If one were left, firing H
    // would call into a widget that no longer exists.
    screen.reset();
    FiredCommands fired;
    theEventSystem->Fire("H", nullptr);
    EXPECT_TRUE(fired.commands.empty());
}

TEST_F(WidgetTest, EachEventHookReadsItsParameter)
{
    WriteTexture("images/tile", 50, 10);
    const auto screen = ParseScreen("screen S { widget Button W { mins 1 2 texture \"images/tile\"\n"
                                    "  onaction enter \"entered\" onaction ping \"pinged\"\n"
                                    "  eventToDisableOn Off eventToEnableOn On EventToExecuteActionOn Act\n"
                                    "  EventToSetMinsFrom Move EventToSetSizeFrom Grow EventToSetTextureFrom Paint } }");
    UIWidget& widget = *screen->GetWidgetByName("W");
    FiredCommands fired;
    NamedParams ping;
    ping.SetParam<std::string>("Params", "ping");
    // With a "Params" string the hook runs the action of that trigger, here "ping"; with no
    // parameters it falls back to the enter action.
    theEventSystem->Fire("Act", &ping);
    theEventSystem->Fire("Act", nullptr);
    theEventSystem->Fire("Off", nullptr);
    EXPECT_TRUE(widget.IsDisabled());
    // This firing reaches a disabled widget and must run nothing, which is why the list below has
    // two commands for three firings of Act.
    theEventSystem->Fire("Act", nullptr);
    theEventSystem->Fire("On", nullptr);
    EXPECT_FALSE(widget.IsDisabled());
    EXPECT_EQ(fired.commands, (std::vector<std::string>{"pinged", "entered"}));

    NamedParams place;
    place.SetParam<Vector2>("Mins", Vector2(5, 6));
    place.SetParam<Vector2>("Size", Vector2(7, 8));
    theEventSystem->Fire("Move", &place);
    theEventSystem->Fire("Grow", &place);
    // The Move event changes the default place and leaves the current one at (1, 2) until the
    // widget is reset. The Grow event changes the size at once.
    EXPECT_EQ(widget.GetMinsDefault(), Vector2(5, 6));
    EXPECT_EQ(widget.GetMins(), Vector2(1, 2));
    EXPECT_EQ(widget.GetSize(), Vector2(7, 8));

    std::vector<AnimSequence*> sequences;
    widget.GetListOfAnimations(sequences);
    EXPECT_EQ(sequences.size(), 1u);
    // A firing without parameters takes the texture away, and a later one with a path puts it
    // back. The list is cleared in between so that old entries are not counted again.
    theEventSystem->Fire("Paint", nullptr);
    sequences.clear();
    widget.GetListOfAnimations(sequences);
    EXPECT_TRUE(sequences.empty());
    NamedParams paint;
    paint.SetParam<std::string>("Params", "images/tile");
    theEventSystem->Fire("Paint", &paint);
    widget.GetListOfAnimations(sequences);
    EXPECT_EQ(sequences.size(), 1u);
}

// The words match in any case. "Add" and "additive" are different modes: the first adds the full
// destination, the second weighs it by the inverse source alpha. "modulate" and "Multiply" are two
// words for one pair.
TEST_F(WidgetTest, BlendWordsPickTheirFactors)
{
    const std::pair<const char*, std::pair<BlendFactor, BlendFactor>> cases[] = {
        {"Add", {BLEND_SRC_ALPHA, BLEND_ONE}},         {"additive", {BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA}},
        {"burn", {BLEND_DST_COLOR, BLEND_INV_SRC_ALPHA}}, {"OVERLAY", {BLEND_DST_COLOR, BLEND_ONE}},
        {"modulate", {BLEND_DST_COLOR, BLEND_ZERO}},   {"Multiply", {BLEND_DST_COLOR, BLEND_ZERO}},
    };
    for (const auto& [word, factors] : cases) {
        const auto screen = ParseScreen(std::string("screen S { widget Button W { blendMode ") + word + " } }");
        // A new recorder for each word keeps the blend list down to the calls of this one draw.
        RecordingScope scope;
        screen->Draw(true);
        ASSERT_EQ(scope.renderer.blends.size(), 1u) << word;
        EXPECT_EQ(scope.renderer.blends[0], factors) << word;
    }
}

TEST_F(WidgetTest, TheHitTestTurnsThePointBackAndCountsTheEdges)
{
    const auto screen = ParseScreen("screen S {\n"
                                    "  widget Button Turned { size 100 20 rotationDegrees 90 }\n"
                                    "  widget Button Flat { size 100 20 }\n"
                                    "}");
    const UIWidget& turned = *screen->GetWidgetByName("Turned");
    const UIWidget& flat = *screen->GetWidgetByName("Flat");
    // Turned by 90 degrees about its centre (50, 10), the widget covers x 40 to 60 and y -40 to
    // 60. The point (50, 50) is 40 below the centre, which turned back is 40 along the width,
    // within the half width of 50. The point (90, 10) turns back to 40 along the height, beyond
    // the half height of 10.
    EXPECT_TRUE(turned.IsPointInBounds(Vector2(50, 50)));
    EXPECT_FALSE(turned.IsPointInBounds(Vector2(90, 10)));
    // The far corner itself still counts as inside; a hundredth of a pixel further does not.
    EXPECT_TRUE(flat.IsPointInBounds(Vector2(100, 20)));
    EXPECT_FALSE(flat.IsPointInBounds(Vector2(100.01f, 20)));

    RecordingScope scope;
    screen->Draw(true);
    EXPECT_EQ(scope.renderer.calls.front(), "push");
    EXPECT_EQ(scope.renderer.calls.back(), "pop");
}

TEST_F(WidgetTest, ATooWideTextShrinksDownToTheMinimumScaleUnlessItWraps)
{
    LoadStyles("WidgetStyle Unit { Normal { Font \"Unit\" TextSize 16 } }");
    const auto screen = ParseScreen("screen S {\n"
                                    "  widget Label Line { size 200 20 style \"Unit\" }\n"
                                    "  widget Label Wrapped { size 200 20 style \"Unit\" wordWrap }\n"
                                    "}");
    const UIWidget& line = *screen->GetWidgetByName("Line");
    const UnicodeString twiceTheWidth(std::string(25, 'c'));
    const UnicodeString fiveTimesTheWidth(std::string(62, 'c') + "cc");
    // Pins the font's measure that the numbers below rest on: 25 letters at size 16 are 400 wide,
    // so one letter is 16 wide.
    ASSERT_EQ(theFontSystem->CalcStringRenderSize(twiceTheWidth, line.GetFontBitmap(), 16.0f).x, 400.0f);
    EXPECT_EQ(line.GetAdjustedFontSize(UnicodeString("cc"), 16.0f, 0.0f), 16.0f);
    // The text is 400 wide in a box of 200, so the size is halved from 16 to 8. In the next case
    // 10 letters take 160 and the offset 2 * 20 = 40, which just fits 200 and leaves the size
    // alone.
    EXPECT_EQ(line.GetAdjustedFontSize(twiceTheWidth, 16.0f, 0.0f), 8.0f);
    // The extra offset counts twice.
    EXPECT_EQ(line.GetAdjustedFontSize(UnicodeString(std::string(10, 'c')), 16.0f, 20.0f), 16.0f);
    // 64 letters are 1024 wide, which would need 16 * 200 / 1024 = 3.125. The size stops at 4, a
    // quarter of what was asked, so the text may still overflow.
    EXPECT_EQ(line.GetAdjustedFontSize(fiveTimesTheWidth, 16.0f, 0.0f), 4.0f);
    EXPECT_EQ(screen->GetWidgetByName("Wrapped")->GetAdjustedFontSize(fiveTimesTheWidth, 16.0f, 0.0f), 16.0f);
}

TEST_F(WidgetTest, TheScreensAlphaScalesTheWidgetsAndCutsTowardZero)
{
    const auto screen = ParseScreen("screen S {\n"
                                    "  widget Button Solid { size 10 10 color 255 255 255 255 }\n"
                                    "  widget Button Half { size 10 10 color 255 255 255 128 }\n"
                                    "}");
    screen->SetColor(Rgba(255, 255, 255, 128));
    RecordingScope scope;
    screen->Draw(true);
    ASSERT_EQ(scope.renderer.fills.size(), 2u);
    // The screen's alpha of 128 multiplies the widget's: 255 * 128 / 255 = 128 for the first, and
    // 128 * 128 / 255 = 64.25, kept as 64, for the second.
    EXPECT_EQ(scope.renderer.fills[0].colour.a, 128);
    EXPECT_EQ(scope.renderer.fills[1].colour.a, 64);
}

// The rects come in drawing order: the background of Pill, its left and right caps, then the
// corner and the top side of Panel. No fill may appear, even where a style gives no background.
TEST_F(WidgetTest, AStyledWidgetDrawsItsBackgroundAndFittedCapsAndNeverFills)
{
    WriteTexture("ui/back", 40, 20);
    WriteTexture("ui/cap", 10, 20);
    WriteTexture("ui/edge", 8, 8);
    LoadStyles("WidgetStyle Capped { Normal { Background texture ui/back Left texture ui/cap Right texture ui/cap }\n"
               "  Highlighted { TextColor 1 1 1 255 } }\n"
               "WidgetStyle Boxed { Normal { UseTraditionalBorderDrawingMethod Top texture tileU ui/edge\n"
               "  TopLeftCorner texture ui/edge } }");
    const auto screen = ParseScreen("screen S {\n"
                                    "  widget Button Pill { mins 100 100 size 80 40 style \"Capped\" }\n"
                                    "  widget Label Panel { mins 10 10 size 20 10 style \"Boxed\" }\n"
                                    "}");
    theGameUI->SetEditMode(true);
    RecordingScope scope;
    screen->Draw(true);
    const auto& rects = scope.renderer.rects;
    EXPECT_TRUE(scope.renderer.fills.empty());
    ASSERT_EQ(rects.size(), 5u);
    EXPECT_EQ(rects[0].mins, Vector2(100, 100));
    EXPECT_EQ(rects[0].maxs, Vector2(180, 140));
    // A style's background is stretched once over the widget: the 40 by 20 texture covers 80 by 40
    // with coordinates up to 1, where a widget's own texture would repeat twice.
    EXPECT_EQ(rects[0].texCoordMaxs, Vector2(1, 1));
    // The cap is 10 by 20 and is scaled to the widget's height of 40, so it becomes 20 wide. It
    // sits outside the widget: 80 to 100 on the left, 180 to 200 on the right.
    EXPECT_EQ(rects[1].mins, Vector2(80, 100));
    EXPECT_EQ(rects[1].maxs, Vector2(100, 140));
    EXPECT_EQ(rects[2].mins, Vector2(180, 100));
    EXPECT_EQ(rects[2].maxs, Vector2(200, 140));
    // The traditional border keeps the pixel size and repeats the sides.
    EXPECT_EQ(rects[3].mins, Vector2(2, 2));
    EXPECT_EQ(rects[3].maxs, Vector2(10, 10));
    // The top side starts where the 8 pixel corner ends and runs the panel's width of 20, so the
    // edge texture repeats 20 / 8 = 2.5 times.
    EXPECT_EQ(rects[4].mins, Vector2(10, 2));
    EXPECT_EQ(rects[4].texCoordMaxs, Vector2(2.5f, 1));
    ASSERT_EQ(scope.renderer.outlines.size(), 1u);
    EXPECT_EQ(scope.renderer.outlines[0].colour, Rgba::GREY);

    // Highlighted names no parent: no background, and still no fill.
    scope.renderer.rects.clear();
    screen->GetWidgetByName("Pill")->Draw(UI_WIDGET_STATE_HIGHLIGHTED);
    EXPECT_TRUE(scope.renderer.rects.empty());
    EXPECT_TRUE(scope.renderer.fills.empty());
    EXPECT_EQ(scope.renderer.outlines.back().colour, Rgba::LIGHTGREY);
}
}

namespace
{
// The return value and the commands run must agree: an event is reported as handled exactly when
// the enter action ran.
TEST_F(WidgetTest, OnlySelectingInputOnASelectableWidgetRunsEnter)
{
    const auto screen = ParseScreen("screen S {\n"
                                    "  widget Button Acting { onaction enter \"go\" }\n"
                                    "  widget Button Bare { onaction other \"x\" }\n"
                                    "  widget Button Hidden { onaction enter \"go\" hidden EventToExecuteActionOn Run }\n"
                                    "  widget Button Off { onaction enter \"go\" disabled }\n"
                                    "}");
    struct Case
    {
        InputEvent::Type type;
        int code;
        bool runs;
    };
    // Code 5 acts when it is released, while 41, 64 and 126 act when pressed. A repeat or a
    // character event with code 41 does nothing, so a held key runs the action once.
    const Case cases[] = {
        {InputEvent::RELEASED, 5, true},   {InputEvent::PRESSED, 5, false},  {InputEvent::PRESSED, 41, true},
        {InputEvent::RELEASED, 41, false}, {InputEvent::PRESSED, 64, true},  {InputEvent::PRESSED, 126, true},
        {InputEvent::REPEATED, 41, false}, {InputEvent::CHARACTER, 41, false}, {InputEvent::PRESSED, 27, false},
    };
    for (const Case& c : cases) {
        for (const char* name : {"Acting", "Bare", "Hidden", "Off"}) {
            FiredCommands fired;
            const bool expected = c.runs && std::string(name) == "Acting";
            EXPECT_EQ(screen->GetWidgetByName(name)->ProcessInputEvent(InputEvent(c.type, c.code, 0)), expected)
                << name << " " << c.type << " " << c.code;
            EXPECT_EQ(fired.commands.size(), expected ? 1u : 0u);
        }
    }
    // Bare can be selected through its other action, so what made it ignore the events above is
    // the lack of an enter action.
    EXPECT_TRUE(screen->GetWidgetByName("Bare")->IsSelectable());
    FiredCommands fired;
    // Being hidden shuts out input but not the event hook, so the action still runs. A disabled
    // widget, in contrast, ignores that hook.
    theEventSystem->Fire("Run", nullptr);
    EXPECT_EQ(fired.commands, (std::vector<std::string>{"go"}));
}

// Triggers are compared without regard to case, and commands with the same trigger are joined with
// "; " in the order the attributes stand. That holds for a style's actions too, which join where
// the style attribute stands.
TEST_F(WidgetTest, ActionsMergeByTriggerInAttributeOrder)
{
    LoadStyles("WidgetStyle Btn { Normal { Action enter \"B\" } }");
    const auto screen = ParseScreen("screen S {\n"
                                    "  widget Button Cases { onaction ENTER \"A\" onaction enter \"B\" }\n"
                                    "  widget Button First { onaction enter \"A\" style \"Btn\" }\n"
                                    "}");
    ASSERT_EQ(screen->GetWidgetByName("Cases")->GetActions().size(), 1u);
    EXPECT_EQ(screen->GetWidgetByName("Cases")->GetActions()[0].GetCommand(), "A; B");
    UIWidget& first = *screen->GetWidgetByName("First");
    EXPECT_EQ(first.GetActions()[0].GetCommand(), "A; B");
    // Of the merged "A; B" just the style's part is left, so the two sources have to be kept apart
    // even after joining.
    first.ClearActions();
    ASSERT_EQ(first.GetActions().size(), 1u);
    EXPECT_EQ(first.GetActions()[0].GetCommand(), "B");
}

TEST_F(WidgetTest, TheTextHookTakesOnlyItsTypesAndAResetPutsBackTheDefinedLook)
{
    // The program's table is made on first use: start from this test's file.
    delete LocalizedStringTable::s_localeStringTable;
    // The null pointer is what makes the next use build the table anew, and that use must come
    // after the strings file is written.
    LocalizedStringTable::s_localeStringTable = nullptr;
    m_data.Write("locale/strings/English.txt", "#GREETING \"Hello\"\n");
    const auto screen = ParseScreen("screen S { widget Label W { mins 3 4 text \"start\" fontSizeScale 0.5\n"
                                    "  EventToPopulateFrom Fill EventToSetMinsFrom Move } }");
    UIWidget& widget = *screen->GetWidgetByName("W");
    NamedParams number;
    number.SetParam<int>("Text", 7);
    theEventSystem->Fire("Fill", &number);
    // An int under "Text" is not a type the hook takes, so the text stays as it was.
    EXPECT_EQ(widget.GetText(), UnicodeString("start"));
    NamedParams both;
    both.SetParam<std::string>("Text", "#GREETING");
    both.SetParam<std::string>("Params", "other");
    theEventSystem->Fire("Fill", &both);
    EXPECT_EQ(widget.GetText(), UnicodeString("Hello"));
    // "Text" wins when both parameters are usable, as the case before shows. Here "Text" still
    // holds the int 7, so the hook goes on to the string in "Params".
    number.SetParam<std::string>("Params", "from params");
    theEventSystem->Fire("Fill", &number);
    EXPECT_EQ(widget.GetText(), UnicodeString("from params"));

    NamedParams place;
    place.SetParam<Vector2>("Mins", Vector2(5, 6));
    theEventSystem->Fire("Move", &place);
    widget.SetColor(Rgba(1, 2, 3, 4));
    widget.SetSize(Vector2(9, 9));
    EXPECT_EQ(widget.GetFontSizeScale(), 0.5f);
    widget.ResetToDefaults();
    // The reset takes the place that the Move event made the default, not the (3, 4) of the block.
    // The colour goes to white and the font scale to 1 rather than the block's 0.5, while size and
    // text keep their present values.
    EXPECT_EQ(widget.GetMins(), Vector2(5, 6));
    EXPECT_EQ(widget.GetColor(), Rgba::WHITE);
    EXPECT_EQ(widget.GetFontSizeScale(), 1.0f);
    EXPECT_EQ(widget.GetSize(), Vector2(9, 9));
    EXPECT_EQ(widget.GetText(), UnicodeString("from params"));
    // Dropped again so that a later test does not find this test's greeting in the table.
    delete LocalizedStringTable::s_localeStringTable;
    LocalizedStringTable::s_localeStringTable = nullptr;
}

TEST_F(WidgetTest, ARestartReplaysOnlyAFinishedAnimation)
{
    WriteTexture("anim/f1", 2, 2);
    WriteTexture("anim/f2", 2, 2);
    AnimSequence::Info info;
    info.m_name = "Blink";
    info.m_files = {{QuilPath("GameDataPath", "anim/f1"), false}, {QuilPath("GameDataPath", "anim/f2"), false}};
    info.m_playbackRate = 1.0f;
    info.m_isLooping = false;
    ASSERT_TRUE(theAnimSystem->AddAnimSequence(info));
    const auto screen = ParseScreen("screen S { widget Label W { anim \"Blink\" EventToRestartAnim Again } }");
    AnimInstance& instance = *screen->GetWidgetByName("W")->GetAnimInstance();
    // Half way through, the instance is not finished, so the restart event must leave its time
    // alone.
    instance.SetTime(0.5);
    theEventSystem->Fire("Again", nullptr);
    EXPECT_EQ(instance.GetTime(), 0.5);
    // A late time together with the stop makes the instance count as finished; now the event sets
    // it back to 0 and plays it.
    instance.SetTime(5.0);
    instance.Stop();
    theEventSystem->Fire("Again", nullptr);
    EXPECT_EQ(instance.GetTime(), 0.0);
    EXPECT_TRUE(instance.IsPlaying());
}
}
