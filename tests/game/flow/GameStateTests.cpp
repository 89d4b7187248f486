#include "game/flow/TheGame.h"

#include "tests/game/flow/GameTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class GameStateTest : public GameTestSupport::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        SetUpGame();
    }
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
