#include "game/flow/GameLevelLoadingThread.h"

#include "animation/AnimSystem.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "core/ThreadSystem.h"
#include "game/flow/GameCampaign.h"
#include "game/shooter/ShooterController.h"
#include "platform/host/HostFolderTree.h"
#include "profiles/ProfileSystem.h"
#include "tests/files/FileTestSupport.h"
#include "tests/input/InputTestSupport.h"
#include "tests/game/flow/CampaignTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// Records what the loader asks of it; its builds succeed as told.
class LoaderTestCampaign : public GameCampaign
{
public:
    LoaderTestCampaign() : GameCampaign("Puzzle", "levels/PuzzleStages.txt", "Puzzle") {}

    void ForceAllLevelsToReload() override {}
    bool StartNewLevel(ShooterController&) override
    {
        calls.push_back("StartNewLevel");
        return builds;
    }
    void SetStageAndLevel(unsigned int, unsigned int) override {}
    bool GoToLevel(ShooterController&, const std::string& levelName, std::string modeName) override
    {
        calls.push_back("GoToLevel " + levelName + " " + modeName);
        return builds;
    }
    bool OnEndAdvanceToPlaying() const override { return false; }
    bool AdvanceLevel(bool) override { return false; }
    bool IsAtEndOfStage() const override { return false; }
    int GetStageNumber() const override { return 1; }
    std::string GetCurrentLevelName() const override { return ""; }
    std::string GetStageTitle(unsigned int stage) const override { return "Title " + std::to_string(stage); }
    std::string GetStageStory(unsigned int stage) const override { return "Story " + std::to_string(stage); }

    std::vector<std::string> calls;
    bool builds = true;
};

class LevelLoadingThreadTest : public CampaignTestSupport::CampaignTest
{
protected:
    void SetUp() override
    {
        CampaignTest::SetUp();
        WriteStages("Puzzle", {});
        theStats.StartupComplete();
        m_systems.Start();
    }
    void TearDown() override
    {
        m_systems.Stop();
        CampaignTest::TearDown();
    }

    // One load as the game makes it, on a worker: the texts it leaves for
    // the main thread, and the outcome.
    std::vector<std::string> Load(LoaderTestCampaign& campaign, const std::string& levelName,
                                  const std::string& levelType, int& outcome)
    {
        CampaignTestSupport::CampaignEventRecorder recorder({"SetStageDisplayText", "SetStoryText"});
        ShooterController controller;
        theAnimSystem.SetDoneWithThreadedLoad(false);
        GameLevelLoadingThread loader(&campaign, &controller, levelName, levelType,
                                      [&outcome](bool built, const std::string&) { outcome = built ? 1 : 0; });
        CampaignTestSupport::OnLoadingThread([&] {
            loader.Run();
            return true;
        });
        EXPECT_TRUE(theAnimSystem.IsDoneWithThreadedLoad());
        EXPECT_TRUE(recorder.Take().empty());
        theEventSystem->FireQueuedEvents();
        return recorder.Take();
    }

    // As before the statistics' start-up completes.
    static void StatsNotReady() { theStats->m_ready = false; }

    CampaignTestSupport::LoaderSystems m_systems;
};

// At a stage's first level the title and then the story go to the main
// thread; no name builds the campaign's current level, a name that level.
TEST_F(LevelLoadingThreadTest, TheStageTextsGoToTheMainThreadAndTheLevelIsBuiltByNameOrPosition)
{
    LoaderTestCampaign campaign;
    int outcome = -1;
    EXPECT_EQ(Load(campaign, "", "", outcome), (std::vector<std::string>{"SetStageDisplayText Text=Title 0",
                                                                          "SetStoryText Text=Story 0"}));
    EXPECT_EQ(outcome, 1);
    Load(campaign, "Level02", "classic", outcome);
    EXPECT_EQ(campaign.calls, (std::vector<std::string>{"StartNewLevel", "GoToLevel Level02 classic"}));
}

// Past a stage's first level the stage is not announced again.
TEST_F(LevelLoadingThreadTest, AStagesSecondLevelComesWithoutTheStageTexts)
{
    NamedParams campaign;
    campaign.SetParam<std::string>("CampaignName", "adventure");
    theEventSystem->Fire("NewCampaign", &campaign);
    NamedParams advanced;
    advanced.SetParam<unsigned int>("StageNum", 2);
    advanced.SetParam<unsigned int>("LevelNum", 1);
    theEventSystem->Fire("LevelAdvanced", &advanced);
    ASSERT_EQ(theStats->GetAdventureCampaignStat(1), 1u);
    LoaderTestCampaign loaded;
    int outcome = -1;
    EXPECT_TRUE(Load(loaded, "", "", outcome).empty());
    EXPECT_EQ(outcome, 1);
}

// A level that cannot be built is reported as such, and the animation
// system still counts as loaded again. Without the statistics there is no
// stage to announce.
TEST_F(LevelLoadingThreadTest, AFailedBuildIsReported)
{
    LoaderTestCampaign campaign;
    campaign.builds = false;
    int outcome = -1;
    StatsNotReady();
    EXPECT_TRUE(Load(campaign, "", "", outcome).empty());
    EXPECT_EQ(outcome, 0);
}
}
