/*
 * Loads the game's own data files and fails on anything the loaders report as an error. One test
 * parses each stage file by itself; the other takes the stages from the same parser and has a
 * GameCampaign build each listed level on a separate thread. Both judge the outcome by the red
 * lines a LogRecorder caught, with a new recorder per file or level so that a message is charged
 * to the right one. The level test needs its fixture to bring up effects, animations, flavors,
 * power-ups, fonts and input first.
 */
#include "animation/AnimSystem.h"
#include "animation/EffectSystem.h"
#include "files/FileSystem.h"
#include "game/flow/GameCampaign.h"
#include "game/flow/GameCampaignStageProgression.h"
#include "game/flow/StageData.h"
#include "game/flow/StagesParser.h"
#include "game/powerups/Powerups.h"
#include "game/scenes/LevelData.h"
#include "game/shooter/ShooterController.h"
#include "game/trains/GamePieceFlavor.h"
#include "graphics/FontSystem.h"
#include "platform/host/HostFolderTree.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/flow/CampaignTestSupport.h"
#include "tests/game/scenes/SceneTestSupport.h"
#include "tests/game/shooter/ShooterStoreTestSupport.h"
#include "tests/input/InputTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using CampaignTestSupport::OnLoadingThread;
using ConsoleTestSupport::LogEntry;
using ConsoleTestSupport::LogRecorder;

namespace
{
using CampaignDataTest = SceneTestSupport::GameDataTest;

TEST_F(CampaignDataTest, EveryStageFileReadsCleanly)
{
    const std::vector<std::string> files = StageFiles();
    // Without a minimum, an empty list would skip the loop and pass.
    EXPECT_GE(files.size(), 3u);
    for (const std::string& file : files) {
        LogRecorder log;
        std::vector<std::unique_ptr<StageData>> stages;
        EXPECT_TRUE(StagesParser(stages).Parse(file)) << file;
        EXPECT_FALSE(stages.empty()) << file;
        for (const LogEntry& entry : log.Take())
            EXPECT_NE(entry.colour, "red") << file << ": " << entry.text;
        // A display name equal to the internal name counts as missing.
        for (const std::unique_ptr<StageData>& stage : stages)
            for (unsigned int level = 0; level < stage->GetNumLevels(); ++level)
                EXPECT_NE(stage->GetLevelData(level).GetDisplayName(), stage->GetLevelData(level).GetName())
                    << file << ": a level without its display name";
    }
}
} // namespace

namespace
{
// The game's data over the shooter fixture's folder, which holds the shooter.
class CampaignLevelsTest : public ShooterTestSupport::ShooterStoreFixture
{
protected:
    void SetUp() override
    {
        ShooterStoreFixture::SetUp();
        theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", QUIL_SOURCE_DIR "/data", false));
        Load(ShooterTestSupport::ShooterBlock("Scarab"));
        theEffectSystem->ThreadedLoadAfterStartup();
        theAnimSystem->RegisterAnims();
        GamePieceFlavor::LoadFlavors("GamePieceFlavors.txt");
        thePowerups.DoCreate();
        theFontSystem.Create();
        theFontSystem->Startup();
        // The holder is given the address of a fixture member, so TearDown has to clear it before
        // the fixture is destroyed.
        InputTestSupport::InputHolderAccess::Install(&m_input);
        m_controller = std::make_unique<ShooterController>();
    }

    void TearDown() override
    {
        // Reset by hand because members are destroyed only after TearDown, when the systems set up
        // before the controller would already be gone.
        m_controller.reset();
        InputTestSupport::InputHolderAccess::Install(nullptr);
        theFontSystem->Shutdown();
        theFontSystem.DoDestroy();
        thePowerups.DoDestroy();
        ShooterStoreFixture::TearDown();
    }

    InputTestSupport::TestInputSystem m_input;
    std::unique_ptr<ShooterController> m_controller;
};

// A level whose mode has no scene yet is reported as such and builds
// nothing; every other builds without a red line.
TEST_F(CampaignLevelsTest, EveryLevelOfEveryStageFileBuilds)
{
    const std::set<QuilPath> files = theFileSystem->GetFileList(QuilPath("GameDataPath", "levels"), ".*Stages\\.txt",
                                                                false, PlatformFileSystem::SEARCH_FILES);
    ASSERT_GE(files.size(), 3u);
    for (const QuilPath& file : files) {
        const std::string fileName = file.GetFileNamePart();
        // Cuts the ten characters of the suffix the search pattern asks for: "PuzzleStages.txt"
        // has 16, which leaves "Puzzle".
        const std::string name = fileName.substr(0, fileName.size() - std::string("Stages.txt").size());
        const std::unique_ptr<GameCampaign> campaign = GameCampaign::Create(name, "Medium");
        ASSERT_NE(campaign, nullptr) << name;
        // Null for a campaign of another kind, whose levels are then loaded by name and mode
        // instead of by position.
        auto* progression = dynamic_cast<GameCampaignStageProgression*>(campaign.get());
        std::vector<std::unique_ptr<StageData>> stages;
        StagesParser(stages).Parse(file.GetStringVersion());
        for (unsigned int stage = 0; stage < stages.size(); ++stage) {
            // Level -1 stands for the stage's bonus level: with one and five ordinary levels, a
            // progression runs from -1 to 4. The level count is cast to int below because an
            // unsigned comparison would turn -1 into a huge number and skip the loop.
            const int first = stages[stage]->GetBonusLevel() && progression ? -1 : 0;
            for (int level = first; level < static_cast<int>(stages[stage]->GetNumLevels()); ++level) {
                const LevelData& data =
                    level == -1 ? *stages[stage]->GetBonusLevel() : stages[stage]->GetLevelData(level);
                LogRecorder log;
                // The thread is joined before the answer comes back, so the lambda can capture
                // locals by reference.
                const bool isBuilt = OnLoadingThread([&] {
                    if (!progression)
                        return campaign->GoToLevel(*m_controller, data.GetName(), data.GetModeName());
                    // For the bonus level the cast wraps -1 to the largest unsigned value.
                    campaign->SetStageAndLevel(stage, static_cast<unsigned int>(level));
                    return campaign->StartNewLevel(*m_controller);
                });
                // Only a built level's name is really compared; after a refusal both sides are the
                // same call.
                EXPECT_EQ(campaign->GetCurrentLevelName(), isBuilt ? data.GetName() : campaign->GetCurrentLevelName());
                std::vector<std::string> red;
                for (const LogEntry& entry : log.Take())
                    if (entry.colour == "red")
                        red.push_back(entry.text);
                const std::string noScene = std::string("the ") + data.GetModeName() + " mode has no scene.";
                const std::vector<std::string> expected =
                    isBuilt ? std::vector<std::string>{}
                            : std::vector<std::string>{"Level " + data.GetName() + " cannot be played: " + noScene};
                // Comparing whole lists means a refusal for another reason, or one extra red line,
                // also fails.
                EXPECT_EQ(red, expected) << name << " " << data.GetName();
            }
        }
    }
}
} // namespace
