/*
 * Runs survival levels through short simulated games and checks their clock, bell, spawn rule,
 * speed-up, winning and losing. MakeSurvival writes a level file, reads it back and loads a scene
 * from it. A test then either drives that scene into play with StartAndWaitForSetup and counts
 * steps, or sets its trains and spawn clock directly through OpenSurvivalScene. Results are read
 * from the scene's state, the recorded events and the journal of sounds. The fixture holds one
 * scene at a time, so a reference from MakeSurvival is good only until the next call.
 */
#include "console/GameVarManagerSubsystem.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "game/scenes/SceneSurvival.h"
#include "game/scenes/SceneViewport.h"
#include "game/scenes/SurvivalLevelData.h"
#include "game/tracks/Track.h"
#include "game/trains/Train.h"
#include "tests/game/scenes/ClassicSceneTestSupport.h"
#include "tests/game/trains/TrainTestSupport.h"
#include "ui/GameUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using ClassicSceneTestSupport::EventRecorder;

namespace
{
// The campaign's survival timer is the test's to choose.
class SurvivalCampaign : public ClassicSceneTestSupport::TestCampaign
{
public:
    // One flag picks both the mode name and the timer rule: true is "Adventure" with a win time
    // that counts down, false is "Survival", where the same level runs as "Endless".
    explicit SurvivalCampaign(bool usesTimer)
        : TestCampaign(usesTimer ? "Adventure" : "Survival", GameDifficulty::MEDIUM, false), m_usesTimer(usesTimer)
    {
    }
    bool ShouldUseSurvivalTimer() const override { return m_usesTimer; }

private:
    bool m_usesTimer;
};

// Opens the spawn rule and the spawn clock to the tests.
class OpenSurvivalScene : public SceneSurvival
{
public:
    using SceneSurvival::SceneSurvival;
    using SceneSurvival::ShouldSpawnNewTrain;
    // Lets a test claim a long wait without stepping, which would also move the trains and the
    // level's clock.
    void SetSecondsSinceLastSpawn(double seconds) { m_secondsSinceLastTrainSpawn = seconds; }
    // Puts the train straight into the scene's list, past the spawn rule. Callers pass one made
    // with new and never delete it themselves.
    void AddTrain(Train* train) { m_trains.push_back(train); }
};

// The classic scenes' map: one straight track of "A" (0 to 400) and "B"
// (to 800), standing still.
class SceneSurvivalTest : public ClassicSceneTestSupport::ClassicSceneFixture
{
protected:
    void SetUp() override
    {
        ClassicSceneFixture::SetUp();
        theGameUI.DoCreate();
        theGameUI->Startup();
    }

    void TearDown() override
    {
        // The scene goes first, while the UI it ran with and the level data and campaign it was
        // built from still exist; the rest is undone in the reverse order of SetUp.
        m_scene.reset();
        theGameUI->PrepareForShutdown();
        theGameUI->Shutdown();
        theGameUI.DoDestroy();
        ClassicSceneFixture::TearDown();
    }

    // The keys land between the map path and the train blocks, so an empty string gives a level
    // with no win time and no forced spawns. The closing step of 0 seconds runs the scene once
    // without moving its clock.
    OpenSurvivalScene& MakeSurvival(const std::string& keys, bool usesTimer = true)
    {
        m_data.Write("levels/Survival.lvl", "MapPath maps/Test01\n" + keys +
                                                "\nTrainConstructionData { NumSpheresToSpawnWith 4 ColorSpawnStreak 0.5 }\n"
                                                "TrainUpgradeData { Medium { Train 1 { AddFlavor red AddFlavor blue } } }\n");
        m_survivalData = std::make_unique<SurvivalLevelData>(SceneTestSupport::Data("levels/Survival.lvl"));
        m_scene.reset();
        m_survivalCampaign = std::make_unique<SurvivalCampaign>(usesTimer);
        auto* scene = new OpenSurvivalScene(*m_survivalData, *m_survivalCampaign);
        m_scene.reset(scene);
        scene->Load(*m_survivalData);
        Step(0.0);
        return *scene;
    }

    // The cast holds because MakeSurvival is what fills m_scene here. It must not be used once the
    // scene has been moved into a viewport.
    OpenSurvivalScene& Survival() { return static_cast<OpenSurvivalScene&>(*m_scene); }

    // Setup gets at most 600 steps, ten seconds at 60 a second, so a scene stuck there fails
    // instead of hanging. The assertion leaves only this helper; the calling test still goes on.
    void StartAndWaitForSetup()
    {
        Survival().Start();
        for (int i = 0; i < 600 && Survival().GetSceneState() == SceneClassicBase::Setup; ++i)
            Step();
        ASSERT_EQ(Survival().GetSceneState(), SceneClassicBase::Playing);
    }

    std::unique_ptr<SurvivalLevelData> m_survivalData;
    std::unique_ptr<SurvivalCampaign> m_survivalCampaign;
};

std::string SurvivalTimerText(const NamedParams& params)
{
    std::string text;
    params.GetParam("Text", &text);
    return text;
}

TEST_F(SceneSurvivalTest, TheClockWaitsForTheTracerWhileTheHudShowsTheWholeWinTime)
{
    MakeSurvival("WinTimeSeconds 60");
    EventRecorder events({"UIDisplaySurvivalTimer", "PlayGodEffect"});
    Survival().Start();
    EXPECT_EQ(events.Count("PlayGodEffect"), 1);
    for (int i = 0; i < 10; ++i)
        Step();
    ASSERT_EQ(Survival().GetSceneState(), SceneClassicBase::Setup);
    EXPECT_EQ(Survival().GetSecondsElapsed(), 0.0);
    // The recorder was listening before Start, so ten events for ten steps means one from each
    // step and none from Start itself.
    ASSERT_EQ(events.Count("UIDisplaySurvivalTimer"), 10);
    for (std::size_t i = 0; i < events.m_names.size(); ++i) {
        if (events.m_names[i] == "UIDisplaySurvivalTimer") {
            EXPECT_EQ(SurvivalTimerText(events.m_bags[i]), "01:00");
        }
    }
    StartAndWaitForSetup();
    for (int i = 0; i < 90; ++i)
        Step();
    // 90 steps of a sixtieth make 1.5 seconds, so the step that ended the setup added nothing to
    // the clock. The 58.5 seconds left are shown cut down to 58.
    EXPECT_NEAR(Survival().GetSecondsElapsed(), 1.5, 1e-6);
    EXPECT_EQ(SurvivalTimerText(events.m_bags.back()), "0:58");
}

TEST_F(SceneSurvivalTest, TheBellCountsTheLastTenSecondsDownToZeroAndTheLevelIsWon)
{
    MakeSurvival("WinTimeSeconds 12");
    StartAndWaitForSetup();
    // Drops the sounds of the setup, so that only bells rung in play are counted.
    Take();
    std::vector<int> shown;
    for (int i = 0; i < 100 && Survival().GetSceneState() == SceneClassicBase::Playing; ++i) {
        Step(0.25);
        const ShooterTestSupport::Journal sounds = Take();
        // Records the whole seconds left after a step that rang the bell exactly once. A second
        // without a bell, or with two in one step, would leave a gap in the list. Quarter seconds
        // add up without rounding, and 12 seconds take 48 steps, well inside the limit of 100.
        if (std::count(sounds.begin(), sounds.end(), "sound TimerBell") == 1)
            shown.push_back(static_cast<int>(std::max(0.0, 12.0 - Survival().GetSecondsElapsed())));
    }
    EXPECT_EQ(shown, (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(Survival().GetSceneState(), SceneClassicBase::WonTransition);
}

TEST_F(SceneSurvivalTest, NoWinTimeWinsOnTheFirstPlayingStepAndEndlessNeverWins)
{
    MakeSurvival("");
    StartAndWaitForSetup();
    Step();
    EXPECT_EQ(Survival().GetSceneState(), SceneClassicBase::WonTransition);

    MakeSurvival("WinTimeSeconds 1", false);
    EXPECT_EQ(Survival().GetSceneTypeName(), "Endless");
    EXPECT_EQ(Survival().GetIntroPlaqueScreenName(), "Endless_LevelIntro");
    EventRecorder shown({"UIDisplaySurvivalTimer"});
    StartAndWaitForSetup();
    Take();
    // Ten seconds pass against a win time of 1, yet play goes on; the HUD shows the time elapsed,
    // "0:10", rather than a time left.
    for (int i = 0; i < 20; ++i)
        Step(0.5);
    EXPECT_EQ(Survival().GetSceneState(), SceneClassicBase::Playing);
    EXPECT_EQ(SurvivalTimerText(shown.m_bags.back()), "0:10");
    const ShooterTestSupport::Journal sounds = Take();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sound TimerBell"), 0);
}

TEST_F(SceneSurvivalTest, ATailNearTheStartBlocksEverySpawnAndTheForcedOneComesOverARestrictedSection)
{
    // Must be written before the scenes are made, as they load the map. With "A" restricted, a
    // tail at 200 gets no ordinary spawn, which leaves the forced one to be seen alone.
    m_data.Write("maps/Test01/pathGamePlayData.txt", "SpawnRestrictive A\n");
    const struct
    {
        // Both limits are inclusive: a tail at 149.9 blocks even a spawn long overdue while 150
        // lets it through, and 19.9 seconds is too short a wait where 20 is enough.
        const char* wait;
        float tail;
        double sinceLastSpawn;
        bool spawns;
    } cases[] = {
        {"MaxSecondsUntilForceTrainToSpawn 20", 149.9f, 100.0, false},
        {"MaxSecondsUntilForceTrainToSpawn 20", 150.0f, 100.0, true},
        {"MaxSecondsUntilForceTrainToSpawn 20", 200.0f, 19.9, false},
        {"MaxSecondsUntilForceTrainToSpawn 20", 200.0f, 20.0, true},
        // 0, the default, and less turn forced spawns off.
        {"", 200.0f, 1000.0, false},
        {"MaxSecondsUntilForceTrainToSpawn 0", 200.0f, 1000.0, false},
        {"MaxSecondsUntilForceTrainToSpawn -5", 200.0f, 1000.0, false},
    };
    for (const auto& test : cases) {
        OpenSurvivalScene& scene = MakeSurvival(test.wait);
        EXPECT_EQ(m_survivalData->GetName(), "Survival") << test.wait;
        scene.AddTrain(new Train(GetTrack(), TrainTestSupport::TestStrategy({"red"}, "A", test.tail)));
        scene.SetSecondsSinceLastSpawn(test.sinceLastSpawn);
        EXPECT_EQ(scene.ShouldSpawnNewTrain(), test.spawns) << test.wait << " " << test.tail << " " << test.sinceLastSpawn;
    }
    NamedParams reverse;
    reverse.SetParam("Reverse", true);
    theEventSystem->Fire("SetTrackReverse", &reverse);
    EXPECT_FALSE(Survival().ShouldSpawnNewTrain());
}

TEST_F(SceneSurvivalTest, TheTrainsSpeedUpWithEveryStepFromTheFirst)
{
    // The variables outlive the test; the old value goes back at its end.
    GameVar* increase = theGameVarManager->FindGameVar("MediumSurvivalTrainSpeedIncreasePerSecond");
    ASSERT_NE(increase, nullptr);
    // Being a destructor, this also runs when the test is left early. The old value is saved
    // before the new one is set.
    struct Restore
    {
        GameVar& variable;
        std::string value;
        ~Restore() { variable.SetFromString(value); }
    } restore{*increase, increase->ToString()};
    increase->SetFromString("0.01");
    MakeSurvival("");
    // The scene is never started, so the speed-up does not depend on play: 100 steps of a second
    // at 0.01 each take the factor from 1 to 2. The track's modifier is that factor times the
    // difficulty's multiplier.
    for (int i = 0; i < 100; ++i)
        Step(1.0);
    EXPECT_NEAR(Survival().GetSpeedFactor(), 2.0f, 1e-4f);
    const float multiplier = GameDifficulty(GameDifficulty::MEDIUM).GetTrainSpeedMultiplierForCurrentSurvivalDifficulty();
    EXPECT_NEAR(GetTrack().GetSpeedModifier(), 2.0f * multiplier, 1e-4f);
}

// The tally of an endless run is its result: the campaign counts the level.
TEST_F(SceneSurvivalTest, AnEndlessRunLostInTheSurvivalCampaignShowsTheTallyInsteadOfGameOver)
{
    for (bool usesTimer : {false, true}) {
        MakeSurvival("", usesTimer);
        // The viewport takes the scene over and m_scene is left empty. It dies at the end of each
        // round, before the next MakeSurvival replaces the level data and campaign.
        SceneViewport viewport(std::move(m_scene), 0, 0, false, false);
        theEventSystem->Fire("OnGameLostEnd", nullptr);
        EXPECT_EQ(viewport.IsGameWon(), !usesTimer) << usesTimer;
    }
}

// The fanfare waits for nothing to hold the level back, then a sandstorm of
// two seconds holds it; the win follows once it has passed.
TEST_F(SceneSurvivalTest, WinningPlaysTheFanfareAndTheSandstormBeforeTheWin)
{
    MakeSurvival("");
    EventRecorder events({"OnPowerupTrainBlockerExpire", "GameWonBeginFanfare", "OnGameWon"});
    StartAndWaitForSetup();
    std::vector<double> times;
    for (int i = 0; i < 300 && Survival().GetSceneState() != SceneClassicBase::Won; ++i) {
        Step();
        // Only the new entries are filled with the current time, so times[i] stays the time of the
        // step in which event i arrived.
        times.resize(events.m_names.size(), m_time);
    }
    ASSERT_EQ(events.m_names,
              (std::vector<std::string>{"OnPowerupTrainBlockerExpire", "GameWonBeginFanfare", "OnGameWon"}));
    // The tolerance is three steps of a sixtieth. The assertion on the names has already made sure
    // that there are three times to index.
    EXPECT_NEAR(times[2] - times[1], 2.0, 0.05);
}

TEST_F(SceneSurvivalTest, LosingStopsTheClock)
{
    OpenSurvivalScene& scene = MakeSurvival("WinTimeSeconds 60");
    StartAndWaitForSetup();
    Step();
    // "B" is 400 long, so 390 puts the train just short of the track's end and the level is lost
    // within the 30 steps allowed.
    scene.AddTrain(new Train(GetTrack(), TrainTestSupport::TestStrategy({"red", "red"}, "B", 390.0f)));
    for (int i = 0; i < 30 && scene.GetSceneState() == SceneClassicBase::Playing; ++i)
        Step();
    ASSERT_NE(scene.GetSceneState(), SceneClassicBase::Playing);
    const double stopped = scene.GetSecondsElapsed();
    for (int i = 0; i < 30; ++i)
        Step();
    // Compared exactly, since a stopped clock must not gain even a fraction of a step.
    EXPECT_EQ(scene.GetSecondsElapsed(), stopped);
}
}
