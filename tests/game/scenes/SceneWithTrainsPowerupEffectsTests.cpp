/*
 * Fires power-up events at a scene with hand-placed, motionless trains and checks which balls, map
 * objects and counters they touch. The fixture makes the scene and stops both track sections, so
 * ball positions follow from each train's offset alone. Tests add trains, send an event with its
 * parameters through Fire, and read the result back with Spell or from recorded events. Trains are
 * handled in the order they were added, which matters where an event names a number of trains.
 */
#include "game/powerups/PowerupEffectTrainBlocker.h"
#include "game/scenes/Map.h"
#include "game/scenes/SceneWithTrains.h"
#include "game/tracks/TrackBlocker.h"
#include "game/trains/Train.h"
#include "game/trains/TrainPiece.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/scenes/ClassicSceneTestSupport.h"
#include "tests/game/trains/TrainTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

using ClassicSceneTestSupport::EventRecorder;

namespace
{
class EffectsTestScene : public SceneWithTrains
{
public:
    using SceneWithTrains::SceneWithTrains;

    std::string GetSceneTypeName() const override { return "Test"; }
    std::string GetHudScreenName() const override { return "Test_Hud"; }
    std::string GetIntroPlaqueScreenName() const override { return "Test_LevelIntro"; }
    using Scene::GetGameObjects;

    // Adds to the end of the scene's list, so the order of calls is the order in which effects
    // reach the trains. The reference holds only as long as the scene keeps the train.
    Train& AddTrain(const std::vector<std::string>& flavors, const std::string& section, float offset)
    {
        m_trains.push_back(new Train(GetMap().GetTrack(), TrainTestSupport::TestStrategy(flavors, section, offset)));
        return *m_trains.back();
    }

protected:
    void Begin() override {}
    void OnLastTrainDestroyed(Train&) override {}
    void OnTrainDestroyed(const Vector2&, float) override {}
    // With more trains still to come, an emptied train is not treated as the last one of the
    // level.
    bool AreMoreTrainsSpawning() const override { return true; }
};

// A map object that counts the blasts and columns that reach it and takes
// each one as a hit.
class StruckCollideable : public GameObjectCollideable
{
public:
    // One disc of radius 10 around the position: at x 405 it spans 395 to 415.
    explicit StruckCollideable(const Vector2& position) : m_position(position) { AddCollisionDisc(10.0f, Vector2::ZERO); }

    void EnqueueDraw(RenderQueue&) const override {}
    void Update(double) override {}
    Vector2 GetPosition() const override { return m_position; }
    // The count is raised before the comparison, so the result is true from the first call on: the
    // blast is counted and reported as a hit in one expression.
    bool OnFireballBlastRadiusCollide() override { return ++m_blasts > 0; }
    bool OnLightningBoltColumnCollide() override { return ++m_columns > 0; }

    // Open to the tests, which move the object out of a column without registering it again.
    Vector2 m_position;
    int m_blasts = 0;
    int m_columns = 0;
};

// Balls stand 32 apart from the pusher's place on, at y 300; nothing rolls.
class PowerupEffectsTest : public ClassicSceneTestSupport::ClassicSceneFixture
{
protected:
    void SetUp() override
    {
        ClassicSceneFixture::SetUp();
        m_effects = &Make<EffectsTestScene>();
        // Without this the trains would roll during Step and the positions worked out in the tests
        // would no longer hold.
        GetTrack().SetTrackSectionConstantSpeed("A", 0.0f);
        GetTrack().SetTrackSectionConstantSpeed("B", 0.0f);
    }

    // IsTrackBlocked is a static query, so what it reads is not tied to one scene. Making and
    // deleting one more effect here settles that state before the next test.
    void TearDown() override
    {
        // Its books close with the last blocker effect.
        delete new PowerupEffectTrainBlocker(1);
        ClassicSceneFixture::TearDown();
    }

    // The object is handed to the scene by reference, and one step runs so that it is in place
    // before anything is fired at it.
    StruckCollideable& AddStruck(const Vector2& position)
    {
        auto* struck = new StruckCollideable(position);
        m_effects->AddGameObjectCollideable(*struck);
        Step();
        return *struck;
    }

    // One letter per piece, tail to head. The pusher has no flavour name and becomes P, so a train
    // of red and blue reads "PRB".
    static std::string Spell(const Train& train)
    {
        std::string text;
        for (const TrainPiece* piece : train.GetPieces()) {
            const std::string name = piece->GetFlavor().GetName();
            text += name.empty() ? 'P' : static_cast<char>(std::toupper(name[0]));
        }
        return text;
    }

    // Takes any number of key and value pairs, including none. Each value goes to SetParam with
    // its own type, so 20.0f is set as a float and 1 as an int.
    template <class... Params>
    static void Fire(const std::string& name, const Params&... pairs)
    {
        NamedParams params;
        (params.SetParam(pairs.first, pairs.second), ...);
        // The parameters live on this stack frame and end with the call.
        theEventSystem->Fire(name, &params);
    }

    // Points at the scene made in SetUp.
    EffectsTestScene* m_effects = nullptr;
};

TEST_F(PowerupEffectsTest, ALightningBoltThatStrikesNothingIsAMissButOneThatOnlyBreaksAMapObjectIsNot)
{
    EventRecorder misses({"OnShotAccuracyMiss"});
    const auto bolt = [] { Fire("OnShootLightningBolt", std::pair("BoltWidth", 20.0f)); };
    bolt();
    EXPECT_EQ(misses.Count("OnShotAccuracyMiss"), 1);

    // The column rises from the shooter at x 400.
    StruckCollideable& jar = AddStruck(Vector2(405, 100));
    // The jar spans x 395 to 415 and so meets a column around 400. No ball is hit, yet the miss
    // count stays at one.
    bolt();
    EXPECT_EQ(jar.m_columns, 1);
    EXPECT_EQ(misses.Count("OnShotAccuracyMiss"), 1);

    // The jar is moved well clear, so only the train can save the next bolt from being a miss. Its
    // balls stand at 332, 364 and 396, and the last is the one struck.
    jar.m_position = Vector2(700, 100);
    Train& train = m_effects->AddTrain({"red", "blue", "blue"}, "A", 300.0f);
    bolt();
    EXPECT_EQ(Spell(train), "PRB");
    EXPECT_EQ(misses.Count("OnShotAccuracyMiss"), 1);
}

TEST_F(PowerupEffectsTest, TheBombAndTheSortTakeOnlyTheFirstTrainsOfTheList)
{
    // The first train ends at 148 and the second starts at 220, far enough apart not to touch and
    // join.
    Train& first = m_effects->AddTrain({"red", "blue", "red", "blue"}, "A", 20.0f);
    Train& second = m_effects->AddTrain({"red", "blue", "red", "blue"}, "A", 220.0f);
    Train& third = m_effects->AddTrain({"red", "blue", "red", "blue"}, "B", 100.0f);
    const GamePieceFlavor red = GamePieceFlavor::GetSpecificFlavor("red");
    // One train to affect: the first loses its two reds and the second keeps all four balls.
    Fire("OnCatchPowerupColorBomb", std::pair("Flavor", red), std::pair("NumTrainsToEffect", 1));
    EXPECT_EQ(Spell(first), "PBB");
    EXPECT_EQ(Spell(second), "PRBRB");
    // Asking for more trains than there are is fine: 10 covers all three. Sorting gathers equal
    // colours and leaves the pusher at the tail.
    Fire("OnCatchPowerupColorSort", std::pair("NumTrainsToEffect", 10));
    EXPECT_EQ(Spell(second), "PRRBB");
    EXPECT_EQ(Spell(third), "PRRBB");
}

TEST_F(PowerupEffectsTest, TheSandstormTakesTheBallsReachingBelowItsFrontAndReportsTheCounts)
{
    m_effects->AddTrain({"red", "blue"}, "A", 100.0f);
    m_effects->AddTrain({"red", "blue", "red"}, "B", 100.0f);
    EventRecorder reports({"SandstormDestroyedBalls"});
    // The balls' squares reach from y 284 to 316.
    const std::pair<float, int> cases[] = {{317.0f, 0}, {316.0f, 5}};
    for (const auto& [top, destroyed] : cases) {
        Fire("OnPowerupSandstormUpdate", std::pair("TopPosition", top));
        // A report is sent even when nothing was destroyed.
        ASSERT_EQ(reports.m_bags.size(), 1u);
        int before = 0;
        int count = 0;
        reports.m_bags[0].GetParam("NumBallsBeforeDestruction", &before);
        reports.m_bags[0].GetParam("NumBallsDestroyed", &count);
        // Two balls and three; the two pushers are not counted.
        EXPECT_EQ(before, 5);
        EXPECT_EQ(count, destroyed) << top;
        // Emptied so that index 0 is the new report in the next pass.
        reports.Take();
    }
}

TEST_F(PowerupEffectsTest, OneTrainBlockerStandsAtATimeOnEveryEnd)
{
    const auto countBlockers = [this] {
        // Asked for anew on each call, so the count reflects the scene after the latest step.
        const std::vector<GameObject*>& objects = m_effects->GetGameObjects();
        return std::count_if(objects.begin(), objects.end(),
                             [](const GameObject* object) { return dynamic_cast<const TrackBlocker*>(object); });
    };
    Fire("OnCatchPowerupTrainBlocker");
    Step();
    EXPECT_EQ(countBlockers(), 1);
    EXPECT_TRUE(PowerupEffectTrainBlocker::IsTrackBlocked());
    // Catching the power-up again while a blocker stands must not add a second one.
    Fire("OnCatchPowerupTrainBlocker");
    Step();
    EXPECT_EQ(countBlockers(), 1);
}

TEST_F(PowerupEffectsTest, AnEventWithoutOneOfItsParametersIsIgnoredWithAYellowLine)
{
    Train& train = m_effects->AddTrain({"red", "blue"}, "A", 100.0f);
    ConsoleTestSupport::LogRecorder log;
    EventRecorder misses({"OnShotAccuracyMiss"});
    // Each event below lacks one parameter or has it under another name. The fireball is aimed at
    // the red ball at x 132, so it would visibly change the train if it were carried out.
    Fire("OnShootLightningBolt", std::pair("Width", 20.0f));
    Fire("OnPowerupFireballHit", std::pair("Origin", Vector2(132, 300)), std::pair("Radius", 40.0f));
    Fire("OnCatchPowerupColorBomb", std::pair("Flavor", GamePieceFlavor::GetSpecificFlavor("red")));
    Fire("DestroyBallsInRect", std::pair("RectMins", Vector2(0, 0)));
    Fire("OnCatchPowerupColorSort", std::pair("Count", 3));
    EXPECT_EQ(Spell(train), "PRB");
    // An ignored bolt is no shot at all, so it does not count as a miss either.
    EXPECT_EQ(misses.Count("OnShotAccuracyMiss"), 0);
    const std::vector<ConsoleTestSupport::LogEntry> expected = {
        {"yellow", "Power-up event 'OnShootLightningBolt' without its parameter 'BoltWidth' ignored."},
        {"yellow", "Power-up event 'OnPowerupFireballHit' without its parameter 'Level' ignored."},
        {"yellow", "Power-up event 'OnCatchPowerupColorBomb' without its parameter 'NumTrainsToEffect' ignored."},
        {"yellow", "Power-up event 'DestroyBallsInRect' without its parameter 'RectMaxs' ignored."},
        {"yellow", "Power-up event 'OnCatchPowerupColorSort' without its parameter 'NumTrainsToEffect' ignored."},
    };
    EXPECT_EQ(log.Take(), expected);
}
}
