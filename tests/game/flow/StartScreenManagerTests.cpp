#include "game/flow/StartScreenManager.h"

#include "input/InputEvent.h"
#include "platform/host/HostSystemConfig.h"
#include "platform/host/SystemConfiguration.h"
#include "tests/game/flow/FlowTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
class StartScreenTest : public FlowTestSupport::ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        m_language = HostSystemConfig::Get().GetLanguage();
        HostSystemConfig::Get().SetLanguage(SC_LANG_ENGLISH);
    }

    void TearDown() override
    {
        HostSystemConfig::Get().SetLanguage(m_language);
        ScreenTest::TearDown();
    }

    // Frames until the start screens are over; the seconds they took, or -1.
    static double RunToTheEnd(StartScreenManager& manager, double limit = 30.0)
    {
        for (int frame = 1; frame * FRAME <= limit; ++frame) {
            manager.Update(FRAME);
            if (manager.GetTotalSecondsLeft() < 0.0f)
                return frame * FRAME;
        }
        return -1.0;
    }

    static void Run(StartScreenManager& manager, double seconds)
    {
        for (int frame = 0; frame < static_cast<int>(seconds / FRAME + 0.5); ++frame)
            manager.Update(FRAME);
    }

    unsigned int m_language = SC_LANG_ENGLISH;
};

TEST_F(StartScreenTest, TheConsoleLanguagePicksTheFolderAndUnknownOnesReadEnglish)
{
    for (const char* folder : {"English", "Netherlands", "German"})
        WritePicture(std::string("StrapScreens/") + folder + "/strap.tpl");
    const struct
    {
        unsigned int language;
        const char* folder;
    } cases[] = {{SC_LANG_DUTCH, "Netherlands"},
                 {SC_LANG_TRAD_CHINESE, "English"},
                 {SC_LANG_GERMAN, "German"},
                 {42, "English"}};
    for (const auto& c : cases) {
        HostSystemConfig::Get().SetLanguage(c.language);
        StartScreenManager manager(5.0f, 20.0f);
        ASSERT_EQ(manager.GetStartScreens().size(), 1u) << c.language;
        EXPECT_EQ(NameOf(manager.GetStartScreens()[0]), std::string("StrapScreens/") + c.folder + "/strap");
        // A picture already loaded is not taken again: the next case starts afresh.
        delete manager.GetStartScreens()[0];
    }
}

// Screen 1 for 5 s, a one-second cross-fade, screen 2 for 5 s, a cut back
// to screen 1, a cross-fade, screen 2 until the 20 counted seconds are up.
TEST_F(StartScreenTest, TwoScreensTakeTwentyTwoSecondsWithACutBackToTheFirst)
{
    WritePicture("StrapScreens/English/a.tpl");
    WritePicture("StrapScreens/English/b.tpl");
    StartScreenManager manager(5.0f, 20.0f);
    const struct
    {
        double until;
        StartScreenManager::State state;
        int drawnScreen;  // the picture drawn at full strength
    } timeline[] = {
        {4.9, StartScreenManager::STATE_SHOWING_START_SCREENS, 0},
        {5.5, StartScreenManager::STATE_SCREEN_TRANSITION, 1},
        {11.5, StartScreenManager::STATE_SHOWING_START_SCREENS, 0},
        {16.5, StartScreenManager::STATE_SCREEN_TRANSITION, 1},
        {21.9, StartScreenManager::STATE_SHOWING_START_SCREENS, 1},
    };
    double elapsed = 0.0;
    for (const auto& moment : timeline) {
        Run(manager, moment.until - elapsed);
        elapsed = moment.until;
        EXPECT_EQ(manager.GetState(), moment.state) << moment.until;
        EXPECT_GE(manager.GetTotalSecondsLeft(), 0.0f) << moment.until;
        m_renderer.m_quads.clear();
        manager.Draw();
        ASSERT_FALSE(m_renderer.m_quads.empty()) << moment.until;
        EXPECT_EQ(m_renderer.m_quads[0].texture, manager.GetStartScreens()[moment.drawnScreen]) << moment.until;
        EXPECT_EQ(m_renderer.m_quads.size(), moment.state == StartScreenManager::STATE_SCREEN_TRANSITION ? 2u : 1u);
    }
    EXPECT_NEAR(RunToTheEnd(manager), 0.1, 0.05);
}

TEST_F(StartScreenTest, OneScreenStaysUpForTheWholeTimeWithoutATransition)
{
    WritePicture("StrapScreens/English/only.tpl");
    StartScreenManager manager(5.0f, 20.0f);
    for (int frame = 1; manager.GetTotalSecondsLeft() >= 0.0f && frame < 30 * 60; ++frame) {
        manager.Update(FRAME);
        ASSERT_EQ(manager.GetState(), StartScreenManager::STATE_SHOWING_START_SCREENS);
    }
    EXPECT_NEAR(manager.GetTotalSecondsLeft(), -FRAME, 0.05);
}

TEST_F(StartScreenTest, WithoutScreensTheyAreOverAfterTheFirstUpdateHavingDrawnNothing)
{
    StartScreenManager manager(5.0f, 20.0f);
    EXPECT_TRUE(manager.GetStartScreens().empty());
    manager.Update(FRAME);
    EXPECT_EQ(manager.GetTotalSecondsLeft(), -1.0f);
    manager.Draw();
    EXPECT_TRUE(m_renderer.m_quads.empty());
}

// A press counts only after the first counted second; it is then taken and
// goes no further. A release never ends the screens.
TEST_F(StartScreenTest, APressEndsTheScreensOnlyAfterTheirFirstSecond)
{
    WritePicture("StrapScreens/English/only.tpl");
    StartScreenManager manager(5.0f, 20.0f);
    const InputEvent press(InputEvent::PRESSED, 0, 0);
    const InputEvent release(InputEvent::RELEASED, 0, 0);
    Run(manager, 0.5);
    EXPECT_FALSE(m_input.HandleInputEvent(press));
    Run(manager, 0.6);
    EXPECT_FALSE(m_input.HandleInputEvent(release));
    EXPECT_GT(manager.GetTotalSecondsLeft(), 0.0f);
    // Through the input system: the manager registered its own handler.
    EXPECT_TRUE(m_input.HandleInputEvent(press));
    EXPECT_EQ(manager.GetTotalSecondsLeft(), -1.0f);
}

// The manager takes its handler with it: the input system, which outlives
// it, offers it nothing more.
TEST_F(StartScreenTest, AGoneManagerIsOfferedNoInput)
{
    WritePicture("StrapScreens/English/only.tpl");
    auto manager = std::make_unique<StartScreenManager>(5.0f, 20.0f);
    Run(*manager, 1.5);
    const InputEvent press(InputEvent::PRESSED, 0, 0);
    EXPECT_TRUE(m_input.HandleInputEvent(press));
    manager.reset();
    EXPECT_FALSE(m_input.HandleInputEvent(press));
}
}
