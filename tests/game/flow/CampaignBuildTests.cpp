#include "core/EventSystem.h"
#include "core/ThreadSystem.h"
#include "game/flow/GameCampaign.h"
#include "game/flow/GameCampaignLevelSelection.h"
#include "game/flow/GameCampaignStageProgression.h"
#include "game/flow/GameLevelLoadingThread.h"
#include "game/scenes/Scene.h"
#include "game/scenes/ScenePuzzle.h"
#include "game/scenes/SceneViewport.h"
#include "game/shooter/ShooterController.h"
#include "graphics/TextureManager.h"
#include "platform/host/HostFolderTree.h"
#include "profiles/ProfileSystem.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/files/FileTestSupport.h"
#include "tests/game/flow/CampaignTestSupport.h"
#include "tests/game/scenes/PuzzleSceneTestSupport.h"
#include "tests/input/InputTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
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

// The menus' registration channel, which is also the levels'.
constexpr uint32_t MENU_TEXTURE_CHANNEL = 1;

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

    // A name of the stages asked for in a mode that has no level of that
    // name is the stages' level.
    EXPECT_TRUE(GoTo("P01", "Classic"));
    EXPECT_EQ(Position(), "0,1");
    EXPECT_EQ(FlowLines(), std::vector<LogEntry>{});
}

// Each mode has its own levels of the same names: a name asked for in a mode
// is that mode's level, from its file when the stages hold the name only in
// another mode.
TEST_F(CampaignBuildTest, ALevelByNameIsTheLevelOfTheModeAskedFor)
{
    m_data.Write("levels/PuzzleStages.txt", "Stage { Puzzle P00.lvl Survival Twin.lvl }\n");
    m_data.Write("levels/Survival/Twin.lvl", "MapPath maps/Test01\n");
    m_data.Write("levels/Puzzle/Twin.lvl", "MapPath maps/Test01\nAmmo { red }\n"
                                           "Train { TrackSegment A TrackSegmentOffset 300 FlavorList { red } }\n");
    MakePuzzleCampaign();
    ASSERT_TRUE(GoTo("Twin", "Puzzle"));
    EXPECT_EQ(Position(), "0,0");
    EXPECT_EQ(m_campaign->GetSceneViewport()->GetScene().GetLevelData().GetModeName(), std::string("Puzzle"));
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

namespace
{
// A level whose files are damaged, and what the refusal must name.
struct DamagedLevel
{
    const char* what;
    // The level file's words after its map's line, and the files written
    // into the data beside it.
    std::string mapLine;
    std::vector<std::pair<std::string, std::string>> files;
    // In the refusal's text: the file, and the line where the reader knows it.
    std::vector<std::string> named;
};

const std::string TRAIN = "Ammo { red }\nTrain { TrackSegment A TrackSegmentOffset 300 FlavorList { red red blue } }\n";

// Built on the loading thread as the game builds it, each is refused: the
// thread hands over a failure naming the file, says so in red, leaves the
// campaign without a level and the animations running again, and the next
// good level builds.
TEST_F(CampaignBuildTest, ADamagedLevelIsRefusedOnTheLoadingThreadWithItsFile)
{
    FileTestSupport::TempFolder profiles;
    theFileSystem->AddFileTree("ProfileDataPath", new HostFolderTree("ProfileDataPath", profiles.Path(), true));
    theProfileSystem.DoCreate();
    theProfileSystem->Startup();
    const std::string loop = TrackTestSupport::Verts({"0 0 0", "400 0 0", "400 200 0"}) +
                             TrackTestSupport::Sections({{"A", "0 1 2"}, {"B", "2 0"}});
    const std::string gameplayData = "MinScale 1.0\nMaxScale 1.0\n";
    const std::vector<DamagedLevel> levels = {
        {"no map", "", {}, {"levels/Puzzle/Damaged.lvl", "names no map folder"}},
        {"no map folder", "MapPath maps/Missing\n", {}, {"maps/Missing/path.zr3trk", "does not exist"}},
        {"no track file", "MapPath maps/Bare\n", {{"maps/Bare/Placeables.txt", ""}}, {"maps/Bare/path.zr3trk"}},
        {"refused track", "MapPath maps/Test01\n",
         {{"maps/Test01/path.zr3trk", "Verts\n{\n    Vert 0 zero 0\n}\n"}},
         {"maps/Test01/path.zr3trk", "on line 3"}},
        {"no starting section", "MapPath maps/Test01\n", {{"maps/Test01/path.zr3trk", loop}},
         {"maps/Test01", "no starting section"}},
        {"damaged gameplay data", "MapPath maps/Test01\n",
         {{"maps/Test01/pathGamePlayData.txt", gameplayData + "Danger Nowhere\n"}},
         {"maps/Test01/pathGamePlayData.txt", "line number 3", "Nowhere"}},
        {"a scale out of range", "MapPath maps/Test01\n",
         {{"maps/Test01/pathGamePlayData.txt", "MinScale 1000000\n"}},
         {"maps/Test01/pathGamePlayData.txt", "line number 1", "out of range"}},
        {"a huge negative speed", "MapPath maps/Test01\n",
         {{"maps/Test01/pathGamePlayData.txt", gameplayData + "StartSpeed A -100000000000000000000000000000\n"}},
         {"maps/Test01/pathGamePlayData.txt", "line number 3", "out of range"}},
        {"a damaged level file", "MapPath maps/Test01\nTrackFile Gone.zr3trk\n", {},
         {"maps/Test01/Gone.zr3trk", "does not exist"}},
        {"damaged placeables", "MapPath maps/Test01\n",
         {{"maps/Test01/Placeables.txt", "Placeable\n{\n    name Palm\n    pos (40,\n}\n"}},
         {"maps/Test01/Placeables.txt", "line 5"}},
    };
    for (const DamagedLevel& level : levels) {
        SCOPED_TRACE(level.what);
        m_data.Write("maps/Test01/path.zr3trk", TrackTestSupport::Chain({800.0f}));
        m_data.Write("maps/Test01/pathGamePlayData.txt", gameplayData);
        m_data.Write("maps/Test01/Placeables.txt", "");
        for (const auto& [file, text] : level.files)
            m_data.Write(file, text);
        m_data.Write("levels/Puzzle/Damaged.lvl", level.mapLine + TRAIN);
        MakePuzzleCampaign();
        m_log.Take();

        bool built = true;
        std::string failure;
        theAnimSystem.SetDoneWithThreadedLoad(false);
        GameLevelLoadingThread loader(m_campaign.get(), m_controller.get(), "Damaged", "Puzzle",
                                      [&](bool isBuilt, const std::string& text) {
                                          built = isBuilt;
                                          failure = text;
                                      });
        OnLoadingThread([&] {
            loader.Run();
            return true;
        });
        EXPECT_FALSE(built);
        for (const std::string& part : level.named)
            EXPECT_NE(failure.find(part), std::string::npos) << part << " in: " << failure;
        std::vector<std::string> red;
        for (const LogEntry& entry : m_log.Take())
            if (entry.colour == "red" && entry.text.find("could not be built") != std::string::npos)
                red.push_back(entry.text);
        ASSERT_EQ(red.size(), 1u);
        EXPECT_NE(red[0].find(level.named[0]), std::string::npos) << red[0];
        EXPECT_EQ(m_campaign->GetSceneViewport(), nullptr);
        EXPECT_TRUE(theAnimSystem.IsDoneWithThreadedLoad());
        EXPECT_FALSE(m_sound.m_isRegistering);
        // The menus then register their pictures on the same channel and
        // commit: none of the refused level's images is left waiting.
        theTextureManager->BeginRegistration(MENU_TEXTURE_CHANNEL);
        theTextureManager->EndRegistration();
        theTextureManager->CommitRegistration();
        for (const LogEntry& entry : m_log.Take())
            EXPECT_EQ(entry.text.find("still loaded after registration"), std::string::npos) << entry.text;
    }
    // The data mended, the same campaign builds its levels again.
    m_data.Write("maps/Test01/path.zr3trk", TrackTestSupport::Chain({800.0f}));
    m_data.Write("maps/Test01/pathGamePlayData.txt", gameplayData);
    m_data.Write("maps/Test01/Placeables.txt", "");
    EXPECT_TRUE(GoTo("P00"));
    theProfileSystem->Shutdown();
    theProfileSystem.DoDestroy();
}

// Every free-play mode's HUD line reads "Free Play": with the thread system
// running, what the build on the loading thread sends the UI is queued for
// the main thread, and the campaign's line comes after the viewport's own.
TEST_F(CampaignBuildTest, EveryFreePlayModeShowsFreePlayOnItsStageLine)
{
    theThreadSystem.DoCreate();
    theThreadSystem->Startup();
    for (const char* mode : {"classic", "survival", "radirazeroridur", "zivadiduv"}) {
        SCOPED_TRACE(mode);
        m_data.Write(std::string("levels/") + mode + "Stages.txt", "Stage { Puzzle P00.lvl }\n");
        m_campaign = GameCampaign::Create(mode, "Easy");
        ASSERT_NE(m_campaign, nullptr);
        m_events.Take();
        ASSERT_TRUE(GoTo("P00"));
        std::vector<std::string> lines;
        for (const std::string& event : m_events.Take())
            if (event.rfind("UIDisplayCurrentStageAndLevel", 0) == 0)
                lines.push_back(event);
        EXPECT_EQ(lines, std::vector<std::string>{}) << "sent before the main thread's next frame";
        theEventSystem->FireQueuedEvents();
        for (const std::string& event : m_events.Take())
            if (event.rfind("UIDisplayCurrentStageAndLevel", 0) == 0)
                lines.push_back(event);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "UIDisplayCurrentStageAndLevel Text=#FreePlay");
    }
    m_campaign.reset();
    theThreadSystem->PrepareForShutdown();
    theThreadSystem.DoDestroy();
}
} // namespace
