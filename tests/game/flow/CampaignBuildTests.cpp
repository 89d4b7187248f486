#include "core/EventSystem.h"
#include "core/ThreadSystem.h"
#include "game/flow/GameCampaign.h"
#include "game/flow/GameCampaignLevelSelection.h"
#include "game/flow/GameCampaignStageProgression.h"
#include "game/scenes/Scene.h"
#include "game/scenes/ScenePuzzle.h"
#include "game/scenes/SceneViewport.h"
#include "game/shooter/ShooterController.h"
#include "graphics/TextureManager.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/flow/CampaignTestSupport.h"
#include "tests/game/scenes/PuzzleSceneTestSupport.h"
#include "tests/input/InputTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using CampaignTestSupport::CampaignEventRecorder;
using CampaignTestSupport::OnLoadingThread;
using ConsoleTestSupport::LogEntry;
using ConsoleTestSupport::LogRecorder;

namespace
{
using BuildEvents = std::vector<std::string>;

// Builds the levels a test hands it; every mode of the game has a scene,
// the test mode has none.
class HandFedCampaign : public GameCampaignStageProgression
{
public:
    HandFedCampaign() : GameCampaignStageProgression("classic", "levels/classicStages.txt", "#FPClassic") {}
    using GameCampaign::BuildLevel;
};

const std::vector<std::string> BUILD_EVENTS = {"NewLevel",
                                               "UIDisplayModeName",
                                               "UIDisplayStage",
                                               "UIDisplayLevelName",
                                               "LevelAdvanced",
                                               "LevelComplete",
                                               "UIDisplayCurrentStageAndLevel"};

// Puzzle levels of one standing train on the puzzle fixture's map: stage 0
// holds P00 and P01, stage 1 P10 to P13 and the bonus level PB; Extra is in
// no stage.
class CampaignBuildTest : public SceneTestSupport::PuzzleSceneTest
{
protected:
    void SetUp() override
    {
        PuzzleSceneTest::SetUp();
        InputTestSupport::InputHolderAccess::Install(&m_input);
        m_controller = std::make_unique<ShooterController>();
        m_data.Write("maps/Test01/path.zr3trk", TrackTestSupport::Chain({800.0f}));
        for (const char* name : {"P00", "P01", "P10", "P11", "P12", "P13", "PB", "Extra"})
            m_data.Write(
                std::string("levels/Puzzle/") + name + ".lvl",
                std::string("MapPath maps/Test01\nLevelDisplayName \"Level ") + name +
                    "\"\nAmmo { red }\nTrain { TrackSegment A TrackSegmentOffset 300 FlavorList { red red blue } }\n");
        m_data.Write("levels/PuzzleStages.txt",
                     "Stage { Puzzle P00.lvl Puzzle P01.lvl }\n"
                     "Stage { Puzzle P10.lvl Puzzle P11.lvl Puzzle P12.lvl Puzzle P13.lvl bonus Puzzle PB.lvl }\n");
        m_data.Write("levels/classicStages.txt", "Stage { Puzzle P00.lvl }\n");
    }

    void TearDown() override
    {
        m_campaign.reset();
        m_controller.reset();
        InputTestSupport::InputHolderAccess::Install(nullptr);
        PuzzleSceneTest::TearDown();
    }

    GameCampaignStageProgression& MakePuzzleCampaign()
    {
        m_campaign = GameCampaign::Create("Puzzle", "Hard");
        return static_cast<GameCampaignStageProgression&>(*m_campaign);
    }

    bool GoTo(const std::string& name, const std::string& mode = "Puzzle")
    {
        return OnLoadingThread([&] { return m_campaign->GoToLevel(*m_controller, name, mode); });
    }

    std::string Position() const
    {
        const auto& progression = static_cast<const GameCampaignStageProgression&>(*m_campaign);
        return std::to_string(progression.GetStageNumber()) + "," + std::to_string(progression.GetLevelNumber());
    }

    // The lines of the game's flow among everything a level's loading logs:
    // those in red or yellow that name a level or a difficulty.
    std::vector<LogEntry> FlowLines()
    {
        std::vector<LogEntry> lines;
        for (const LogEntry& entry : m_log.Take())
            if ((entry.colour == "red" || entry.colour == "yellow") &&
                (entry.text.find("level") != std::string::npos || entry.text.find("Level") != std::string::npos))
                lines.push_back(entry);
        return lines;
    }

    InputTestSupport::TestInputSystem m_input;
    std::unique_ptr<ShooterController> m_controller;
    std::unique_ptr<GameCampaign> m_campaign;
    CampaignEventRecorder m_events{BUILD_EVENTS};
    LogRecorder m_log;
};

TEST_F(CampaignBuildTest, ALevelFoundByNameMovesThePositionAndIsAnnounced)
{
    MakePuzzleCampaign();
    m_events.Take();
    ASSERT_TRUE(GoTo("p13"));
    EXPECT_EQ(Position(), "1,3");
    const std::string level = " Campaign=Puzzle Mode=Puzzle Name=P13 MapName=maps/Test01";
    EXPECT_EQ(m_events.Take(),
              (BuildEvents{"UIDisplayCurrentStageAndLevel Text=2 - 4", "NewLevel" + level + " StageNum=1 LevelNum=3",
                           "UIDisplayModeName" + level + " Text=#Puzzle StageNum=1 LevelNum=3",
                           "UIDisplayCurrentStageAndLevel Text=2 - 4", "UIDisplayStage Text=#Stage 2 - 4",
                           "UIDisplayLevelName Text=Level P13", "LevelAdvanced StageNum=1 LevelNum=3"}));
    ASSERT_NE(m_campaign->GetSceneViewport(), nullptr);
    EXPECT_EQ(&m_campaign->GetSceneViewport()->GetScene().GetCampaign(), &m_campaign->GetBehavior());
    EXPECT_EQ(m_campaign->GetCurrentLevelName(), "P13");
    EXPECT_FALSE(m_sound.m_isRegistering);
    EXPECT_EQ(FlowLines(), std::vector<LogEntry>{});

    // Completing it while staying keeps the position.
    EXPECT_TRUE(m_campaign->AdvanceLevel(true));
    EXPECT_EQ(m_events.Take(), (BuildEvents{"LevelComplete Mode=Puzzle Name=P13 MapName=maps/Test01",
                                            "LevelAdvanced StageNum=1 LevelNum=3"}));
    // Quitting a level that was not won counts nothing.
    m_campaign->QuitCampaign();
    EXPECT_EQ(m_events.Take(), BuildEvents{});
    EXPECT_EQ(Position(), "1,3");
}

// Built on the loading thread while the main thread draws, the level
// leaves what it tells the UI for the main thread, in order; its game
// events go at once.
TEST_F(CampaignBuildTest, TheUIHearsOfALevelBuiltOnAWorkerOnTheMainThread)
{
    theThreadSystem.DoCreate();
    theThreadSystem->Startup();
    MakePuzzleCampaign();
    m_events.Take();
    ASSERT_TRUE(GoTo("p13"));
    const std::string level = " Campaign=Puzzle Mode=Puzzle Name=P13 MapName=maps/Test01";
    EXPECT_EQ(m_events.Take(),
              (BuildEvents{"NewLevel" + level + " StageNum=1 LevelNum=3", "LevelAdvanced StageNum=1 LevelNum=3"}));
    theEventSystem->FireQueuedEvents();
    EXPECT_EQ(m_events.Take(),
              (BuildEvents{"UIDisplayCurrentStageAndLevel Text=2 - 4",
                           "UIDisplayModeName" + level + " Text=#Puzzle StageNum=1 LevelNum=3",
                           "UIDisplayCurrentStageAndLevel Text=2 - 4", "UIDisplayStage Text=#Stage 2 - 4",
                           "UIDisplayLevelName Text=Level P13"}));
    theThreadSystem->PrepareForShutdown();
    theThreadSystem.DoDestroy();
}

TEST_F(CampaignBuildTest, LevelsOutsideTheStages)
{
    MakePuzzleCampaign().SetStageAndLevel(1, 1);
    ASSERT_TRUE(GoTo("Extra"));
    EXPECT_EQ(Position(), "1,1");
    EXPECT_EQ(m_campaign->GetCurrentLevelName(), "Extra");
    const BuildEvents events = m_events.Take();
    EXPECT_EQ(events[4], "UIDisplayStage Text=#Stage 2 - 2");
    EXPECT_EQ(events[5], "UIDisplayLevelName Text=Level Extra");
    EXPECT_EQ(events.back(), "LevelAdvanced StageNum=1 LevelNum=1");

    // An unknown name keeps the level being played.
    const SceneViewport* viewport = m_campaign->GetSceneViewport();
    EXPECT_FALSE(GoTo("Nope"));
    EXPECT_EQ(m_campaign->GetSceneViewport(), viewport);
    EXPECT_EQ(FlowLines(), std::vector<LogEntry>{ConsoleTestSupport::Red(
                               "Error loading Puzzle level Nope, no level file found with that name.")});
    EXPECT_EQ(m_events.Take(), BuildEvents{});

    // A name of the stages asked for in another mode is that mode's level.
    EXPECT_FALSE(GoTo("P01", "Classic"));
    EXPECT_EQ(Position(), "1,1");
    EXPECT_EQ(m_campaign->GetSceneViewport(), viewport);
    const std::vector<LogEntry> lines = FlowLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), ConsoleTestSupport::Red(
                                "Error loading Classic level P01, no level file found with that name."));
}

TEST_F(CampaignBuildTest, WithoutALevelThereIsNothingToBuild)
{
    GameCampaignStageProgression& campaign = MakePuzzleCampaign();
    // With nothing built yet, an unknown name builds the level at the position.
    EXPECT_FALSE(GoTo("Nope"));
    EXPECT_EQ(m_campaign->GetCurrentLevelName(), "P00");
    ASSERT_NE(m_campaign->GetSceneViewport(), nullptr);

    campaign.SetStageAndLevel(1, 3);
    EXPECT_TRUE(campaign.AdvanceLevel(false));
    EXPECT_EQ(Position(), "2,0");
    EXPECT_FALSE(OnLoadingThread([&] { return campaign.StartNewLevel(*m_controller); }));
    EXPECT_FALSE(m_sound.m_isRegistering);

    // A mode without a scene builds nothing and says so.
    HandFedCampaign handFed;
    m_data.Write("levels/Test/T1.lvl", "MapPath maps/Test01\n");
    const SceneTestSupport::TestLevelData sceneless(SceneTestSupport::Data("levels/Test/T1.lvl"));
    m_log.Take();
    EXPECT_FALSE(OnLoadingThread([&] { return handFed.BuildLevel(*m_controller, sceneless, 0, 0, false, false); }));
    EXPECT_EQ(handFed.GetSceneViewport(), nullptr);
    EXPECT_EQ(FlowLines(), std::vector<LogEntry>{
                               ConsoleTestSupport::Red("Level T1 cannot be played: the Test mode has no scene.")});
    EXPECT_FALSE(m_sound.m_isRegistering);
}

TEST_F(CampaignBuildTest, AReloadKeepsThePlayedLevelUntilTheNextOne)
{
    MakePuzzleCampaign();
    ASSERT_TRUE(GoTo("P11"));
    m_data.Write("levels/PuzzleStages.txt", "Stage { Puzzle P11.lvl Puzzle P12.lvl }\n");
    m_campaign->ForceAllLevelsToReload();
    EXPECT_EQ(Position(), "0,0");
    EXPECT_EQ(m_campaign->GetLevelList().size(), 2u);
    // The scene still reads the data it was built from (the sanitizer
    // build tells a read of freed data).
    const auto& scene = static_cast<const ScenePuzzle&>(m_campaign->GetSceneViewport()->GetScene());
    EXPECT_EQ(scene.GetFullFlavorQueueSize(), 1);
    EXPECT_TRUE(m_campaign->AdvanceLevel(false));
    EXPECT_TRUE(OnLoadingThread([&] { return m_campaign->StartNewLevel(*m_controller); }));
    EXPECT_EQ(m_campaign->GetCurrentLevelName(), "P12");
}

TEST_F(CampaignBuildTest, FreePlayBuildsAtMediumWhenNoDifficultyWasChosen)
{
    m_campaign = GameCampaign::Create("classic", "");
    m_log.Take();
    m_events.Take();
    ASSERT_TRUE(GoTo("p00"));
    EXPECT_EQ(FlowLines(), std::vector<LogEntry>{ConsoleTestSupport::Yellow(
                               "No valid difficulty level selection set, defaulting to 'Medium'")});
    EXPECT_EQ(std::string(m_campaign->GetDifficulty()), "Medium");
    const std::string level = " Campaign=classic Mode=Puzzle Name=P00 MapName=maps/Test01";
    EXPECT_EQ(m_events.Take(),
              (BuildEvents{"UIDisplayCurrentStageAndLevel Text=1 - 1", "NewLevel" + level,
                           "UIDisplayModeName" + level + " Text=#Puzzle", "UIDisplayCurrentStageAndLevel Text=1 - 1",
                           "UIDisplayStage Text=#FreePlay", "UIDisplayCurrentStageAndLevel Text=#FreePlay",
                           "UIDisplayLevelName Text=Level P00"}));
    EXPECT_EQ(m_campaign->GetCurrentLevelName(), "P00");

    ASSERT_TRUE(OnLoadingThread([&] { return m_campaign->StartNewLevel(*m_controller); }));
    EXPECT_EQ(FlowLines(), std::vector<LogEntry>{});
    EXPECT_FALSE(GoTo("Extra"));
    EXPECT_EQ(FlowLines(), std::vector<LogEntry>{});
    m_events.Take();
    m_campaign->QuitCampaign();
    EXPECT_EQ(m_events.Take(), BuildEvents{});
}

// A level of the same name in another mode's folder is that mode's level,
// not the stage's.
TEST_F(CampaignBuildTest, ALevelIsFoundByItsNameAndItsMode)
{
    m_data.Write("levels/RororuruVezuzu/P11.lvl", "MapPath maps/Test01\nLevelLengthSeconds 5\n");
    MakePuzzleCampaign().SetStageAndLevel(0, 1);
    ASSERT_TRUE(GoTo("P11", "RororuruVezuzu"));
    EXPECT_EQ(Position(), "0,1");
    EXPECT_EQ(m_campaign->GetSceneViewport()->GetScene().GetSceneTypeName(), "RororuruVezuzu");
    ASSERT_TRUE(GoTo("p11", "PUZZLE"));
    EXPECT_EQ(Position(), "1,1");
    EXPECT_EQ(m_campaign->GetSceneViewport()->GetScene().GetSceneTypeName(), "Puzzle");
}
} // namespace
