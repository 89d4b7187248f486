// The way out of the game's own pyramid screen on its two roads: from the
// main menu, and at the adventure's end, where the game waits in its stage
// transition and only ending the game leads back to the menus.
#include "core/EventConnection.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "tests/game/results/HudWidgetTestSupport.h"
#include "ui/UIScreen.h"
#include "ui/UIWidget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class PyramidDataTest : public HudWidgetTestSupport::GameScreensTest
{
protected:
    void SetUp() override
    {
        GameScreensTest::SetUp();
        m_commands = theEventSystem->Register("WidgetExecuteCommand", [this](const NamedParams& params) {
            std::string command;
            params.GetParam("CommandString", &command);
            m_ran.push_back(command);
        });
    }

    void TearDown() override
    {
        m_commands.Disconnect();
        GameScreensTest::TearDown();
    }

    static const UIScreen& Screen(const char* name)
    {
        const UIScreen* screen = theGameUI->GetScreenForName(name);
        EXPECT_NE(screen, nullptr) << name;
        return *screen;
    }

    static const UIWidget& PyramidWidget(const char* name)
    {
        const UIWidget* widget = Screen("Pyramid").GetWidgetByName(name);
        EXPECT_NE(widget, nullptr) << name;
        return *widget;
    }

    // The one way out the pyramid offers: its shown, selectable button.
    static std::string ShownWayOut()
    {
        std::string shown;
        for (const char* name : {"Back", "EndAdventure"}) {
            if (PyramidWidget(name).IsSelectable())
                shown += name;
        }
        return shown;
    }

    // What escape on the pyramid runs: the screen's action fires an event,
    // to which the shown way out answers, inside it.
    std::string Escape()
    {
        m_ran.clear();
        EXPECT_TRUE(Screen("Pyramid").ExecuteActionIfPresent("escape"));
        EXPECT_EQ(m_ran.size(), 2u);
        EXPECT_EQ(m_ran.back(), "event LeavePyramid enter");
        return m_ran.front();
    }

    static void FireAll(const std::vector<const char*>& events)
    {
        for (const char* event : events)
            theEventSystem->Fire(event, nullptr);
    }

    EventConnection m_commands;
    std::vector<std::string> m_ran;
};

TEST_F(PyramidDataTest, FromTheMainMenuBackReturnsThereAndAtTheAdventuresEndTheWayOutEndsTheGame)
{
    // The main menu's Adventure button: the selection first, then the road.
    m_ran.clear();
    EXPECT_TRUE(Screen("MainMenu").GetWidgetByName("Adventure")->ExecuteActionIfPresent("enter"));
    ASSERT_EQ(m_ran.size(), 1u);
    const std::string& adventure = m_ran[0];
    const size_t selection = adventure.find("event SelectAdventureCampaign");
    const size_t road = adventure.find("event PyramidFromMainMenu");
    ASSERT_NE(selection, std::string::npos) << adventure;
    EXPECT_LT(selection, road) << adventure;
    EXPECT_LT(road, adventure.find("GotoScreen Pyramid")) << adventure;

    const std::string toMainMenu = "event PlaySound UIClick; GotoScreen MainMenu";
    const std::string endGame = "event PlaySound UIClick; EndGame";
    // No adventure in progress; in progress; complete; each as the game's
    // selection fires it, then the button's own event.
    const std::vector<const char*> selections[] = {{"ResetPyramid", "HideContinueGameButton"},
                                                   {"ResetPyramid", "ShowStage4", "ShowContinueGameButton"},
                                                   {"ResetPyramid", "ShowStage11"}};
    for (const std::vector<const char*>& selection : selections) {
        FireAll(selection);
        FireAll({"PyramidFromMainMenu"});
        EXPECT_EQ(ShownWayOut(), "Back") << selection.size();
        EXPECT_EQ(Escape(), toMainMenu) << selection.size();

        // The adventure's last stage won: the stage transition resets the
        // pyramid, then the game hides Continue.
        FireAll({"ResetPyramid", "HideContinueGameButton"});
        EXPECT_EQ(ShownWayOut(), "EndAdventure") << selection.size();
        EXPECT_EQ(Escape(), endGame) << selection.size();
    }
}
} // namespace
