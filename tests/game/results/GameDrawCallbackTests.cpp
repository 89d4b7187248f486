#include "animation/EffectSystem.h"
#include "files/LocalizedStringTable.h"
#include "game/results/DisplayTime.h"
#include "game/results/UIWidgetGameDrawCallback.h"
#include "tests/ui/UITestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>

using namespace UITestSupport;

namespace
{
TEST(DisplayTimeTest, ClockTexts)
{
    const std::pair<unsigned int, const char*> cases[] = {
        {0, "0:00"},         {5, "0:05"},         {59, "0:59"},         {60, "01:00"},
        {65, "01:05"},       {600, "10:00"},      {3599, "59:59"},      {3600, "01:00:00"},
        {3725, "01:02:05"},  {36000, "10:00:00"}, {360000, "100:00:00"}, {4294967295u, "1193046:28:15"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(GetDisplayTime(seconds), text) << seconds;
}

// Widget texts are localised with a table from the fixture's folder, which
// has none: the next fixture must not find it.
void ForgetStringTable()
{
    delete LocalizedStringTable::s_localeStringTable;
    LocalizedStringTable::s_localeStringTable = nullptr;
}

class GameDrawCallbackTest : public UITest
{
protected:
    void TearDown() override
    {
        UITest::TearDown();
        ForgetStringTable();
    }
};

// The body is the event alone: the widget's own background is put down
// before it, and a faded, moved screen hands its fade and offset on.
TEST_F(GameDrawCallbackTest, TheEventCarriesTheFadedTintAndTheMovedPosition)
{
    const auto screen = ParseScreen("screen S {\n"
                                    "  widget GameDrawCallback D { mins 10 20 size 30 40 color 200 100 50 255\n"
                                    "    text \"not drawn\" EventToFireOnDraw DrawHere }\n"
                                    "  animation In {\n"
                                    "    init screen color=(255, 255, 255, 128) position=relative (5, 6)\n"
                                    "    at 0 ms moveWidget D from relative (0, 0) to relative (100, 0) over 0 ms speed=Linear\n"
                                    "  }\n"
                                    "}");
    const auto* widget = dynamic_cast<const UIWidgetGameDrawCallback*>(screen->GetWidgetByName("D"));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->GetWidgetTypeString(), "GameDrawCallback");
    EXPECT_EQ(widget->GetEventToFireOnDraw(), "DrawHere");
    screen->StartAnimation("In");
    Step(*screen, 0.1);

    RecordingScope scope;
    Rgba tint;
    Vector2 position;
    size_t fillsBefore = 0;
    int fired = 0;
    const EventConnection connection = theEventSystem->Register("DrawHere", [&](const NamedParams& params) {
        ++fired;
        fillsBefore = scope.renderer.fills.size();
        params.GetParam("Tint", &tint);
        params.GetParam("Position", &position);
    });
    screen->Draw(true);
    connection.Disconnect();

    EXPECT_EQ(fired, 1);
    EXPECT_EQ(tint, Rgba(200, 100, 50, 128));
    EXPECT_EQ(position, Vector2(115, 26));
    EXPECT_EQ(fillsBefore, 1u);
    EXPECT_EQ(scope.renderer.fills.size(), 1u);
    EXPECT_TRUE(scope.renderer.rects.empty());
}
}

namespace
{
// The block of a screen of the game's data, from its keyword on.
std::string ReadDataScreen(const std::string& relative)
{
    std::ifstream stream(std::string(QUIL_SOURCE_DIR) + "/data/" + relative);
    const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    const std::size_t at = text.find("\nscreen ");
    return at == std::string::npos ? text : text.substr(at + 1);
}

// The HUD's jars follow the statistics' events: all hidden on a reset,
// each shown when banked or caught, and hidden when it leaves for the
// end-of-stage screen.
class HudDataTest : public WidgetTest
{
protected:
    // The power-up rings on the HUD keep an effect emitter each.
    void SetUp() override
    {
        WidgetTest::SetUp();
        theEffectSystem.DoCreate();
    }

    void TearDown() override
    {
        theEffectSystem->Shutdown();
        theEffectSystem.DoDestroy();
        WidgetTest::TearDown();
        ForgetStringTable();
    }
};

TEST_F(HudDataTest, TheClassicHudShowsItsFiguresAndJarsOnTheirEvents)
{
    const auto hud = ParseScreen(ReadDataScreen("UIScreens/Classic_Hud.txt"));
    const auto jars = [&hud] {
        std::string shown;
        for (const char* name : {"CanopicJarCaught1", "CanopicJarCaught2", "CanopicJarCaught3", "CanopicJarCaught4"})
            shown += hud->GetWidgetByName(name)->IsHidden() ? '-' : 'J';
        return shown;
    };
    EXPECT_EQ(jars(), "----");
    const std::pair<const char*, const char*> steps[] = {
        {"UIShowCanopicJar02", "-J--"},
        {"UICaughtCanopicJar04", "-J-J"},
        {"UIResetCanopicJars", "----"},
        {"UICaughtCanopicJar01", "J---"},
        {"UICaughtCanopicJar03", "J-J-"},
        // Leaving for the end-of-stage screen.
        {"UIResetCanopicJar03", "J---"},
    };
    for (const auto& [event, shown] : steps) {
        theEventSystem->Fire(event, nullptr);
        EXPECT_EQ(jars(), shown) << event;
    }
    const std::pair<const char*, const char*> figures[] = {
        {"UIDisplayAnkhCoinCount", "CoinCount"}, {"SetRankText", "Rank"},
        {"UIDisplayLevelWins", "Wins"},          {"UIDisplayLevelLosses", "Losses"},
    };
    for (const auto& [event, widget] : figures) {
        NamedParams params;
        params.SetParam("Text", std::string(event) + " text");
        theEventSystem->Fire(event, &params);
        EXPECT_EQ(hud->GetWidgetByName(widget)->GetText().GetStringVersion(), std::string(event) + " text");
    }
}
}
