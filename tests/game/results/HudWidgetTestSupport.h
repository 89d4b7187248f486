#pragma once
// HUD widgets for tests: the train-piece fixture (game clock, flavours red,
// blue and wild, effects, textures) with the UI started, the game's catch
// effect of the power-up rings loaded, and a screen "Hud" built from a
// widget block and shown; or the game's own screens.
#include "animation/EffectSystem.h"
#include "files/FileSystem.h"
#include "files/LocalizedStringTable.h"
#include "files/QuilPath.h"
#include "platform/host/HostFolderTree.h"
#include "tests/game/trains/PieceTestSupport.h"
#include "tests/graphics/FontTestSupport.h"
#include "tests/ui/UITestSupport.h"
#include "ui/GameUI.h"
#include "ui/UIScreen.h"
#include "ui/UIStyleManager.h"

#include <string>

namespace HudWidgetTestSupport
{
class HudWidgetTest : public PieceTestSupport::PieceTest
{
protected:
    void SetUp() override
    {
        PieceTest::SetUp();
        m_data.Write("effects/Hud_Powerup_Caught.effect",
                     FontTestSupport::ReadBytes(QUIL_SOURCE_DIR "/data/effects/Hud_Powerup_Caught.effect"));
        theEffectSystem->LoadEffectDefinitions(QuilPath("GameDataPath", "effects/"), "Hud_Powerup_Caught\\.effect");
        theGameUI.DoCreate();
        theGameUI->Startup();
    }

    void TearDown() override
    {
        theGameUI->PrepareForShutdown();
        theGameUI->Shutdown();
        theGameUI.DoDestroy();
        PieceTest::TearDown();
    }

    // The screen "Hud" holding the block, and an empty screen "Other", are
    // built; "Hud" is shown. The widget is named "W".
    template <class Widget>
    Widget& ShowHud(const std::string& widgetBlock)
    {
        m_data.Write("UIScreenLayout.txt", "screen Hud { widget " + widgetBlock + " }\nscreen Other { }\n");
        theGameUI->BuildUIScreens();
        GoTo("Hud");
        auto* widget = dynamic_cast<Widget*>(theGameUI->GetScreenForName("Hud")->GetWidgetByName("W"));
        EXPECT_NE(widget, nullptr);
        return *widget;
    }

    static void GoTo(const std::string& screen)
    {
        theGameUI->GotoScreen(screen, "", {}, true);
        for (int i = 0; i < 3; ++i) {
            theGameUI->GetUIClock()->AdvanceTime(0.1);
            theGameUI->Update();
        }
    }
};

// Every screen of the game's own data, with its styles and string table.
class GameScreensTest : public HudWidgetTest
{
protected:
    void SetUp() override
    {
        HudWidgetTest::SetUp();
        theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", QUIL_SOURCE_DIR "/data", false));
        UIStyleManager::LoadUIStyles("UIStyles.txt");
        DropStringTable();
        theGameUI->BuildUIScreens();
    }

    void TearDown() override
    {
        UIStyleManager::ClearUIStyles();
        HudWidgetTest::TearDown();
        DropStringTable();
    }

    // The screens' texts make a string table the next tests must not see.
    static void DropStringTable()
    {
        delete LocalizedStringTable::s_localeStringTable;
        LocalizedStringTable::s_localeStringTable = nullptr;
    }
};
}
