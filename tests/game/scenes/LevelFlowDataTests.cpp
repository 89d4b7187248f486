/*
 * Checks the shipped data that the level flow relies on: screens, buttons, two level files, an
 * effect and a string. The fixture loads the UI styles, builds the game's screens from the source
 * tree's data folder and takes it all down in reverse order. The tests then find screens and
 * widgets by name, press buttons to compare the command lines they send, and read the levels
 * straight through their data classes without running a scene.
 */
#include "animation/EffectSystem.h"
#include "files/LocalizedStringTable.h"
#include "game/flow/GameDifficulty.h"
#include "game/scenes/PuzzleLevelData.h"
#include "game/scenes/SurvivalLevelData.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/scenes/SceneTestSupport.h"
#include "tests/ui/UITestSupport.h"
#include "ui/GameUI.h"
#include "ui/UIAnimation.h"
#include "ui/UIButton.h"
#include "ui/UIScreen.h"
#include "ui/UIStyleManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using ConsoleTestSupport::LogEntry;
using ConsoleTestSupport::LogRecorder;
using SceneTestSupport::Data;

namespace
{
using FlowNames = std::vector<std::string>;

// The game's own data folder, its screens built.
class LevelFlowDataTest : public SceneTestSupport::SceneDataTest
{
protected:
    void SetUp() override
    {
        SceneDataTest::SetUp();
        // The styles go in before BuildUIScreens, and TearDown clears them only once the UI is
        // gone.
        UIStyleManager::LoadUIStyles("UIStyles.txt");
        theGameUI.DoCreate();
        theGameUI->Startup();
        theGameUI->BuildUIScreens();
    }

    void TearDown() override
    {
        theGameUI->PrepareForShutdown();
        theGameUI->Shutdown();
        theGameUI.DoDestroy();
        UIStyleManager::ClearUIStyles();
        SceneDataTest::TearDown();
    }

    // Points the base fixture at the source tree, so an edit to the shipped data can fail these
    // tests.
    std::string DataFolder() const override { return (std::filesystem::path(QUIL_SOURCE_DIR) / "data").string(); }

    static const UIScreen& Screen(const std::string& name)
    {
        const UIScreen* screen = theGameUI->GetScreenForName(name);
        EXPECT_NE(screen, nullptr) << name;
        static const UIScreen* s_none = nullptr;
        return screen ? *screen : *s_none;
    }
};

TEST_F(LevelFlowDataTest, EveryScreenALevelPushesIsThereAndTheHudsLeaveTheButtonsToTheGame)
{
    // ASSERT ends the test at the first missing name, so the Screen() calls below can count on
    // both HUDs being there.
    for (const char* name :
         {"Playing", "Puzzle_Hud", "Survival_Hud", "Classic_LevelIntro", "Puzzle_LevelIntro", "Survival_LevelIntro",
          "Endless_LevelIntro", "HowToPlayClassic", "HowToPlayPuzzle", "HowToPlaySurvival", "HowToPlayEndless",
          "IntroduceWildBall", "IntroduceColorReplacer", "IntroduceReflector", "GameOver"})
        ASSERT_NE(theGameUI->GetScreenForName(name), nullptr) << name;
    // The cast gives null for a widget that is not a UIButton or derived from one, so a single
    // button in either HUD fails, naming its screen and itself.
    for (const char* name : {"Puzzle_Hud", "Survival_Hud"})
        for (const auto& widget : Screen(name).GetWidgets())
            EXPECT_EQ(dynamic_cast<const UIButton*>(widget.get()), nullptr) << name << " " << widget->GetName();
    const auto& animations = Screen("Survival_Hud").GetAnimations();
    EXPECT_TRUE(std::any_of(animations.begin(), animations.end(),
                            [](const auto& animation) { return animation->GetName() == "ShowTimer"; }));
}

TEST_F(LevelFlowDataTest, EachHowToPlayAndHelpScreenTellsTheLevelWhenItIsDismissed)
{
    // A button's actions for one trigger go out as one command line.
    const auto then = [](const FlowNames& events) {
        // The click sound leads and each event follows after a semicolon:
        // {"OnViewedReflectorHelp", "OnPuzzleHelpOK"} gives "event PlaySound UIClick; event
        // OnViewedReflectorHelp; event OnPuzzleHelpOK".
        std::string commands = "event PlaySound UIClick";
        for (const std::string& event : events)
            commands += "; event " + event;
        // A list of one, so a press that sends a second command line fails as well.
        return FlowNames{commands};
    };
    // The lines are compared whole, so order counts: an Introduce screen reports that its help was
    // viewed before it reports the OK.
    const struct
    {
        const char* screen;
        FlowNames commands;
    } cases[] = {
        {"HowToPlayClassic", then({"OnInstructionScreenComplete"})},
        {"HowToPlayPuzzle", then({"OnInstructionScreenComplete"})},
        {"HowToPlaySurvival", then({"OnInstructionScreenComplete"})},
        {"HowToPlayEndless", then({"OnInstructionScreenComplete"})},
        {"IntroduceWildBall", then({"OnViewedWildBallPuzzleHelp", "OnPuzzleHelpOK"})},
        {"IntroduceColorReplacer", then({"OnViewedColorReplacerPuzzleHelp", "OnPuzzleHelpOK"})},
        {"IntroduceReflector", then({"OnViewedReflectorHelp", "OnPuzzleHelpOK"})},
    };
    for (const auto& test : cases) {
        UIWidget* ok = Screen(test.screen).GetWidgetByName("Ok");
        ASSERT_NE(ok, nullptr) << test.screen;
        EXPECT_EQ(UITestSupport::Press(*ok), test.commands) << test.screen;
    }
    UIWidget* skip = Screen("GameOver").GetWidgetByName("Skip");
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(UITestSupport::Press(*skip), then({"SkipLevel"}));
}

TEST_F(LevelFlowDataTest, TheSurvivalAndPuzzleLevelsTheBallsEffectAndTheBonusTextAreThere)
{
    // Set up before either level is read, so that the check on Take() below covers both
    // constructors.
    LogRecorder log;
    const SurvivalLevelData survival(Data("levels/survival/Level01.lvl"));
    EXPECT_EQ(survival.GetName(), "Level01");
    EXPECT_EQ(survival.GetWinTimeSeconds(), 60.0f);
    EXPECT_EQ(survival.GetMaxSecondsUntilForceTrainToSpawn(), 20.0f);
    // Both ends are included, so every difficulty has to give the same trains.
    for (int difficulty = GameDifficulty::EASY; difficulty <= GameDifficulty::INSANE; ++difficulty) {
        FlowNames trains;
        // The keys count from 0 and the expected names from 1: keys 0, 2 and 4 read as "1", "3"
        // and "5".
        for (const auto& [index, flavors] : survival.GetTrainConstructionData(GameDifficulty(difficulty)).m_flavorsByTrain)
            trains.push_back(std::to_string(index + 1));
        EXPECT_EQ(trains, (FlowNames{"1", "3", "5"})) << difficulty;
    }

    const PuzzleLevelData puzzle(Data("levels/puzzle/Level02.lvl"));
    EXPECT_EQ(puzzle.GetName(), "Level02");
    EXPECT_EQ(puzzle.GetNumTrains(), 2);
    const FlowNames& ammo = puzzle.GetAmmo();
    // Only presence matters here, not the place in the ammo list or how often a ball comes.
    EXPECT_NE(std::find(ammo.begin(), ammo.end(), "wild"), ammo.end());
    EXPECT_NE(std::find(ammo.begin(), ammo.end(), "ColorReplacergreen"), ammo.end());
    EXPECT_EQ(log.Take(), std::vector<LogEntry>{});

    EXPECT_NE(theEffectSystem->GetEffectByName("Puzzle_balls_appear"), nullptr);
    LocalizedStringTable table;
    table.LoadStringTables("English", "GameDataPath");
    EXPECT_EQ(table.GetString("#Bonus").GetStringVersion(), "Bonus");
}
}
