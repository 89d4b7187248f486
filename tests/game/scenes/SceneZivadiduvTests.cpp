#include "core/Random.h"
#include "game/scenery/Mushroom.h"
#include "game/scenes/SceneZivadiduv.h"
#include "game/scenes/ZivadiduvLevelData.h"
#include "game/tracks/TrackSection.h"
#include "game/tracks/TrackSwitch.h"
#include "game/trains/Train.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/scenes/ClassicSceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using ClassicSceneTestSupport::EventRecorder;

namespace
{
constexpr int ZIV_SWITCHES = 10;

// A comb: the trunk T0 ... T10 runs along y 300; at the end of each of T0 to
// T9 a switch sends a branch S0 ... S9 off to the south, which runs on into
// its end E0 ... E9 (an end section's switch is the end's own). Mushroom i
// stands on branch i.
std::string ZivComb()
{
    std::vector<std::string> verts;
    std::vector<std::pair<std::string, std::string>> sections;
    for (int k = 0; k <= ZIV_SWITCHES + 1; ++k)
        verts.push_back(std::to_string(60 * k) + " -300 0");
    for (int k = 0; k < ZIV_SWITCHES; ++k)
        verts.push_back(std::to_string(60 * k + 80) + " -200 0");
    for (int k = 0; k < ZIV_SWITCHES; ++k)
        verts.push_back(std::to_string(60 * k + 80) + " -100 0");
    for (int k = 0; k <= ZIV_SWITCHES; ++k)
        sections.push_back({"T" + std::to_string(k), std::to_string(k) + " " + std::to_string(k + 1)});
    for (int k = 0; k < ZIV_SWITCHES; ++k)
        sections.push_back(
            {"S" + std::to_string(k), std::to_string(k + 1) + " " + std::to_string(ZIV_SWITCHES + 2 + k)});
    for (int k = 0; k < ZIV_SWITCHES; ++k)
        sections.push_back({"E" + std::to_string(k), std::to_string(ZIV_SWITCHES + 2 + k) + " " +
                                                         std::to_string(2 * ZIV_SWITCHES + 2 + k)});
    return TrackTestSupport::Verts(verts) + TrackTestSupport::Sections(sections);
}

// The mushrooms' placeables, one a stub, in this order and these rows.
std::string ZivMushrooms(const std::vector<int>& rows)
{
    std::string text;
    for (std::size_t i = 0; i < rows.size(); ++i)
        text += "Placeable\n{\n  name Mushroom" + std::to_string(i) + "\n  pos (" + std::to_string(60 * i + 80) +
                ", 200)\n  trackSectionLink S" + std::to_string(i) +
                "\n  Collision\n  {\n    disc radius=20\n  }\n  MushroomData\n  {\n"
                "    fullMushroomTexture images/capFull\n    brokenMushroomTexture images/capBroken\n    row " +
                std::to_string(rows[i]) + "\n  }\n}\n";
    return text;
}

struct ZivLevel
{
    int ideal = 0;
    int minimum = 0;
    int maximum = 0;
    double interval = 10.0;
    int trains = 1;
};

// Zivadiduv levels on the comb. The random source gives 0 unless a test
// says otherwise, so each growth takes the first pool mushroom that weighs
// anything; the mushrooms have no animations, so they stand, and lie
// broken, on the step after they were grown or broken.
class SceneZivadiduvTest : public ClassicSceneTestSupport::ClassicSceneFixture
{
protected:
    void SetUp() override
    {
        ClassicSceneFixture::SetUp();
        WriteTexture("images/capFull", 16, 24);
        WriteTexture("images/capBroken", 16, 8);
        m_data.Write("maps/Test01/path.zr3trk", ZivComb());
        Random::SetSourceForTesting([] { return 0; });
    }

    void TearDown() override
    {
        Random::SetSourceForTesting({});
        m_scene.reset();
        m_zivLevel.reset();
        ClassicSceneFixture::TearDown();
    }

    SceneZivadiduv& Make(const std::vector<int>& rows, const ZivLevel& level)
    {
        m_data.Write("maps/Test01/Placeables.txt", ZivMushrooms(rows));
        m_data.Write("levels/Ziv.lvl",
                     "MapPath maps/Test01\nNumTrainsToSpawn " + std::to_string(level.trains) +
                         "\nMinSecondsBeforeNextTrainCanSpawn 5.0\n"
                         "TrainConstructionData { NumSpheresToSpawnWith 6 ColorSpawnStreak 0.5 }\n"
                         "AllowableGamePieceFlavors { Easy { red blue } Medium { red blue } "
                         "Hard { red blue } Insane { red blue } }\nAllowableTreasureFlavors { Gem }\n"
                         "IdealMushroomCount " + std::to_string(level.ideal) +
                         "\nMinMushroomCount " + std::to_string(level.minimum) +
                         "\nMaxMushroomCount " + std::to_string(level.maximum) +
                         "\nMushroomRespawnInterval " + std::to_string(level.interval) + "\n");
        m_scene.reset();
        m_zivLevel = std::make_unique<ZivadiduvLevelData>(SceneTestSupport::Data("levels/Ziv.lvl"));
        m_campaign = std::make_unique<ClassicSceneTestSupport::TestCampaign>("Adventure", GameDifficulty::MEDIUM,
                                                                             false);
        m_scene.reset(m_zivLevel->CreateScene(*m_campaign));
        Ziv().Load(*m_zivLevel);
        Step(0.0);
        return Ziv();
    }

    SceneZivadiduv& Ziv() { return dynamic_cast<SceneZivadiduv&>(*m_scene); }

    // Starts the level and steps a quarter second at a time until setup is
    // over; the grown count after each step.
    std::vector<int> RunSetup()
    {
        std::vector<int> grown;
        Ziv().Start();
        for (int i = 0; i < 100 && Ziv().GetSceneState() != SceneClassicBase::Playing; ++i) {
            Step(0.25);
            grown.push_back(static_cast<int>(Ziv().GetGrownMushrooms().size()));
        }
        EXPECT_EQ(Ziv().GetSceneState(), SceneClassicBase::Playing);
        return grown;
    }

    static std::vector<int> Rows(const std::vector<Mushroom*>& mushrooms)
    {
        std::vector<int> rows;
        for (const Mushroom* mushroom : mushrooms)
            rows.push_back(mushroom->GetRow());
        return rows;
    }

    std::unique_ptr<ZivadiduvLevelData> m_zivLevel;
};

// Each case grows the first mushrooms in setup, then picks once: the weight
// each pool mushroom was given, by row.
TEST_F(SceneZivadiduvTest, PickMushroomWeighsTheRowsAndClosesThoseThatFill)
{
    const struct
    {
        const char* what;
        std::vector<int> rows;
        int grown;
        std::vector<int> weights;
    } cases[] = {
        {"one in row 5 of 8", {5, 0, 1, 2, 3, 4, 5, 6, 7, 8}, 1, {3, 3, 3, 3, 2, 1, 2, 3, 3}},
        {"rows 1 and 2", {1, 2, 0, 1, 2, 3, 4}, 2, {3, 0, 0, 0, 3}},
        {"row 1", {1, 0, 1, 2, 3, 4}, 1, {3, 0, 2, 3, 3}},
        {"rows 1 and 3", {1, 3, 0, 1, 2, 3, 4}, 2, {3, 0, 0, 0, 2}},
        {"rows 1, 3 and 4", {1, 3, 4, 0, 1, 2, 3, 4}, 3, {3, 0, 0, 0, 0}},
        // Highest row 2: rows 3 and 4 count as empty.
        {"a map of rows 0 to 2", {2, 0, 1, 2}, 1, {3, 2, 0}},
    };
    for (const auto& test : cases) {
        SceneZivadiduv& scene = Make(test.rows, {test.grown, 0, 10});
        RunSetup();
        ASSERT_EQ(static_cast<int>(scene.GetGrownMushrooms().size()), test.grown) << test.what;
        const std::vector<Mushroom*> pool = scene.GetMushroomPool();
        Mushroom* picked = scene.PickMushroom();
        ASSERT_NE(picked, nullptr) << test.what;
        std::vector<int> weights;
        for (const Mushroom* mushroom : pool)
            weights.push_back(mushroom->GetWeight());
        EXPECT_EQ(weights, test.weights) << test.what;
        // The draw of 0 takes the first that weighs anything.
        const auto first = std::find_if(pool.begin(), pool.end(), [](const Mushroom* m) { return m->GetWeight(); });
        EXPECT_EQ(picked, *first) << test.what;
        EXPECT_EQ(scene.GetMushroomPool().size(), pool.size() - 1) << test.what;
    }
}

// x = rand % sum + 1 walks the pool: the last of the draws lands on the last
// mushroom.
TEST_F(SceneZivadiduvTest, TheDrawWalksThePoolByWeight)
{
    for (const auto& [draw, index] : std::vector<std::pair<int, int>>{{0, 0}, {2, 0}, {3, 1}, {8, 2}, {9, 0}}) {
        Random::SetSourceForTesting([draw = draw] { return draw; });
        SceneZivadiduv& scene = Make({0, 0, 0}, {0, 0, 10});
        const std::vector<Mushroom*> pool = scene.GetMushroomPool();
        EXPECT_EQ(scene.PickMushroom(), pool[index]) << draw;
    }
}

// With every switch held nothing can regrow: no pick, and a setup that
// cannot reach its ideal count plays with none.
TEST_F(SceneZivadiduvTest, NothingGrowsOnLockedSwitchesAndSetupEndsAnyway)
{
    SceneZivadiduv& scene = Make({0, 1, 2, 3}, {3, 0, 3});
    TrackTestSupport::Locker locker;
    for (int k = 0; k < 4; ++k) {
        TrackSection& stub = *GetTrack().GetTrackSectionByName("S" + std::to_string(k));
        ASSERT_TRUE(stub.GetTrackSwitch()->SwitchLockerTryToAcquireLock(locker, stub));
    }
    EXPECT_EQ(scene.PickMushroom(), nullptr);
    EXPECT_EQ(scene.GetMushroomPool().size(), 4u);
    EXPECT_EQ(RunSetup(), (std::vector<int>{0, 0}));
    m_scene.reset();
}

// One grows every half second up to the ideal count, without waiting for a
// tracer, and play starts half a second after the last; with an ideal count
// of 0 after the first half second. A field with too few mushrooms plays
// with those it has.
TEST_F(SceneZivadiduvTest, SetupGrowsTheIdealFieldEveryHalfSecond)
{
    Make({0, 1, 2, 3, 4}, {3, 0, 5});
    EXPECT_FALSE(GetTrack().GetTrackSectionByName("S0")->GetTrackSwitch()->IsVisible());
    EXPECT_EQ(RunSetup(), (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 3}));
    EXPECT_EQ(Rows(Ziv().GetGrownMushrooms()), (std::vector<int>{0, 1, 2}));
    for (const Mushroom* mushroom : Ziv().GetGrownMushrooms())
        EXPECT_EQ(mushroom->GetState(), Mushroom::Blocker);
    EXPECT_DOUBLE_EQ(Ziv().GetSecondsUntilNextMushroom(), 10.0);

    Make({0, 1}, {0, 0, 5});
    EXPECT_EQ(RunSetup(), (std::vector<int>{0, 0}));

    Make({0, 1}, {4, 0, 5});
    EXPECT_EQ(RunSetup(), (std::vector<int>{0, 1, 1, 2, 2, 2}));
}

// Min 2, ideal 5: the scale after each growth and each break, and a field
// emptied below the minimum regrows on the next playing step.
TEST_F(SceneZivadiduvTest, TheIntervalScaleFollowsTheGrownCount)
{
    SceneZivadiduv& scene = Make({0, 1, 2, 3, 4, 5}, {5, 2, 5, 8.0});
    Ziv().Start();
    std::vector<double> scales;
    for (int i = 0; i < 40 && scene.GetSceneState() == SceneClassicBase::Setup; ++i) {
        const std::size_t grown = scene.GetGrownMushrooms().size();
        Step(0.25);
        if (scene.GetGrownMushrooms().size() != grown)
            scales.push_back(scene.GetMushroomIntervalScale());
    }
    EXPECT_EQ(scales, (std::vector<double>{0.0, 0.25, 0.5, 0.75, 1.0}));
    EXPECT_EQ(Rows(scene.GetGrownMushrooms()), (std::vector<int>{0, 1, 2, 4, 5}));
    EXPECT_DOUBLE_EQ(scene.GetSecondsUntilNextMushroom(), 8.0);

    scales.clear();
    while (!scene.GetGrownMushrooms().empty()) {
        scene.GetGrownMushrooms().back()->Break();
        scales.push_back(scene.GetMushroomIntervalScale());
    }
    EXPECT_EQ(scales, (std::vector<double>{0.75, 0.5, 0.25, 0.0, -0.25}));
    EXPECT_DOUBLE_EQ(scene.GetSecondsUntilNextMushroom(), -2.0);
    // Row 3's mushroom, closed while the rows near it were full, grows first.
    Step(0.25);
    EXPECT_EQ(Rows(scene.GetGrownMushrooms()), std::vector<int>{3});
    EXPECT_DOUBLE_EQ(scene.GetMushroomIntervalScale(), 0.0);
    EXPECT_DOUBLE_EQ(scene.GetSecondsUntilNextMushroom(), 0.0);
    Step(0.25);
    EXPECT_EQ(scene.GetGrownMushrooms().size(), 2u);
}

// A break brings the next growth forward to its scaled wait, never later.
TEST_F(SceneZivadiduvTest, ABreakOnlyBringsGrowthForward)
{
    const struct
    {
        double interval;
        int breaks;
        double left;
    } cases[] = {{16.0, 1, 10.0}, {12.0, 1, 9.0}, {12.0, 3, 3.0}};
    for (const auto& test : cases) {
        // Rows above 4 never close, so all five grow.
        SceneZivadiduv& scene = Make({5, 6, 7, 8, 9}, {5, 2, 5, test.interval});
        RunSetup();
        Step(test.interval - 10.0);
        ASSERT_DOUBLE_EQ(scene.GetSecondsUntilNextMushroom(), 10.0);
        for (int i = 0; i < test.breaks; ++i)
            scene.GetGrownMushrooms().back()->Break();
        EXPECT_DOUBLE_EQ(scene.GetSecondsUntilNextMushroom(), test.left) << test.interval << " " << test.breaks;
    }
}

// Playing, mushrooms regrow up to the most allowed; row 1's waits, its
// switch held by the caravan laid out over the trunk's first switches.
TEST_F(SceneZivadiduvTest, PlayRegrowsUpToTheMostAllowed)
{
    SceneZivadiduv& scene = Make({0, 1, 2, 3, 4}, {1, 0, 3, 2.0});
    RunSetup();
    for (int i = 0; i < 40; ++i)
        Step(0.25);
    EXPECT_EQ(Rows(scene.GetGrownMushrooms()), (std::vector<int>{0, 2, 3}));
}

// A row below 0 is bad data: that mushroom is reported and never grows.
TEST_F(SceneZivadiduvTest, AMushroomInARowBelowZeroNeverGrows)
{
    ConsoleTestSupport::LogRecorder log;
    SceneZivadiduv& scene = Make({-1, 2}, {2, 0, 2});
    EXPECT_EQ(Rows(scene.GetMushroomPool()), std::vector<int>{2});
    const std::vector<ConsoleTestSupport::LogEntry> lines = log.Take();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        ConsoleTestSupport::Red("Mushroom Mushroom0 of map maps/Test01 has the row -1; rows start at "
                                                "0, so it never grows.")),
              lines.end());
    EXPECT_EQ(RunSetup(), (std::vector<int>{0, 1, 1, 1}));
}

// Only a grown mushroom's break counts; any other "OnBreakMushroom" leaves
// the lists and the timer as they are.
TEST_F(SceneZivadiduvTest, ABreakOfAMushroomNotGrownChangesNothing)
{
    SceneZivadiduv& scene = Make({0, 1, 2}, {1, 0, 3});
    RunSetup();
    const std::vector<Mushroom*> grown = scene.GetGrownMushrooms();
    const std::vector<Mushroom*> pool = scene.GetMushroomPool();
    const double left = scene.GetSecondsUntilNextMushroom();
    NamedParams params;
    params.SetParam("Mushroom", pool.front());
    theEventSystem->Fire("OnBreakMushroom", &params);
    theEventSystem->Fire("OnBreakMushroom", nullptr);
    EXPECT_EQ(scene.GetGrownMushrooms(), grown);
    EXPECT_EQ(scene.GetMushroomPool(), pool);
    EXPECT_DOUBLE_EQ(scene.GetSecondsUntilNextMushroom(), left);
}

// Won with three grown: "OnslaughtLevelBeaten", no fanfare; the three break
// last grown first, half a second apart, and the level is won half a second
// after the third.
TEST_F(SceneZivadiduvTest, TheWinBreaksTheFieldLastGrownFirst)
{
    SceneZivadiduv& scene = Make({0, 1, 2, 3}, {3, 0, 3, 100.0});
    RunSetup();
    const std::vector<Mushroom*> grown = scene.GetGrownMushrooms();
    Step();
    ASSERT_EQ(scene.GetTrains().size(), 1u);
    scene.GetTrains()[0]->DestroyAllPiecesAroundPointRadius(Vector2(400, 300), 2000.0f);
    EventRecorder events({"OnslaughtLevelBeaten", "OnBreakMushroom", "GameWonBeginFanfare", "OnGameWon"});
    std::vector<double> times;
    for (int i = 0; i < 60 * 20 && scene.GetSceneState() != SceneClassicBase::Won; ++i) {
        Step();
        times.resize(events.m_names.size(), m_time);
    }
    ASSERT_EQ(scene.GetSceneState(), SceneClassicBase::Won);
    ASSERT_EQ(events.m_names, (std::vector<std::string>{"OnslaughtLevelBeaten", "OnBreakMushroom", "OnBreakMushroom",
                                                        "OnBreakMushroom", "OnGameWon"}));
    for (int i = 0; i < 3; ++i) {
        Mushroom* broken = nullptr;
        events.m_bags[1 + i].GetParam("Mushroom", &broken);
        EXPECT_EQ(broken, grown[2 - i]);
    }
    // Each wait ends on the first step at or past it; the win is told on
    // the step after.
    EXPECT_NEAR(times[2] - times[1], 0.5, 0.02);
    EXPECT_NEAR(times[3] - times[2], 0.5, 0.02);
    EXPECT_NEAR(times[4] - times[3], 0.5, 0.04);
    EXPECT_TRUE(scene.GetGrownMushrooms().empty());
}
}
