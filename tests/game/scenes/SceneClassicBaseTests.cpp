/*
 * Drives SceneClassicBase through its states, from setup over play to a win, a loss or the end of
 * the stage, and checks train spawning, power-ups, collapse rewards, jars, scarabs and the
 * scorpion. BaseTestScene replaces the mode's decisions with plain fields and writes the hooks it
 * receives to a journal. Tests act by stepping time or by firing events, and read the result from
 * the scene, the recorded events and the sounds. The random source, the game variables and the
 * collected jars outlive a scene, so whatever a test changes there has to be put back.
 */
#include "console/GameVarManagerSubsystem.h"
#include "console/GameVarStreamableType.h"
#include "core/Random.h"
#include "game/results/StatsManager.h"
#include "game/scenery/CanopicJar.h"
#include "game/scenery/GoldenScarab.h"
#include "game/scenery/MapShootable.h"
#include "game/scenery/Scorpion.h"
#include "game/scenes/Map.h"
#include "game/scenes/SceneClassicBase.h"
#include "game/shooter/Shooter.h"
#include "game/trains/Train.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/scenes/ClassicSceneTestSupport.h"
#include "tests/game/trains/TrainTestSupport.h"
#include "ui/GameUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using ClassicSceneTestSupport::EventRecorder;
using ClassicSceneTestSupport::Shot;

namespace
{
// The mode's decisions are the test's: trains of two balls spawn on "A"
// while any are left, and the win comes when the test says.
class BaseTestScene : public SceneClassicBase
{
public:
    BaseTestScene(const LevelData& levelData, const GameCampaignBehavior& campaign)
        : SceneClassicBase(levelData, campaign)
    {
    }

    std::string GetSceneTypeName() const override { return "Test"; }
    std::string GetHudScreenName() const override { return "Test_Hud"; }
    std::string GetIntroPlaqueScreenName() const override { return "Test_LevelIntro"; }
    const std::vector<std::string>& GetValidTreasureList() const override { return m_treasures; }

    // Puts a train on the track at once, past the spawn rules: neither m_numToSpawn nor the
    // journal changes.
    void AddTrain(const std::vector<std::string>& flavors, const std::string& section, float offset)
    {
        m_trains.push_back(new Train(GetMap().GetTrack(), TrainTestSupport::TestStrategy(flavors, section, offset)));
    }
    double GetSecondsUntilNextMapShootable() const { return m_secondsUntilNextMapShootable; }
    void EvaluateReward(int numPieces) { EvaluateTreasureSpawnConditions(numPieces, Vector2(10, 20)); }
    // Null while no scorpion is running.
    const Scorpion* GetScorpion() const { return m_scorpion; }
    using Scene::GetCollideables;
    using Scene::GetProjectiles;
    using Scene::GetGameObjects;

    // Trains still to come. SpawnTrain counts it down, and at 0 AreMoreTrainsSpawning turns false,
    // which makes the trains on the track the level's last.
    int m_numToSpawn = 0;
    bool m_hasWon = false;
    // While true the setup step does nothing, so the scene stays in Setup; set it before the first
    // step.
    bool m_isSetupHeld = false;
    // Spawns, rewards and the starts of winning and losing, in the order the base class asked for
    // them.
    std::vector<std::string> m_journal;
    std::vector<std::string> m_treasures{"Gem"};

protected:
    void OnStartWinning() override { m_journal.push_back("start winning"); }
    // Winning takes no time here, so the won transition gives way to Won on the next step.
    bool IsFinishedWinning() const override { return true; }
    void OnStartLosing() override { m_journal.push_back("start losing"); }
    bool HasWon() const override { return m_hasWon; }
    void SpawnTrain() override
    {
        AddTrain({"red", "blue"}, "A", 100.0f);
        --m_numToSpawn;
        m_journal.push_back("spawn");
    }
    // Five seconds are 300 default steps of 1/60 second.
    double GetMinSecondsBeforeTrainCanSpawn() const override { return 5.0; }
    void DoSpawnLargeCollapseReward(const Vector2& position) override
    {
        m_journal.push_back("reward at " + TrackTestSupport::Point(position));
    }
    void AdvanceTimeSetup() override
    {
        if (!m_isSetupHeld)
            SceneClassicBase::AdvanceTimeSetup();
    }
    void OnLastTrainDestroyed(Train&) override {}
    bool AreMoreTrainsSpawning() const override { return m_numToSpawn > 0; }
};

class SceneClassicBaseTest : public ClassicSceneTestSupport::ClassicSceneFixture
{
protected:
    void TearDown() override
    {
        // The source is static and would otherwise go on feeding a test's fixed draws to the tests
        // that follow.
        Random::SetSourceForTesting(nullptr);
        ClassicSceneFixture::TearDown();
    }

    BaseTestScene& MakeBase(bool spawnsJars = false, int difficulty = GameDifficulty::MEDIUM)
    {
        return Make<BaseTestScene>("Adventure", difficulty, spawnsJars);
    }

    // Starts play and runs the setup step.
    BaseTestScene& StartPlaying(bool spawnsJars = false)
    {
        BaseTestScene& scene = MakeBase(spawnsJars);
        scene.Start();
        Step();
        EXPECT_EQ(scene.GetSceneState(), SceneClassicBase::Playing);
        return scene;
    }

    // Tells the scene of a match without one taking place: no ball leaves a track, so trains keep
    // their length however many pieces are named.
    static void FireMatch(int numPieces, const std::string& flavor = "red")
    {
        NamedParams params;
        params.SetParam("NumChainReactions", 0u);
        params.SetParam("NumPieces", numPieces);
        params.SetParam("Flavor", GamePieceFlavor::GetSpecificFlavor(flavor));
        params.SetParam("Position", Vector2(200, 300));
        params.SetParam("NumReflectorsHit", 0);
        theEventSystem->Fire("OnChainReactionMatch", &params);
    }

    static void FireAt(const std::string& name, const Vector2& position)
    {
        NamedParams params;
        params.SetParam("Position", position);
        theEventSystem->Fire(name, &params);
    }

    // Counts the objects that are a T or derive from it; the pointer form of dynamic_cast gives
    // null for the others instead of throwing.
    template <class T>
    static int CountOf(const std::vector<GameObjectCollideable*>& objects)
    {
        return static_cast<int>(std::count_if(objects.begin(), objects.end(),
                                              [](const GameObjectCollideable* object) {
                                                  return dynamic_cast<const T*>(object) != nullptr;
                                              }));
    }
};

TEST_F(SceneClassicBaseTest, TheFirstTrainSpawnsOnTheFirstPlayingStepAndTheNextOnlyAfterTheGap)
{
    BaseTestScene& scene = MakeBase();
    scene.m_numToSpawn = 3;
    EXPECT_EQ(scene.GetSceneState(), SceneClassicBase::Initial);
    scene.Start();
    EXPECT_EQ(scene.GetSceneState(), SceneClassicBase::Setup);
    Step();
    EXPECT_EQ(scene.GetSceneState(), SceneClassicBase::Playing);
    // The step that finishes setup does not spawn yet; the first train comes with the step after
    // it.
    EXPECT_TRUE(scene.m_journal.empty());
    Step();
    EXPECT_EQ(scene.m_journal, std::vector<std::string>{"spawn"});
    // 299 steps after the first spawn are about 4.98 seconds, just short of the gap of 5. The
    // longer step of 0.05 brings it to about 5.03, clear of any rounding at exactly 5.
    for (int i = 0; i < 299; ++i)
        Step();
    EXPECT_EQ(scene.GetTrains().size(), 1u);
    Step(0.05);
    EXPECT_EQ(scene.GetTrains().size(), 2u);
}

TEST_F(SceneClassicBaseTest, NoTrainSpawnsWhileTheTrackRunsInReverseAndEveryStepWithAllHeadsOffStartIsAnnounced)
{
    BaseTestScene& scene = StartPlaying();
    // Trains are waiting, so the empty journal below is due to the reversed track and not to a
    // lack of trains.
    scene.m_numToSpawn = 2;
    EventRecorder offStart({"OnAllTrainsOffStart"});
    NamedParams reverse;
    reverse.SetParam("Reverse", true);
    theEventSystem->Fire("SetTrackReverse", &reverse);
    ASSERT_TRUE(GetTrack().IsInReverse());
    for (int i = 0; i < 3; ++i)
        Step();
    EXPECT_TRUE(scene.m_journal.empty());
    // With no train on the track, no head is past the start, and the event is fired in each of the
    // three steps, not just once.
    EXPECT_EQ(offStart.Count("OnAllTrainsOffStart"), 3);

    // A head on the track stops the announcement.
    scene.AddTrain({"red"}, "A", 100.0f);
    // Empties the three events counted so far, so that the count below is for the next step alone.
    offStart.Take();
    Step();
    EXPECT_EQ(offStart.Count("OnAllTrainsOffStart"), 0);
}

TEST_F(SceneClassicBaseTest, AHeadPastTheEndLosesOnlyOnceItsTrainHasStoppedResolving)
{
    BaseTestScene& scene = StartPlaying();
    EventRecorder events({"OnGameLostBegin", "OnGameLostEnd", "LevelOver"});
    // The balls stand beyond the end at 822 and 854.
    scene.AddTrain({"red", "red"}, "B", 390.0f);
    Train& train = *scene.GetTrains()[0];
    // A blue ball pushed in at the head of a red train makes no match, but the train has to make
    // room for it and is resolving meanwhile.
    Shot shot("blue", train.GetHeadPiece()->GetPos(), Vector2::ZERO);
    train.InsertBallFromProjectile(&shot, train.GetHeadPiece());
    ASSERT_TRUE(train.IsResolving());
    // The head is already past the end in this step, yet the loss waits because the train is still
    // resolving.
    Step();
    EXPECT_EQ(scene.GetSceneState(), SceneClassicBase::Playing);
    // The bound of 600 steps, 10 seconds, lets the test fail instead of running forever if the
    // loss does not come.
    for (int i = 0; i < 600 && scene.GetSceneState() == SceneClassicBase::Playing; ++i)
        Step();
    EXPECT_EQ(scene.GetSceneState(), SceneClassicBase::LostTransition);
    // The other two events are recorded to show that entering the transition does not fire them
    // yet.
    EXPECT_EQ(events.Take(), std::vector<std::string>{"OnGameLostBegin"});
    EXPECT_EQ(scene.m_journal, std::vector<std::string>{"start losing"});
}

TEST_F(SceneClassicBaseTest, AWinAndALossInOneStepWin)
{
    BaseTestScene& scene = StartPlaying();
    EventRecorder events({"OnGameWonBegin", "OnGameWon", "OnGameLostBegin"});
    // The head stands past the end as in the losing test, so win and loss both hold in the same
    // step; the win is taken and no loss is announced.
    scene.AddTrain({"red"}, "B", 390.0f);
    scene.m_hasWon = true;
    Step();
    EXPECT_EQ(scene.GetSceneState(), SceneClassicBase::WonTransition);
    EXPECT_EQ(events.Take(), std::vector<std::string>{"OnGameWonBegin"});
    // The mode has finished winning at once: the trains go and the win is told.
    Step();
    EXPECT_EQ(scene.GetSceneState(), SceneClassicBase::Won);
    EXPECT_TRUE(scene.GetTrains().empty());
    EXPECT_EQ(events.Take(), std::vector<std::string>{"OnGameWon"});
}

TEST_F(SceneClassicBaseTest, TheEndOfAStageIsTakenOnlyFromPlayingOrWon)
{
    // Makes a new scene and brings it to the given state by the normal route, checking that it got
    // there, so that a case cannot pass from the wrong state.
    const auto reachState = [this](SceneClassicBase::SceneStates state) -> BaseTestScene& {
        BaseTestScene& scene = MakeBase();
        // Has to be set before Start, since the first step would otherwise move on to Playing.
        scene.m_isSetupHeld = state == SceneClassicBase::Setup;
        scene.Start();
        Step();
        // Set after setup. Of the three steps below, the first leads to WonTransition and the
        // second to Won, where the third changes nothing.
        if (state == SceneClassicBase::Won)
            scene.m_hasWon = true;
        if (state == SceneClassicBase::LostTransition || state == SceneClassicBase::Lost)
            scene.AddTrain({"red"}, "B", 410.0f);
        // A train's tail still on the track holds the losing transition.
        if (state == SceneClassicBase::LostTransition)
            scene.AddTrain({"red"}, "A", 10.0f);
        for (int i = 0; i < 3; ++i)
            Step();
        EXPECT_EQ(scene.GetSceneState(), state);
        return scene;
    };
    using S = SceneClassicBase;
    // The rest of the test goes on with the scene of the last pair, so that pair has to be one
    // that reaches EndOfStage.
    const std::pair<S::SceneStates, S::SceneStates> cases[] = {
        {S::Setup, S::Setup},         {S::LostTransition, S::LostTransition}, {S::Lost, S::Lost},
        {S::Playing, S::EndOfStage}, {S::Won, S::EndOfStage},
    };
    for (const auto& [from, to] : cases) {
        BaseTestScene& scene = reachState(from);
        // The event is fired in every state; where it is not accepted, the state has to be
        // unchanged.
        theEventSystem->Fire("BeginEndOfStage", nullptr);
        EXPECT_EQ(scene.GetSceneState(), to) << from;
    }
    // The stage's jar display holds the game while it plays: on a screen
    // without jar slots, every jar counts as missed and their breaking still
    // takes its time (0.3 s between each, 3 s after the last). Then the
    // game moves on, once.
    m_data.Write("UIScreenLayout.txt", "screen EndOfStage { }\n");
    // The screens are built from the layout file written just before, so the file has to exist by
    // BuildUIScreens, and the screen has to be built before GotoScreen can show it.
    theGameUI.DoCreate();
    theGameUI->Startup();
    theGameUI->BuildUIScreens();
    theGameUI->GotoScreen("EndOfStage", "", {}, true);
    theGameUI->Update();
    EventRecorder advance({"AdvanceLevel"});
    // With the stage's four jars the display takes about 3 x 0.3 + 3 = 3.9 seconds. After 3
    // seconds nothing may have happened; after 2 more the level has advanced, and exactly once.
    for (int i = 0; i < 60 * 3; ++i)
        Step();
    EXPECT_EQ(advance.Count("AdvanceLevel"), 0);
    EXPECT_EQ(static_cast<BaseTestScene&>(*m_scene).GetSceneState(), SceneClassicBase::EndOfStage);
    for (int i = 0; i < 60 * 2; ++i)
        Step();
    EXPECT_EQ(advance.Count("AdvanceLevel"), 1);
    // Having asked for the next level, the scene is back in the state it had before Start.
    EXPECT_EQ(static_cast<BaseTestScene&>(*m_scene).GetSceneState(), SceneClassicBase::Initial);
    // The scene goes first because its destruction still fires events for the UI. The UI is then
    // taken down completely, as it was created for this test alone.
    m_scene.reset();
    theGameUI->PrepareForShutdown();
    theGameUI->Shutdown();
    theGameUI.DoDestroy();
}

// A stage ended in the middle of play leaves nothing to shoot: a click on
// the end-of-stage screens or the pyramid after it fires no ball.
TEST_F(SceneClassicBaseTest, AStageEndedInPlayEmptiesTheShooterAndTheShotsInFlight)
{
    BaseTestScene& scene = StartPlaying();
    scene.AddTrain({"red", "blue"}, "A", 100.0f);
    Step();
    Shooter& shooter = scene.GetShooter();
    ASSERT_NE(shooter.GetPrimaryAmmo(), nullptr);
    shooter.ShootAmmo(scene);
    ASSERT_EQ(scene.GetProjectiles().size(), 1u);
    // The second ball is still loaded when the stage ends, so finding that slot empty afterwards
    // is the work of the ending and not of the shot.
    ASSERT_NE(shooter.GetSecondaryAmmo(), nullptr);

    theEventSystem->Fire("BeginEndOfStage", nullptr);
    EXPECT_EQ(scene.GetSceneState(), SceneClassicBase::EndOfStage);
    EXPECT_TRUE(scene.GetProjectiles().empty());
    // Nothing left to move up after the shot, and the end of the stage
    // loads no more.
    EXPECT_EQ(shooter.GetPrimaryAmmo(), nullptr);
    EXPECT_EQ(shooter.GetSecondaryAmmo(), nullptr);
}

TEST_F(SceneClassicBaseTest, EveryThirdMatchInARowAsksForAPowerUpUnlessItEmptiesTheLevelsLastTrain)
{
    BaseTestScene& scene = StartPlaying();
    EventRecorder events({"UIDisplayNoChainIndicators", "UIDisplayChainIndicator1", "UIDisplayChainIndicator2",
                          "UIDisplayChainIndicator3"});
    // Drops the sounds of starting play, so that the counts below are those of the six matches.
    Take();
    for (int i = 0; i < 6; ++i)
        FireMatch(3);
    const ShooterTestSupport::Journal sounds = Take();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sound SpawnPowerup"), 2);
    // Six matches fire eight events: the first match of each row clears the indicators before
    // showing its own, and the second and third only add theirs. The third and the sixth each
    // bring a power-up.
    EXPECT_EQ(events.Take(),
              (std::vector<std::string>{"UIDisplayNoChainIndicators", "UIDisplayChainIndicator1",
                                        "UIDisplayChainIndicator2", "UIDisplayChainIndicator3",
                                        "UIDisplayNoChainIndicators", "UIDisplayChainIndicator1",
                                        "UIDisplayChainIndicator2", "UIDisplayChainIndicator3"}));
    const std::vector<std::string> matchSounds{"sound MatchOne", "sound MatchTwo", "sound MatchThree"};
    for (std::size_t i = 0; i < matchSounds.size(); ++i)
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), matchSounds[i]), 2) << matchSounds[i];

    // A shot that matches nothing starts the count again.
    FireMatch(3);
    FireMatch(3);
    // Without this event the next match would be the third in a row. The two matches after it
    // leave the new row at two.
    theEventSystem->Fire("OnShotNoMatch", nullptr);
    FireMatch(3);
    FireMatch(3);
    EXPECT_EQ(CountPowerupsSpawned(), 0);

    // The third of this row would empty the level's only, last train.
    scene.AddTrain({"red", "red", "red"}, "A", 100.0f);
    // Third in the row, and its 3 pieces are all the balls of a train with none to follow, so the
    // power-up is held back.
    FireMatch(3);
    EXPECT_EQ(CountPowerupsSpawned(), 0);
    // The row has started again. Matches of 2 leave a ball of the train's three, so the third of
    // them brings its power-up as usual.
    for (int i = 0; i < 3; ++i)
        FireMatch(2);
    EXPECT_EQ(CountPowerupsSpawned(), 1);
}

TEST_F(SceneClassicBaseTest, TheShootableCountdownSpansTheTwoTimesInSinglePrecision)
{
    // The draw moves the countdown from 20 towards 25 seconds by draw / 32767, so 16384 gives
    // about 22.50008. The expected value is worked out in float and compared exactly; the same sum
    // in double would differ in the last digits.
    const std::pair<int, double> cases[] = {{0, 20.0}, {32767, 25.0}, {16384, 20.0f + 5.0f * (16384.0f / 32767.0f)}};
    for (const auto& [draw, seconds] : cases) {
        // The copy in the capture is needed because a structured binding could not be captured
        // directly before C++20.
        Random::SetSourceForTesting([draw = draw] { return draw; });
        // The countdown is drawn while the scene is constructed, so it can be read without
        // starting play.
        EXPECT_EQ(MakeBase().GetSecondsUntilNextMapShootable(), seconds) << draw;
    }
}

TEST_F(SceneClassicBaseTest, LargeCollapsesRewardByTheirChanceInThousandths)
{
    BaseTestScene& scene = StartPlaying();
    // A draw equal to the chance still rewards: five balls pass at 500 and fail at 501, six pass
    // at 750 and fail at 751. From seven up even 999 passes, while four or fewer get nothing at a
    // draw of 0.
    const struct
    {
        int balls;
        int draw;
        bool rewards;
    } cases[] = {{5, 500, true}, {5, 501, false}, {6, 750, true}, {6, 751, false}, {7, 999, true},
                 {12, 999, true}, {4, 0, false},  {3, 0, false}};
    for (const auto& test : cases) {
        Random::SetSourceForTesting([draw = test.draw] { return draw; });
        // The journal is emptied for each case, so its size says whether this one call gave a
        // reward.
        scene.m_journal.clear();
        scene.EvaluateReward(test.balls);
        EXPECT_EQ(scene.m_journal.size(), test.rewards ? 1u : 0u) << test.balls << " balls, draw " << test.draw;
    }
}

TEST_F(SceneClassicBaseTest, WithEveryJarOfTheStageCollectedAScarabComesAStepAfterTheJarWouldHave)
{
    // Less than a step: the countdown is over at the first.
    ShooterTestSupport::SetGameVar("MinTimeBeforeSpawningAnotherMapShootable", 0.001f);
    ShooterTestSupport::SetGameVar("MaxTimeBeforeSpawningAnotherMapShootable", 0.001f);
    // A reference into the shared statistics. It is filled before the scene starts, so the scene
    // finds no jar left to bring, and is cleared at the end for later tests.
    std::vector<std::string>& jars = theStats->FindOrCreateCanopicJarsCollectedForStage(0);
    jars = {"CanopicJar01", "CanopicJar02", "CanopicJar03", "CanopicJar04"};
    BaseTestScene& scene = StartPlaying(true);
    Step();
    Step();
    EXPECT_EQ(CountOf<GoldenScarab>(scene.GetCollideables()), 0);
    // The scarab spawned in the second step joins the scene in the next.
    Step();
    EXPECT_EQ(CountOf<CanopicJar>(scene.GetCollideables()), 0);
    EXPECT_EQ(CountOf<GoldenScarab>(scene.GetCollideables()), 1);
    // Game variables outlive the scene; 20 and 25 seconds are the values other tests count on.
    ShooterTestSupport::SetGameVar("MinTimeBeforeSpawningAnotherMapShootable", 20.0f);
    ShooterTestSupport::SetGameVar("MaxTimeBeforeSpawningAnotherMapShootable", 25.0f);
    jars.clear();
}

TEST_F(SceneClassicBaseTest, AnUnshotJarIsFollowedByAnotherAtTheNextExpiryAndTheLastTrainBringsOneAtOnce)
{
    // Counting up: the first draw (0) sets the countdown to 20 seconds, and
    // the colour choices still find new colours.
    Random::SetSourceForTesting([draw = 0]() mutable { return draw++; });
    BaseTestScene& scene = StartPlaying(true);
    // This train spawns in the first step of play, after which no more are to come and it is the
    // last one.
    scene.m_numToSpawn = 1;
    // The only train left brings the jar now, to the point above the track.
    Step();
    // The first step spawns the train and the jar, and the second brings the jar into the list of
    // collideables.
    Step();
    ASSERT_EQ(CountOf<CanopicJar>(scene.GetCollideables()), 1);
    EXPECT_EQ(scene.GetCollideables().back()->GetPosition(), Vector2(140, 100));
    // It fades out unshot; the countdown brings another jar.
    for (int i = 0; i < 60 * 19; ++i)
        Step();
    // 1142 steps, about 19 seconds, have passed. The first jar must be gone by now, or the one
    // counted below could still be the same.
    EXPECT_EQ(CountOf<CanopicJar>(scene.GetCollideables()), 0);
    // These bring the total to 1204 steps, just over the countdown's 20 seconds.
    for (int i = 0; i < 62; ++i)
        Step();
    EXPECT_EQ(CountOf<CanopicJar>(scene.GetCollideables()), 1);
    // A jar that fades unshot is not collected, so the stage still has jars to bring and no scarab
    // takes its place.
    EXPECT_EQ(CountOf<GoldenScarab>(scene.GetCollideables()), 0);
}

// Times of no time or less between two shootables are refused with their
// variable's name, and the value stays; any time above 0 is taken, a
// largest time below the least as well (the countdown then falls between
// the two).
TEST_F(SceneClassicBaseTest, ShootableTimesOfNoTimeOrLessAreRefusedAndTheValueKept)
{
    ConsoleTestSupport::LogRecorder log;
    const struct
    {
        const char* least;
        const char* most;
        float leastAfter;
        float mostAfter;
    } cases[] = {
        {"0", "0", 20.0f, 25.0f},        {"-1", "-1", 20.0f, 25.0f},     {"20", "-1", 20.0f, 25.0f},
        {"-0.0001", "0", 20.0f, 25.0f},  {"0.001", "0.001", 0.001f, 0.001f}, {"30", "5", 30.0f, 5.0f},
    };
    GameVar& least = *theGameVarManager->FindGameVar("MinTimeBeforeSpawningAnotherMapShootable");
    GameVar& most = *theGameVarManager->FindGameVar("MaxTimeBeforeSpawningAnotherMapShootable");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.least) + " to " + c.most);
        // The two variables are set one after the other and checked separately: with 20 and -1 the
        // first is taken and only the second is refused.
        least.SetFromString(c.least);
        most.SetFromString(c.most);
        EXPECT_EQ(gv_minTimeBeforeSpawningAnotherMapShootable.Get(), c.leastAfter);
        EXPECT_EQ(gv_maxTimeBeforeSpawningAnotherMapShootable.Get(), c.mostAfter);
        std::vector<std::string> refused;
        for (const ConsoleTestSupport::LogEntry& entry : log.Take()) {
            EXPECT_EQ(entry.colour, "red") << entry.text;
            // Only the first line, which names the variable, is compared; the explanation behind
            // it is cut off.
            refused.push_back(entry.text.substr(0, entry.text.find('\n')));
        }
        std::vector<std::string> expected;
        // A value that differs from the one asked for was refused. This works because no refused
        // text equals the value kept: -1 leaves 20, while 0.001 reads back as itself.
        if (c.leastAfter != std::stof(c.least))
            expected.push_back("Validation error setting gamevar 'MinTimeBeforeSpawningAnotherMapShootable':");
        if (c.mostAfter != std::stof(c.most))
            expected.push_back("Validation error setting gamevar 'MaxTimeBeforeSpawningAnotherMapShootable':");
        EXPECT_EQ(refused, expected);
        // Each case starts from 20 and 25 again, so a refused value has something known to fall
        // back to.
        least.SetFromString("20");
        most.SetFromString("25");
    }
}

// A stage's jars are made while the level loads: more than 40 are refused
// with the variable's name, and the count stays.
TEST_F(SceneClassicBaseTest, MoreJarsThanTheBoundAreRefusedAndTheCountKept)
{
    ConsoleTestSupport::LogRecorder log;
    GameVar& jars = *theGameVarManager->FindGameVar("NumCanopicJarAnims");
    // The order matters: 40 is accepted first and must then outlast both 41 and 2147483647. The
    // last entry leaves the variable at 4.
    for (const auto& [text, after] : std::vector<std::pair<const char*, int>>{
             {"40", 40}, {"41", 40}, {"2147483647", 40}, {"0", 0}, {"4", 4}}) {
        jars.SetFromString(text);
        EXPECT_EQ(gv_numCanopicJarAnims.Get(), after) << text;
        const std::vector<ConsoleTestSupport::LogEntry> lines = log.Take();
        // The variable reads back as the text that was set only if the text was accepted; 41
        // leaves 40 and so must have logged a message.
        if (std::to_string(after) == text) {
            EXPECT_TRUE(lines.empty()) << text;
        } else {
            // Has to be an ASSERT, since the lines below read the first entry.
            ASSERT_EQ(lines.size(), 1u) << text;
            EXPECT_EQ(lines[0].colour, "red");
            EXPECT_EQ(lines[0].text.rfind("Validation error setting gamevar 'NumCanopicJarAnims':\nA stage has at "
                                          "most 40 jars, not " + std::string(text),
                                          0),
                      0u)
                << lines[0].text;
        }
    }
}

// Shootables that come every step stand at most MOST_MAP_SHOOTABLES_IN_PLAY
// at once; the next comes as soon as one is shot.
TEST_F(SceneClassicBaseTest, ShootablesThatComeEveryStepStandNoMoreThanTheBound)
{
    ShooterTestSupport::SetGameVar("MinTimeBeforeSpawningAnotherMapShootable", 0.001f);
    ShooterTestSupport::SetGameVar("MaxTimeBeforeSpawningAnotherMapShootable", 0.001f);
    BaseTestScene& scene = StartPlaying(true);
    int most = 0;
    // The highest count over 1200 steps is kept, since shootables also fade and the count at the
    // end could be lower.
    for (int i = 0; i < 60 * 20; ++i) {
        Step();
        most = std::max(most, scene.GetNumMapShootablesInPlay());
    }
    EXPECT_EQ(most, SceneClassicBase::MOST_MAP_SHOOTABLES_IN_PLAY);
    for (GameObjectCollideable* collideable : scene.GetCollideables())
        if (auto* shootable = dynamic_cast<MapShootable*>(collideable)) {
            // Stands in for a shot, and the loop ends after it so that exactly one shootable is
            // hit.
            shootable->OnFireballBlastRadiusCollide();
            break;
        }
    // The hit one leaves the count in this step, and its replacement is counted only in the next.
    Step();
    EXPECT_EQ(scene.GetNumMapShootablesInPlay(), SceneClassicBase::MOST_MAP_SHOOTABLES_IN_PLAY - 1);
    Step();
    EXPECT_EQ(scene.GetNumMapShootablesInPlay(), SceneClassicBase::MOST_MAP_SHOOTABLES_IN_PLAY);
    // Back to the values that later tests expect.
    ShooterTestSupport::SetGameVar("MinTimeBeforeSpawningAnotherMapShootable", 20.0f);
    ShooterTestSupport::SetGameVar("MaxTimeBeforeSpawningAnotherMapShootable", 25.0f);
}

TEST_F(SceneClassicBaseTest, AShotJarScoresAndAtTheFourthJarOfTheStageUnlocksTheBonusLevel)
{
    StartPlaying(true);
    EventRecorder events({"AddToLevelScore", "UIStartBonusLevelUnlockedEffect"});
    std::vector<std::string>& jars = theStats->FindOrCreateCanopicJarsCollectedForStage(0);
    // The list already contains the shot jar when the event comes: with 3 in it nothing is
    // unlocked, and with 4 the stage is complete.
    for (std::size_t count : {3u, 4u}) {
        // The same name repeated is enough, because the number of entries decides.
        jars.assign(count, "CanopicJar01");
        Take();
        FireAt("OnShotCanopicJar", Vector2(50, 60));
        const std::vector<std::string> expected =
            count == 4 ? std::vector<std::string>{"AddToLevelScore", "UIStartBonusLevelUnlockedEffect"}
                       : std::vector<std::string>{"AddToLevelScore"};
        // The names are read without Take because the parameters of the first event are still
        // needed; Take at the end of the round clears both.
        EXPECT_EQ(events.m_names, expected);
        int score = 0;
        events.m_bags[0].GetParam("Score", &score);
        EXPECT_EQ(score, 1500) << "1000 on Medium";
        // Each shot jar also brings one power-up, whether or not it completes the stage.
        EXPECT_EQ(CountPowerupsSpawned(), 1);
        events.Take();
    }
    jars.clear();
}

TEST_F(SceneClassicBaseTest, AShotScarabDropsTheDifficultysCoins)
{
    const std::pair<int, int> cases[] = {{GameDifficulty::EASY, 3}, {GameDifficulty::HARD, 5}};
    for (const auto& [difficulty, coins] : cases) {
        // The scene is not started: the event alone drops the coins, whatever the state of play.
        MakeBase(true, difficulty);
        Take();
        FireAt("OnShotGoldenScarab", Vector2(50, 60));
        const ShooterTestSupport::Journal sounds = Take();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sound SpawnCoin"), coins) << difficulty;
    }
}

TEST_F(SceneClassicBaseTest, TheScorpionGoesForTheTrainWithAClearPathNearestTheEnd)
{
    // Two separate lines, each its own start and end; the second train's
    // head is nearer its end.
    m_data.Write("maps/Test01/path.zr3trk",
                 TrackTestSupport::Verts({"0 -300 0", "800 -300 0", "0 -500 0", "800 -500 0"}) +
                     TrackTestSupport::Sections({{"A", "0 1"}, {"B", "2 3"}}));
    BaseTestScene& scene = StartPlaying();
    // The lines are 800 long. This head is about 700 from its end and the one on B about 200, so B
    // is chosen although its train was added later.
    scene.AddTrain({"red", "red"}, "A", 100.0f);
    scene.AddTrain({"blue", "blue"}, "B", 600.0f);
    NamedParams params;
    params.SetParam("NumBalls", 1);
    theEventSystem->Fire("OnCatchPowerupScorpion", &params);
    ASSERT_NE(scene.GetScorpion(), nullptr);
    // The scorpion starts at the end of the chosen line. The vertex 800 -500 is (800, 500) on
    // screen, because y changes its sign when the track is read.
    EXPECT_EQ(scene.GetScorpion()->GetPos(), Vector2(800, 500));
    // A second one while it runs is lost.
    const Scorpion* first = scene.GetScorpion();
    theEventSystem->Fire("OnCatchPowerupScorpion", &params);
    // The same pointer shows that the running scorpion was neither replaced nor started again.
    EXPECT_EQ(scene.GetScorpion(), first);

    // It eats its one ball and is done.
    for (int i = 0; i < 60 && scene.GetScorpion(); ++i)
        Step();
    EXPECT_EQ(scene.GetScorpion(), nullptr);
    // A train made of two flavors has three pieces, as the untouched one shows; the other has lost
    // exactly one.
    EXPECT_EQ(scene.GetTrains()[1]->GetPieces().size(), 2u);
    EXPECT_EQ(scene.GetTrains()[0]->GetPieces().size(), 3u);
}
}

namespace
{
TEST_F(SceneClassicBaseTest, ItsDisplayCountsAnnouncedEffectsDownToTheHudAndClearsItWhenTheSceneGoes)
{
    // Listening starts before the scene does, so the expected list also shows that starting play
    // fires none of these events.
    EventRecorder recorder({"UIPushNewPowerupEffect", "UIUpdateCurrentPowerups", "UIClearAllPowerupDurations"});
    StartPlaying();
    NamedParams announcement;
    announcement.SetParam("Name", std::string("Slow"));
    announcement.SetParam("Duration", 5.0);
    theEventSystem->Fire("OnPowerupEffectTimeChange", &announcement);
    Step();
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"UIPushNewPowerupEffect", "UIUpdateCurrentPowerups"}));
    // Destroying the scene is what clears the display; no effect has to run out first, and 5
    // seconds have not passed.
    m_scene.reset();
    EXPECT_EQ(recorder.Take(), std::vector<std::string>{"UIClearAllPowerupDurations"});
}
}
