#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "core/Random.h"
#include "files/LocalizedString.h"
#include "game/powerups/FallingCatchableTreasure.h"
#include "game/powerups/Treasures.h"
#include "game/results/StatsManager.h"
#include "game/scenes/RororuruVezuzuLevelData.h"
#include "game/scenes/SceneRororuruVezuzu.h"
#include "game/tracks/TrackPos.h"
#include "game/tracks/TrackSection.h"
#include "game/trains/Train.h"
#include "game/trains/TrainPiece.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/scenes/ClassicSceneTestSupport.h"
#include "ui/GameUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

using ClassicSceneTestSupport::EventRecorder;

namespace
{
class RvOpenScene : public SceneRororuruVezuzu
{
public:
    using SceneRororuruVezuzu::SceneRororuruVezuzu;

    int CountTreasures() const
    {
        const std::vector<GameObjectCollideable*>& live = GetCollideables();
        return static_cast<int>(std::count_if(live.begin(), live.end(), [](GameObjectCollideable* collideable) {
            return dynamic_cast<FallingCatchableTreasure*>(collideable) != nullptr;
        }));
    }
};

// Three separate starting sections "A", "B" and "C", 200 long, one above
// the other; the ball set of the test fixtures and one treasure, "Gem".
class SceneRororuruVezuzuTest : public ClassicSceneTestSupport::ClassicSceneFixture
{
protected:
    void SetUp() override
    {
        ClassicSceneFixture::SetUp();
        theGameUI.DoCreate();
        theGameUI->Startup();
        m_data.Write("maps/Test01/path.zr3trk",
                     TrackTestSupport::Verts({"0 -100 0", "200 -100 0", "0 -200 0", "200 -200 0", "0 -300 0",
                                              "200 -300 0"}) +
                         TrackTestSupport::Sections({{"A", "0 1"}, {"B", "2 3"}, {"C", "4 5"}}));
        m_data.Write("TreasureFlavors.txt", "Flavor Gem { TreasureAnim GemRoll_red Points 100 }\n");
        theTreasures.LoadFlavors("TreasureFlavors.txt");
    }

    void TearDown() override
    {
        Random::SetSourceForTesting(nullptr);
        m_scene.reset();
        theGameUI->PrepareForShutdown();
        theGameUI->Shutdown();
        theGameUI.DoDestroy();
        ClassicSceneFixture::TearDown();
    }

    // Every train at speed scale 1 with red and blue at Medium; the keys
    // given come last and win.
    RvOpenScene& MakeRv(const std::string& keys, int difficulty = GameDifficulty::MEDIUM)
    {
        m_data.Write("levels/Rv.lvl", "MapPath maps/Test01\nMinSpeedScale 1 MaxSpeedScale 1\n"
                                      "AllowableGamePieceFlavors { Medium { red blue } }\n"
                                      "AllowableTreasureFlavors { Gem }\n" +
                                          keys);
        m_scene.reset();
        m_rvData = std::make_unique<RororuruVezuzuLevelData>(SceneTestSupport::Data("levels/Rv.lvl"));
        m_campaign = std::make_unique<ClassicSceneTestSupport::TestCampaign>("Adventure", difficulty, false);
        auto* scene = new RvOpenScene(*m_rvData, *m_campaign);
        m_scene.reset(scene);
        scene->Load(*m_rvData);
        Step(0.0);
        return *scene;
    }

    RvOpenScene& Rv() { return static_cast<RvOpenScene&>(*m_scene); }
    const std::vector<Train*>& Trains() { return Rv().GetTrains(); }

    static std::string StartSection(const Train& train)
    {
        return train.GetTailPiece()->GetTrackPos().GetTrackSection()->GetName();
    }

    // The steps until the train count changes; -1 when it never does.
    int StepsUntilTrainCountChanges(int maxSteps = 600)
    {
        const std::size_t before = Trains().size();
        for (int i = 1; i <= maxSteps; ++i) {
            Step();
            if (Trains().size() != before)
                return i;
        }
        return -1;
    }

    static void SetMatchesInARow(int count)
    {
        NamedParams level;
        level.SetParam("Campaign", std::string("Adventure"));
        level.SetParam("Mode", std::string("RororuruVezuzu"));
        level.SetParam("Name", std::string("Rv"));
        theEventSystem->Fire("NewLevel", &level);
        for (int i = 0; i < count; ++i)
            theEventSystem->Fire("OnShotMatch", nullptr);
        ASSERT_EQ(theStats->GetNumShotMatchesInARow(), static_cast<unsigned int>(count));
    }

    std::unique_ptr<RororuruVezuzuLevelData> m_rvData;
};

// The tests have no string table: its decimal point stands as its key.
std::string TimerText(const NamedParams& params)
{
    LocalizedString text;
    params.GetParam("Text", &text);
    std::string narrow = text.GetStringVersion();
    const std::string key = "#DecimalDelimiter";
    if (const std::size_t at = narrow.find(key); at != std::string::npos)
        narrow.replace(at, key.size(), ".");
    return narrow;
}

TEST_F(SceneRororuruVezuzuTest, TheFirstTrainComesOnTheFirstStepAndEachSectionOnceARound)
{
    MakeRv("LevelLengthSeconds 60 MaxAllowedTrains 20 ShortestSpawnInterval 0 LongestSpawnInterval 0");
    EventRecorder entered({"OnTrainEnter"});
    EXPECT_EQ(Rv().GetState(), SceneRororuruVezuzu::Idle);
    EXPECT_TRUE(Trains().empty());
    Rv().Scene::Start();
    EXPECT_EQ(Rv().GetState(), SceneRororuruVezuzu::Playing);
    Step();
    ASSERT_EQ(Trains().size(), 1u);
    const Train& first = *Trains()[0];
    ASSERT_EQ(first.GetPieces().size(), 3u);
    EXPECT_TRUE(first.GetPieces()[1]->DoesMatch(*first.GetPieces()[2]));
    // Later trains may run into earlier ones; each spawn is announced.
    for (int i = 0; i < 5; ++i)
        Step();
    ASSERT_EQ(entered.m_bags.size(), 6u);
    for (std::size_t round = 0; round < 2; ++round) {
        std::set<std::string> sections;
        for (std::size_t i = 0; i < 3; ++i) {
            std::string name;
            entered.m_bags[round * 3 + i].GetParam("TrackSectionName", &name);
            sections.insert(name);
        }
        EXPECT_EQ(sections, (std::set<std::string>{"A", "B", "C"})) << "round " << round;
    }
}

// The draw's two ends give the range's two ends; below MinDesiredTrains the
// build-up interval is used whatever the draw.
TEST_F(SceneRororuruVezuzuTest, SpeedScaleAndSpawnIntervalComeFromTheDrawOrTheBuildUp)
{
    const struct
    {
        int draw;
        int minDesired;
        float scale;
        int stepsToNext;  // at 60 a second, the interval's first step past
    } cases[] = {{0, 0, 0.5f, 31}, {Random::MAX, 0, 1.5f, 61}, {Random::MAX, 3, 1.5f, 16}};
    for (const auto& test : cases) {
        MakeRv("LevelLengthSeconds 60 MaxAllowedTrains 5 MinSpeedScale 0.5 MaxSpeedScale 1.5 "
               "ShortestSpawnInterval 0.5 LongestSpawnInterval 1.0 BuildUpSpawnInterval 0.25 MinDesiredTrains " +
               std::to_string(test.minDesired));
        const int draw = test.draw;
        Random::SetSourceForTesting([draw] { return draw; });
        Rv().Scene::Start();
        Step();
        ASSERT_EQ(Trains().size(), 1u);
        EXPECT_FLOAT_EQ(Trains()[0]->GetSpeedScale(), test.scale) << test.draw;
        EXPECT_EQ(StepsUntilTrainCountChanges(), test.stepsToNext) << test.draw << " " << test.minDesired;
        Random::SetSourceForTesting(nullptr);
    }
}

// The HUD's clock counts down from the level's length and stops at 0; the
// fanfare comes once the time is up and the track is empty, the win after
// the sandstorm, once.
TEST_F(SceneRororuruVezuzuTest, WithNoTrainsAllowedTheLevelIsWonAfterItsTimeAndTheFanfare)
{
    MakeRv("LevelLengthSeconds 1 MaxAllowedTrains 0");
    EventRecorder events({"UIDisplayRororuruVezuzuTimer", "GameWonBeginFanfare", "OnGameWon", "LevelOver"});
    Rv().Scene::Start();
    for (int i = 0; i < 59; ++i)
        Step();
    EXPECT_EQ(events.Count("GameWonBeginFanfare"), 0);
    Step();
    Step();
    EXPECT_EQ(events.Count("GameWonBeginFanfare"), 1);
    for (int i = 0; i < 110; ++i)
        Step();
    EXPECT_EQ(events.Count("OnGameWon"), 0);
    EXPECT_EQ(Rv().GetState(), SceneRororuruVezuzu::Playing);
    for (int i = 0; i < 20; ++i)
        Step();
    EXPECT_EQ(Rv().GetState(), SceneRororuruVezuzu::Finished);
    for (int i = 0; i < 60; ++i)
        Step();
    EXPECT_EQ(events.Count("OnGameWon"), 1);
    EXPECT_EQ(events.Count("LevelOver"), 1);
    EXPECT_TRUE(Trains().empty());

    std::vector<std::string> shown;
    for (std::size_t i = 0; i < events.m_names.size(); ++i) {
        if (events.m_names[i] != "UIDisplayRororuruVezuzuTimer")
            continue;
        shown.push_back(TimerText(events.m_bags[i]));
    }
    ASSERT_GE(shown.size(), 200u);
    EXPECT_EQ(shown.front(), "1.0");
    EXPECT_EQ(shown[30], "0.5");
    EXPECT_EQ(shown.back(), "0.0");
}

// A length of 0 or below shows 0 throughout; the level ends at once.
TEST_F(SceneRororuruVezuzuTest, ATimerOfNoLengthShowsZeroAndTheLevelEndsAtOnce)
{
    for (const char* length : {"0", "-5"}) {
        MakeRv(std::string("LevelLengthSeconds ") + length + " MaxAllowedTrains 5");
        EventRecorder events({"UIDisplayRororuruVezuzuTimer", "GameWonBeginFanfare", "OnGameWon"});
        Rv().Scene::Start();
        Step();
        EXPECT_EQ(events.Count("GameWonBeginFanfare"), 1) << length;
        for (int i = 0; i < 150; ++i)
            Step();
        EXPECT_EQ(events.Count("OnGameWon"), 1) << length;
        EXPECT_TRUE(Trains().empty());
        for (std::size_t i = 0; i < events.m_names.size(); ++i) {
            if (events.m_names[i] != "UIDisplayRororuruVezuzuTimer")
                continue;
            EXPECT_EQ(TimerText(events.m_bags[i]), "0.0") << length;
        }
    }
}

// A cleared train pays one treasure for each shot of the run, ten at most;
// with the track at or below MinDesiredTrains the next train comes at once.
TEST_F(SceneRororuruVezuzuTest, AClearedTrainPaysTheRunOfMatchesInTreasureUpToTheCap)
{
    const struct
    {
        int inARow;
        int treasures;
    } cases[] = {{15, 10}, {3, 3}, {0, 0}};
    for (const auto& test : cases) {
        MakeRv("LevelLengthSeconds 60 MaxAllowedTrains 1 MinDesiredTrains 1 "
               "ShortestSpawnInterval 100 LongestSpawnInterval 100");
        Rv().Scene::Start();
        Step();
        ASSERT_EQ(Trains().size(), 1u);
        SetMatchesInARow(test.inARow);
        EventRecorder destroyed({"TrainDestroyed"});
        Rv().DestroyAllPiecesAroundPointRadius(Vector2(100.0f, 200.0f), 1600.0f);
        Step();
        EXPECT_EQ(destroyed.Count("TrainDestroyed"), 1);
        EXPECT_EQ(Trains().size(), 1u) << test.inARow;
        Step();
        EXPECT_EQ(Rv().CountTreasures(), test.treasures) << test.inARow;
    }
}

// A train whose pusher has left the track is taken away for nothing, and
// the next one still waits for its interval.
TEST_F(SceneRororuruVezuzuTest, ATrainRunOffTheEndIsTakenAwayWithoutReward)
{
    m_data.Write("maps/Test01/pathGamePlayData.txt",
                 "StartSpeed A 600 EndSpeed A 600 StartSpeed B 600 EndSpeed B 600 StartSpeed C 600 EndSpeed C 600\n");
    MakeRv("LevelLengthSeconds 60 MaxAllowedTrains 3 MinDesiredTrains 5 BuildUpSpawnInterval 100");
    SetMatchesInARow(5);
    EventRecorder destroyed({"TrainDestroyed"});
    Rv().Scene::Start();
    Step();
    ASSERT_EQ(Trains().size(), 1u);
    EXPECT_GT(StepsUntilTrainCountChanges(), 0);
    EXPECT_TRUE(Trains().empty());
    for (int i = 0; i < 60; ++i)
        Step();
    EXPECT_TRUE(Trains().empty());
    EXPECT_EQ(Rv().CountTreasures(), 0);
    EXPECT_EQ(destroyed.Count("TrainDestroyed"), 0);
}

// A difficulty without colours would make trains of a pusher alone; none
// is sent, the level says so once, and it is still won when its time is up.
TEST_F(SceneRororuruVezuzuTest, ADifficultyWithoutColoursSendsNoTrainsAndSaysSoOnce)
{
    MakeRv("LevelLengthSeconds 0.5 MaxAllowedTrains 5", GameDifficulty::HARD);
    ConsoleTestSupport::LogRecorder log;
    EventRecorder won({"OnGameWon"});
    Rv().Scene::Start();
    for (int i = 0; i < 200; ++i)
        Step();
    EXPECT_TRUE(Trains().empty());
    std::vector<std::string> red;
    for (const ConsoleTestSupport::LogEntry& entry : log.Take())
        if (entry.colour == "red" && entry.text.find(" Rv") != std::string::npos)
            red.push_back(entry.text);
    EXPECT_EQ(red, (std::vector<std::string>{"Difficulty data for difficulty Hard not found for level Rv",
                                             "Level Rv sends no trains at difficulty Hard: it has no ball flavors."}));
    EXPECT_EQ(won.Count("OnGameWon"), 1);
}
} // namespace
