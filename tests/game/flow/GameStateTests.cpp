#include "game/flow/TheGame.h"

#include "core/ThreadSystem.h"
#include "tests/game/flow/CampaignTestSupport.h"
#include "tests/game/shooter/ShooterTestSupport.h"
#include "ui/GameUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The game's own state machine over the menus' screens, the thread system
// and a cursor that draws nothing; the machine is driven by its events.
class GameStateTest : public CampaignTestSupport::CampaignTest
{
protected:
    void SetUp() override
    {
        CampaignTest::SetUp();
        theThreadSystem.DoCreate();
        theThreadSystem->Startup();
        UITestSupport::HolderAccess<CursorSubsystem, PlatformCursorSystem>::Install(theCursorSystem, &m_cursor);
        m_data.Write("UIScreenLayout.txt", "screen GameLoading { }\nscreen MainMenu { }\n");
        m_data.Write("ResourceGroups.txt", "Group A { Screens { MainMenu GameLoading } }\n");
        theGameUI.DoCreate();
        theGameUI->Startup();
        theGameUI->SetShouldUseResourceGroup(true);
        theGameUI->BuildUIScreens();
        m_game = std::make_unique<TheGame>();
    }

    void TearDown() override
    {
        // The menus' loader ends before the game it reports to.
        theThreadSystem->PrepareForShutdown();
        m_game.reset();
        theGameUI->PrepareForShutdown();
        theGameUI->Shutdown();
        theGameUI.DoDestroy();
        theThreadSystem.DoDestroy();
        UITestSupport::HolderAccess<CursorSubsystem, PlatformCursorSystem>::Install(theCursorSystem, nullptr);
        CampaignTest::TearDown();
    }

    ShooterTestSupport::TestCursorSystem m_cursor;
    std::unique_ptr<TheGame> m_game;
};

// The menus pause the game clock; event 10 does nothing outside play; a new
// game without a campaign does not load but goes back to the menus through
// their loading, with a red line.
TEST_F(GameStateTest, ANewGameWithoutACampaignGoesBackToTheMenus)
{
    m_game->FireGameEvent(TheGame::GAME_EVENT_APPLICATION_LOAD_COMPLETED);
    ASSERT_EQ(m_game->GetGameState(), TheGame::GAME_STATE_MENUS);
    EXPECT_TRUE(m_game->GetGameClock().IsPaused());
    m_game->FireGameEvent(TheGame::GAME_EVENT_END_FREEPLAY_REQUESTED);
    EXPECT_EQ(m_game->GetGameState(), TheGame::GAME_STATE_MENUS);

    UITestSupport::ColouredLog log;
    m_game->FireGameEvent(TheGame::GAME_EVENT_NEW_GAME_REQUESTED);
    EXPECT_EQ(m_game->GetGameState(), TheGame::GAME_STATE_LOADING_MENUS);
    EXPECT_EQ(m_game->GetCampaign(), nullptr);
    EXPECT_EQ(log.In(Rgba::RED), std::vector<std::string>{"ERROR: No game campaign to load a level from; back to the "
                                                          "menus.\n"});
    EXPECT_TRUE(m_game->GetGameClock().IsPaused());
}
}
