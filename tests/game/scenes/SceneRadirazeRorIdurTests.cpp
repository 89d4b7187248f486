/*
 * Tests SceneRadirazeRorIdur on a small track written for it, where every length is known and the
 * expected distances can be worked out by hand. MakeRazi writes a level from text pieces, loads it
 * and leaves the scene Idle; StartPlaying carries it on through GettingReady to Playing. From
 * there the tests step the scene or fire match and shot events, then look at its state, trains,
 * collideables and recorded events. The endings run through GameOver to Won or Lost, with a win
 * first passing through WaitingForFallingCatchables.
 */
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "core/Random.h"
#include "game/powerups/Treasures.h"
#include "game/scenes/Map.h"
#include "game/scenes/RadirazeRorIdurLevelData.h"
#include "game/scenes/SceneRadirazeRorIdur.h"
#include "game/shooter/Shooter.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackPos.h"
#include "game/tracks/TrackSection.h"
#include "game/trains/GamePieceFlavor.h"
#include "game/trains/Train.h"
#include "game/trains/TrainPiece.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/scenes/ClassicSceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using ClassicSceneTestSupport::EventRecorder;

// The scene with its lists in reach.
class RaziTestScene : public SceneRadirazeRorIdur
{
public:
    using SceneRadirazeRorIdur::SceneRadirazeRorIdur;
    std::size_t CountCollideables() const { return GetCollideables().size(); }
    // The scene hands out its win train as const, and the tests need to change it. There must be a
    // win train, since the pointer is dereferenced unchecked.
    Train& WinTrain() { return *const_cast<Train*>(GetWinTrain()); }
    // Red and blue are the only flavors the test levels use, so destroying both takes every ball
    // of the train.
    void ClearWinTrain()
    {
        for (const char* flavor : {"red", "blue"})
            WinTrain().DestroyAllPiecesMatching(GamePieceFlavor::GetSpecificFlavor(flavor));
    }
};

// Game y runs down, the file's up. "A" crosses the region at y 300 and ends;
// "W1" and "W2" close a loop of 1400 above it; "D" is a dead end of 10;
// "E" (200) runs on into "F" (600) at y 400.
const std::string RAZI_TRACK =
    TrackTestSupport::Verts({"0 -300 0", "800 -300 0", "100 -100 0", "700 -100 0", "700 -200 0", "100 -200 0",
                             "100 -500 0", "110 -500 0", "0 -400 0", "200 -400 0", "800 -400 0"}) +
    TrackTestSupport::Sections({{"A", "0 1"}, {"W1", "2 3"}, {"W2", "3 4 5 2"}, {"D", "6 7"}, {"E", "8 9"},
                                {"F", "9 10"}});

// Gives one TrainTrack block of the level file. Spacing is how far the nearest tail must be from
// the section's start before the next train spawns.
std::string RaziTrainTrack(const std::string& section, float speed, float spacing, int balls = 3)
{
    return "TrainTrack { TrackSection " + section + " Speed " + TrackTestSupport::Number(speed) +
           " NumSpheresToSpawnWith " + std::to_string(balls) + " ColorSpawnStreak 1.0 LengthWhenNextTrainSpawns " +
           TrackTestSupport::Number(spacing) + " }\n";
}

// Colors come in pairs, so 4 balls give red red blue blue and 10 end in red red. Three alike never
// stand together, so the train holds no match of its own.
std::string RaziWinTrain(const std::string& section, float speed, int balls)
{
    std::string flavors;
    for (int i = 0; i < balls; ++i)
        flavors += i % 4 < 2 ? " red" : " blue";
    return "WinTrain { TrackSection " + section + " Speed " + TrackTestSupport::Number(speed) + " Flavors {" +
           flavors + " } }\n";
}

const std::string RAZI_DEFAULT_TRACKS = RaziTrainTrack("A", 100.0f, 300.0f);
const std::string RAZI_DEFAULT_WIN = RaziWinTrain("W1", 50.0f, 4);

class SceneRadirazeRorIdurTest : public ClassicSceneTestSupport::ClassicSceneFixture
{
protected:
    // The base SetUp runs first, and the track and treasure files are then written through m_data.
    // With Gem as the only treasure flavor, the levels can name it and be sure that it is loaded.
    void SetUp() override
    {
        ClassicSceneFixture::SetUp();
        m_data.Write("maps/Test01/path.zr3trk", RAZI_TRACK);
        m_data.Write("TreasureFlavors.txt", "Flavor Gem\n{\n    TreasureAnim GemRoll_red\n    Points 100\n}\n");
        theTreasures.LoadFlavors("TreasureFlavors.txt");
        m_campaign = std::make_unique<ClassicSceneTestSupport::TestCampaign>("Freeplay", GameDifficulty::MEDIUM,
                                                                             false);
    }

    // Replaces any scene made earlier, so a reference returned by a previous call is dead once
    // this one is made. Tests that build several scenes must finish with one before they make the
    // next.
    RaziTestScene& MakeRazi(const std::string& trainTracks = RAZI_DEFAULT_TRACKS,
                            const std::string& winTrain = RAZI_DEFAULT_WIN, const std::string& extra = "")
    {
        // The old scene goes before m_razi, the level data it was built from, is replaced below.
        m_scene.reset();
        m_data.Write("levels/Razi.lvl", "MapPath maps/Test01\nAvailableGamePieceFlavors { red blue }\n"
                                        "AllowableTreasureFlavors { Gem }\n" +
                                            trainTracks + winTrain + extra);
        m_razi = std::make_unique<RadirazeRorIdurLevelData>(SceneTestSupport::Data("levels/Razi.lvl"));
        auto* scene = new RaziTestScene(*m_razi, *m_campaign);
        // m_scene owns the scene from here on; the raw pointer is kept only for its derived type.
        m_scene.reset(scene);
        scene->Load(*m_razi);
        Step(0.0);
        return *scene;
    }

    RaziTestScene& Razi() { return static_cast<RaziTestScene&>(*m_scene); }

    // The state is tested before each step, so a scene already in the wanted state isn't stepped
    // at all. Returns false if maxSteps run out first.
    bool StepUntil(SceneRadirazeRorIdur::State state, int maxSteps = 600)
    {
        for (int i = 0; i < maxSteps && Razi().GetState() != state; ++i)
            Step();
        return Razi().GetState() == state;
    }

    // Started, and stepped until play begins; the step that began it has
    // not run the playing update yet.
    RaziTestScene& StartPlaying(const std::string& trainTracks = RAZI_DEFAULT_TRACKS,
                                const std::string& winTrain = RAZI_DEFAULT_WIN)
    {
        RaziTestScene& scene = MakeRazi(trainTracks, winTrain);
        scene.Scene::Start();
        EXPECT_TRUE(StepUntil(SceneRadirazeRorIdur::Playing));
        return scene;
    }

    // Reads the speed at a point the given distance into the section.
    float SpeedOn(const std::string& section, float into = 10.0f)
    {
        TrackPos pos(GetTrack().GetTrackSectionByName(section));
        pos.Move(into);
        return pos.GetSpeed();
    }

    // Stands in for a real match by firing its event alone, so no balls leave the track. Without a
    // train the match belongs to none and can't be the one that clears the win train.
    static void FireRaziMatch(int numPieces, Train* train = nullptr)
    {
        NamedParams params;
        params.SetParam("NumChainReactions", 0u);
        params.SetParam("NumPieces", numPieces);
        params.SetParam("Flavor", GamePieceFlavor::GetSpecificFlavor("red"));
        params.SetParam("Position", Vector2(200, 300));
        params.SetParam("Train", train);
        theEventSystem->Fire("OnChainReactionMatch", &params);
    }

    std::unique_ptr<RadirazeRorIdurLevelData> m_razi;
};

TEST_F(SceneRadirazeRorIdurTest, TheLevelDataMakesTheSceneWhichLoadsTheWinTrainOnItsLoopAtTenTimesTheSpeed)
{
    RaziTestScene& scene = MakeRazi();
    // A second scene, made through the level data's own factory and not loaded, only to check its
    // type and names.
    const std::unique_ptr<Scene> made(m_razi->CreateScene(*m_campaign));
    ASSERT_NE(dynamic_cast<SceneRadirazeRorIdur*>(made.get()), nullptr);
    EXPECT_EQ(made->GetSceneTypeName(), "RadirazeRorIdur");
    EXPECT_EQ(made->GetHudScreenName(), "RadirazeRorIdur_Hud");
    EXPECT_EQ(made->GetIntroPlaqueScreenName(), "RadirazeRorIdur_LevelIntro");

    EXPECT_EQ(scene.GetState(), SceneRadirazeRorIdur::Idle);
    EXPECT_EQ(GetTrack().GetSpeedModifier(), 10.0f);
    // The whole loop runs at the win train's speed, the train track at its own.
    EXPECT_EQ(SpeedOn("A"), 100.0f);
    EXPECT_EQ(SpeedOn("W1"), 50.0f);
    // "W2" is 100 + 600 + 100 = 800 long, so 650 lies well inside it. The win train is set on "W1"
    // alone, yet its speed must hold here too.
    EXPECT_EQ(SpeedOn("W2", 650.0f), 50.0f);
    ASSERT_EQ(scene.GetTrains().size(), 1u);
    EXPECT_EQ(scene.GetWinTrain(), scene.GetTrains()[0]);
    // Four balls and one further piece that the train has of its own.
    EXPECT_EQ(scene.GetWinTrain()->GetPieces().size(), 5u);
    EXPECT_EQ(scene.GetWinTrain()->GetTailPieceTrackPos().GetTrackSection()->GetName(), "W1");
}

TEST_F(SceneRadirazeRorIdurTest, TheRushEasesFromTenToOneWithinASecondOfTheFirstHeadOffTheEnd)
{
    RaziTestScene& scene = MakeRazi();
    // With no train on the section the distance is the largest float, which exceeds any spacing
    // and so lets the first train spawn at once.
    EXPECT_EQ(scene.FindClosestTrainDistanceToStartOnTrackSection("A"), std::numeric_limits<float>::max());
    scene.Scene::Start();
    EXPECT_EQ(scene.GetState(), SceneRadirazeRorIdur::GettingReady);
    Step();
    // The train track spawns at once.
    EXPECT_EQ(scene.GetTrains().size(), 2u);
    int steps = 0;
    // Until the first head is off the end the rush keeps its full speed and the shooter stays
    // empty.
    while (!scene.HasAtLeastOneTrainReachedTrackEndOnTrackSection("A") && steps++ < 600) {
        EXPECT_EQ(GetTrack().GetSpeedModifier(), 10.0f);
        EXPECT_EQ(scene.GetShooter().GetPrimaryAmmo(), nullptr);
        Step();
    }
    ASSERT_TRUE(scene.HasAtLeastOneTrainReachedTrackEndOnTrackSection("A"));
    double seconds = 0.0;
    float previous = GetTrack().GetSpeedModifier();
    // The limit of two seconds ends the loop even if play never begins. The speed must fall on
    // every single step, not just overall.
    while (scene.GetState() == SceneRadirazeRorIdur::GettingReady && seconds < 2.0) {
        Step();
        seconds += 1.0 / 60.0;
        EXPECT_LT(GetTrack().GetSpeedModifier(), previous);
        previous = GetTrack().GetSpeedModifier();
    }
    EXPECT_EQ(scene.GetState(), SceneRadirazeRorIdur::Playing);
    // Adding 1/60 sixty times may not give exactly 1, hence the small allowance. The lower bound
    // accepts 58 steps or more.
    EXPECT_LE(seconds, 1.0 + 1e-6);
    EXPECT_GE(seconds, 1.0 - 2.0 / 60.0);
    EXPECT_EQ(GetTrack().GetSpeedModifier(), 1.0f);
    // The shooter gets its first ball from the playing update, which runs one step after the state
    // has changed.
    Step();
    EXPECT_NE(scene.GetShooter().GetPrimaryAmmo(), nullptr);
}

TEST_F(SceneRadirazeRorIdurTest, ATrainTrackSpawnsOnceTheNearestTailOnItsSectionIsTheSpacingPastTheStart)
{
    // A train whose tail stands exactly at the start holds its section.
    RaziTestScene& held = MakeRazi(RaziTrainTrack("A", 0.0f, 0.0f));
    held.Scene::Start();
    for (int i = 0; i < 30; ++i)
        Step();
    EXPECT_EQ(held.GetTrains().size(), 2u);
    // The section was written as "A"; the lookup ignores case.
    EXPECT_EQ(held.FindClosestTrainDistanceToStartOnTrackSection("a"), 0.0f);

    // The next comes on the first step that takes the tail 300 on.
    RaziTestScene& spaced = MakeRazi();
    spaced.Scene::Start();
    Step();
    ASSERT_EQ(spaced.GetTrains().size(), 2u);
    // The win train is loaded first and has index 0, so index 1 is the first train from the train
    // track.
    const Train* first = spaced.GetTrains()[1];
    float before = 0.0f;
    while (spaced.GetTrains().size() == 2u && before < 400.0f) {
        // Read before the step, so that it ends up as the tail's distance just before the spawn.
        // At speed 100 and the rush's factor of 10 a step covers about 16.7, so the spawning step
        // starts below 300 and ends at 300 or more.
        before = first->GetTailPieceTrackPos().GetLengthToStart();
        Step();
    }
    ASSERT_EQ(spaced.GetTrains().size(), 3u);
    EXPECT_LT(before, 300.0f);
    EXPECT_GE(first->GetTailPieceTrackPos().GetLengthToStart(), 300.0f);

    // Only heads on the section count: once the train's head has left the
    // short section "E" the next comes, long before its tail is 1000 on.
    RaziTestScene& onward = MakeRazi(RaziTrainTrack("E", 100.0f, 1000.0f), RAZI_DEFAULT_WIN);
    onward.Scene::Start();
    Step();
    ASSERT_EQ(onward.GetTrains().size(), 2u);
    const Train* leader = onward.GetTrains()[1];
    while (onward.GetTrains().size() == 2u && leader->GetHeadPieceTrackPos().GetTrackSection()->GetName() == "E")
        Step();
    // The loop ends as soon as the head is off "E"; this step gives the scene its chance to spawn
    // with the section free.
    Step();
    EXPECT_EQ(onward.GetTrains().size(), 3u);
    EXPECT_LT(leader->GetTailPieceTrackPos().GetLengthToStart(), 1000.0f);
}

TEST_F(SceneRadirazeRorIdurTest, AMissingTrainTrackSectionIsReportedOnEveryStepAndTheOthersGoOn)
{
    // The faulty track comes first in the list, so a train on "A" shows that the spawning carries
    // on past it.
    RaziTestScene& scene = MakeRazi(RaziTrainTrack("Nowhere", 100.0f, 300.0f) + RAZI_DEFAULT_TRACKS);
    // Made after loading, so that only reports from the three steps are counted.
    ConsoleTestSupport::LogRecorder log;
    scene.Scene::Start();
    for (int i = 0; i < 3; ++i)
        Step();
    int reports = 0;
    for (const ConsoleTestSupport::LogEntry& entry : log.Take())
        if (entry.colour == "red" && entry.text == "Error finding track section Nowhere when spawning trains.")
            ++reports;
    EXPECT_EQ(reports, 3);
    EXPECT_EQ(scene.GetTrains().size(), 2u);
}

TEST_F(SceneRadirazeRorIdurTest, ClearingTheWinTrainWinsOnceTheTreasuresHaveFallenAndTheSandstormIsOver)
{
    RaziTestScene& scene = StartPlaying();
    Step();
    EventRecorder events({"OnGameWonBegin", "RadirazeRorIdurLevelBeaten", "OnGameLostBegin", "GameWonBeginFanfare",
                          "OnGameWon", "OnGameLostEnd", "LevelOver"});
    // Counted before the clearing, as the base for the eight collideables that the win adds.
    const std::size_t before = scene.CountCollideables();
    scene.ClearWinTrain();
    Step();
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"OnGameWonBegin", "RadirazeRorIdurLevelBeaten"}));
    EXPECT_EQ(scene.GetWinTrain(), nullptr);
    EXPECT_EQ(scene.GetState(), SceneRadirazeRorIdur::WaitingForFallingCatchables);
    EXPECT_EQ(scene.GetShooter().GetPrimaryAmmo(), nullptr);
    Step();
    EXPECT_EQ(scene.CountCollideables(), before + 8);

    // The wait depends on how long the treasures take to fall, so the limit is a generous 20
    // seconds.
    ASSERT_TRUE(StepUntil(SceneRadirazeRorIdur::GameOver, 60 * 20));
    EXPECT_EQ(events.Take(), std::vector<std::string>{"GameWonBeginFanfare"});
    EXPECT_EQ(GetTrack().GetSpeedModifier(), 0.0f);
    // 118 steps are two short of two seconds, and the storm must still be running with the trains
    // in place. Won must then come within 10 more steps, and with it the trains are gone.
    for (int i = 0; i < 60 * 2 - 2; ++i)
        Step();
    EXPECT_EQ(scene.GetState(), SceneRadirazeRorIdur::GameOver);
    EXPECT_FALSE(scene.GetTrains().empty());
    ASSERT_TRUE(StepUntil(SceneRadirazeRorIdur::Won, 10));
    EXPECT_TRUE(scene.GetTrains().empty());
    // Half a second more would show a second report if the scene repeated one.
    for (int i = 0; i < 30; ++i)
        Step();
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"OnGameWon", "LevelOver"}));
}

TEST_F(SceneRadirazeRorIdurTest, AWinTrainFillingItsLoopLosesWithTheFanfareAndTheSandstormToo)
{
    // 80 balls are longer than the loop of 1400, 10 far shorter.
    RaziTestScene& safe = StartPlaying(RAZI_DEFAULT_TRACKS, RaziWinTrain("W1", 50.0f, 10));
    for (int i = 0; i < 60; ++i)
        Step();
    EXPECT_EQ(safe.GetState(), SceneRadirazeRorIdur::Playing);

    RaziTestScene& scene = StartPlaying(RAZI_DEFAULT_TRACKS, RaziWinTrain("W1", 50.0f, 80));
    // The limit is the whole loop, 600 for "W1" and 800 for "W2", not just the section the train
    // was placed on.
    ASSERT_GE(scene.GetWinTrain()->GetLengthOfAllPieces(), 1400.0f);
    // Recording can start this late because the length is first checked by the playing update, on
    // the next step.
    EventRecorder events({"OnGameWonBegin", "OnGameLostBegin", "GameWonBeginFanfare", "OnGameWon", "OnGameLostEnd",
                          "LevelOver"});
    Step();
    EXPECT_EQ(scene.GetState(), SceneRadirazeRorIdur::GameOver);
    EXPECT_EQ(scene.GetWinTrain(), nullptr);
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"OnGameLostBegin", "GameWonBeginFanfare"}));
    ASSERT_TRUE(StepUntil(SceneRadirazeRorIdur::Lost, 60 * 3));
    EXPECT_TRUE(scene.GetTrains().empty());
    for (int i = 0; i < 30; ++i)
        Step();
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"OnGameLostEnd", "LevelOver"}));
}

TEST_F(SceneRadirazeRorIdurTest, AWinAndALossAreNeverBothReportedAndAnInsertingBallHoldsTheLoss)
{
    // On the dead end "D", 10 long, a win train of one ball is over its limit.
    enum class Act { Nothing, Clear, Insert };
    // Each pass starts a new level whose win train is too long from the outset. Left alone it
    // loses, cleared before the first playing step it wins, and with a ball being inserted it
    // loses later.
    for (const Act act : {Act::Nothing, Act::Clear, Act::Insert}) {
        RaziTestScene& scene = StartPlaying(RAZI_DEFAULT_TRACKS, RaziWinTrain("D", 0.0f, 1));
        EventRecorder events({"OnGameWonBegin", "OnGameLostBegin", "OnGameWon", "OnGameLostEnd"});
        if (act == Act::Clear)
            scene.ClearWinTrain();
        if (act == Act::Insert) {
            const TrainPiece* ball = scene.GetWinTrain()->GetHeadPiece();
            // The shot is placed right on the ball, so the insertion starts at once without a
            // flight.
            const ClassicSceneTestSupport::Shot shot("red", ball->GetPos(), Vector2(0.0f, -800.0f));
            scene.WinTrain().InsertBallFromProjectile(&shot, ball);
            Step();
            EXPECT_TRUE(events.m_names.empty());
            EXPECT_EQ(scene.GetState(), SceneRadirazeRorIdur::Playing);
            // The loss drops the win train, so the pointer has to be checked before it is asked
            // about inserting balls.
            while (scene.GetWinTrain() != nullptr && scene.GetWinTrain()->AreAnyBallsInserting())
                Step();
        }
        // Fifteen seconds cover either ending in full. Comparing the whole list then shows that
        // the other ending was never reported.
        for (int i = 0; i < 60 * 15; ++i)
            Step();
        const std::vector<std::string> expected =
            act == Act::Clear ? std::vector<std::string>{"OnGameWonBegin", "OnGameWon"}
                              : std::vector<std::string>{"OnGameLostBegin", "OnGameLostEnd"};
        EXPECT_EQ(events.m_names, expected) << static_cast<int>(act);
    }
}

TEST_F(SceneRadirazeRorIdurTest, TrainsWhoseTailLeavesTheTrackAreRemoved)
{
    RaziTestScene& scene = StartPlaying();
    int seen = 0;
    // In 20 seconds at speed 100 the trains move 2000, while "A" is 800 long. With a spacing of
    // 300 about three fit on it, and the win train is counted as well, so a limit of 5 fails if
    // finished trains pile up.
    for (int i = 0; i < 60 * 20; ++i) {
        Step();
        for (const Train* train : scene.GetTrains())
            EXPECT_FALSE(train->GetTailPieceTrackPos().IsOffEnd());
        seen = std::max(seen, static_cast<int>(scene.GetTrains().size()));
    }
    // The track holds about three trains at a time; many more came and went.
    EXPECT_LE(seen, 5);
    EXPECT_EQ(scene.GetState(), SceneRadirazeRorIdur::Playing);
}

TEST_F(SceneRadirazeRorIdurTest, ATrainThatAbsorbsTheWinTrainBecomesTheWinTrain)
{
    // The win train stands at the start of "F"; the first train of "E" runs
    // into its tail.
    RaziTestScene& scene = MakeRazi(RaziTrainTrack("E", 100.0f, 1000.0f), RaziWinTrain("F", 0.0f, 4));
    scene.Scene::Start();
    // Kept only to compare addresses. The train may be gone after the collision, so it must not be
    // dereferenced.
    const Train* original = scene.GetWinTrain();
    for (int i = 0; i < 120 && scene.GetWinTrain() == original; ++i)
        Step();
    ASSERT_NE(scene.GetWinTrain(), original);
    ASSERT_NE(scene.GetWinTrain(), nullptr);
    const std::vector<Train*>& trains = scene.GetTrains();
    // The new win train must be one the scene still holds, not a leftover pointer.
    EXPECT_NE(std::find(trains.begin(), trains.end(), scene.GetWinTrain()), trains.end());
    // One piece of the train's own, its three balls and the four it took over. The absorbed
    // train's own extra piece isn't kept.
    EXPECT_EQ(scene.GetWinTrain()->GetPieces().size(), 1u + 3u + 4u);
}

TEST_F(SceneRadirazeRorIdurTest, AWinTrainThatCannotBeBuiltLosesTheLevelAsPlayBegins)
{
    // The error is logged while the level loads, so the recorder comes before MakeRazi.
    ConsoleTestSupport::LogRecorder log;
    RaziTestScene& scene = MakeRazi(RAZI_DEFAULT_TRACKS, RaziWinTrain("Nowhere", 50.0f, 4));
    EXPECT_EQ(scene.GetWinTrain(), nullptr);
    EXPECT_TRUE(scene.GetTrains().empty());
    bool reported = false;
    for (const ConsoleTestSupport::LogEntry& entry : log.Take())
        reported |= entry.colour == "red" && entry.text.find("Razi.lvl, the win train cannot be built on track "
                                                             "section 'Nowhere'") != std::string::npos;
    EXPECT_TRUE(reported);
    EventRecorder events({"OnGameLostBegin", "OnGameLostEnd"});
    scene.Scene::Start();
    // Without a win train the level still goes through the rush, then loses; six seconds leave
    // time for both the rush and the storm.
    ASSERT_TRUE(StepUntil(SceneRadirazeRorIdur::Lost, 60 * 6));
    EXPECT_EQ(events.m_names, (std::vector<std::string>{"OnGameLostBegin", "OnGameLostEnd"}));
}

TEST_F(SceneRadirazeRorIdurTest, EveryThirdMatchInARowMayBringAPowerUpButNotTheOneThatClearsTheWinTrain)
{
    RaziTestScene& scene = StartPlaying();
    EventRecorder events({"UIDisplayNoChainIndicators", "UIDisplayChainIndicator1", "UIDisplayChainIndicator2",
                          "UIDisplayChainIndicator3"});
    // Discards what was journaled up to here, so that the power-up count covers only the matches
    // below.
    Take();
    // The first match clears the indicators and shows 1, the second shows 2, and the third shows 3
    // and brings the power-up. The fourth starts a new row, so it clears and shows 1 again.
    for (int i = 0; i < 4; ++i)
        FireRaziMatch(3);
    EXPECT_EQ(events.Take(),
              (std::vector<std::string>{"UIDisplayNoChainIndicators", "UIDisplayChainIndicator1",
                                        "UIDisplayChainIndicator2", "UIDisplayChainIndicator3",
                                        "UIDisplayNoChainIndicators", "UIDisplayChainIndicator1"}));
    EXPECT_EQ(CountPowerupsSpawned(), 1);

    // A shot without a match starts the count again.
    theEventSystem->Fire("OnShotNoMatch", nullptr);
    FireRaziMatch(3);
    FireRaziMatch(3);
    // The first clearing comes from the failed shot, the second from the match that opens the new
    // row.
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"UIDisplayNoChainIndicators", "UIDisplayNoChainIndicators",
                                                       "UIDisplayChainIndicator1", "UIDisplayChainIndicator2"}));
    EXPECT_EQ(CountPowerupsSpawned(), 0);

    // The third takes every ball of the win train, then one short of it.
    Train& winTrain = scene.WinTrain();
    // The train's own extra piece isn't a ball, so 5 pieces make 4 balls.
    const int balls = static_cast<int>(winTrain.GetPieces().size()) - 1;
    EXPECT_TRUE(scene.IsLastMatch(winTrain, balls));
    EXPECT_FALSE(scene.IsLastMatch(*scene.GetTrains().back(), balls));
    // Two matches came before this one, so it is the third in its row and would bring a power-up
    // if it didn't clear the win train.
    FireRaziMatch(balls, &winTrain);
    EXPECT_EQ(CountPowerupsSpawned(), 0);
    // Matches of 3 out of 4 balls leave one standing, so the third of this row brings its power-up
    // as usual.
    for (int i = 0; i < 3; ++i)
        FireRaziMatch(balls - 1, &winTrain);
    EXPECT_EQ(CountPowerupsSpawned(), 1);
}

TEST_F(SceneRadirazeRorIdurTest, LongMatchesBringATreasureByTheirChanceInThousandths)
{
    RaziTestScene& scene = StartPlaying();
    // The bounds are inclusive: with 5 balls a draw of 500 still brings the treasure and 501
    // doesn't, and with 6 the limit is 750. From 7 balls on even 999 succeeds, while 4 or fewer
    // get nothing even with a draw of 0.
    const struct
    {
        int balls;
        int draw;
        bool rewards;
    } cases[] = {{5, 500, true}, {5, 501, false}, {6, 750, true}, {6, 751, false}, {7, 999, true},
                 {12, 999, true}, {4, 0, false},  {3, 0, false}};
    for (const auto& test : cases) {
        // Each is the first match of a row, so no power-up comes.
        theEventSystem->Fire("OnShotNoMatch", nullptr);
        // Every draw now returns this one number, so each case meets its limit exactly.
        Random::SetSourceForTesting([draw = test.draw] { return draw; });
        const std::size_t before = scene.CountCollideables();
        FireRaziMatch(test.balls);
        Step();
        EXPECT_EQ(scene.CountCollideables(), before + (test.rewards ? 1u : 0u)) << test.balls << " " << test.draw;
    }
    // The source is shared by the whole program, so the pinned one must not stay behind for later
    // tests.
    Random::SetSourceForTesting({});
}

TEST_F(SceneRadirazeRorIdurTest, AShotAddsTheTimeSinceTheLastOneButAtLeastThirteenSeconds)
{
    RaziTestScene& scene = StartPlaying();
    const double start = scene.GetSecondsElapsed();
    theEventSystem->Fire("OnShot", nullptr);
    // No shot came before this one, so the time counts from the start of play, raised to 13 if it
    // is shorter.
    EXPECT_DOUBLE_EQ(scene.GetActivePlayTime(), std::max(start, 13.0));
    const double first = scene.GetActivePlayTime();
    for (int i = 0; i < 60 * 20; ++i)
        Step();
    theEventSystem->Fire("OnShot", nullptr);
    // Twenty seconds have passed, more than the minimum, so they count in full. The next shot
    // follows with no time between and still adds 13, which makes 20 + 13 = 33.
    EXPECT_NEAR(scene.GetActivePlayTime(), first + 20.0, 1e-6);
    theEventSystem->Fire("OnShot", nullptr);
    EXPECT_NEAR(scene.GetActivePlayTime(), first + 33.0, 1e-6);
}
} // namespace
