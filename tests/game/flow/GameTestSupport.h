#pragma once
// The game subsystem over a UI of a few screens (group A holds the menus'
// two), the thread system and a cursor that draws nothing; the game state
// machine is driven by its events.
#include "core/ThreadSystem.h"
#include "game/flow/TheGame.h"
#include "tests/game/flow/CampaignTestSupport.h"
#include "tests/game/shooter/ShooterTestSupport.h"
#include "ui/GameUI.h"

#include <memory>
#include <string>
#include <vector>

namespace GameTestSupport
{
class GameTest : public CampaignTestSupport::CampaignTest
{
protected:
    // The screens beside the menus' two, each without widgets, and the
    // resource groups that load them.
    void SetUpGame(const std::vector<std::string>& moreScreens = {},
                   const std::string& groups = "Group A { Screens { MainMenu GameLoading } }\n")
    {
        theThreadSystem.DoCreate();
        theThreadSystem->Startup();
        UITestSupport::HolderAccess<CursorSubsystem, PlatformCursorSystem>::Install(theCursorSystem, &m_cursor);
        std::string layout = "screen GameLoading { }\nscreen MainMenu { }\n";
        for (const std::string& name : moreScreens)
            layout += "screen " + name + " { }\n";
        m_data.Write("UIScreenLayout.txt", layout);
        m_data.Write("ResourceGroups.txt", groups);
        theGameUI.DoCreate();
        theGameUI->Startup();
        theGameUI->SetShouldUseResourceGroup(true);
        theGameUI->BuildUIScreens();
        m_game = std::make_unique<TheGame>();
    }

    void TearDown() override
    {
        TearDownGame();
        CampaignTest::TearDown();
    }

    void TearDownGame()
    {
        // The menus' loader ends before the game it reports to.
        theThreadSystem->PrepareForShutdown();
        m_game.reset();
        theGameUI->PrepareForShutdown();
        theGameUI->Shutdown();
        theGameUI.DoDestroy();
        theThreadSystem.DoDestroy();
        UITestSupport::HolderAccess<CursorSubsystem, PlatformCursorSystem>::Install(theCursorSystem, nullptr);
    }

    ShooterTestSupport::TestCursorSystem m_cursor;
    std::unique_ptr<TheGame> m_game;
};
} // namespace GameTestSupport
