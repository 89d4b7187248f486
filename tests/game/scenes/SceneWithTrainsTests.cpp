/*
 * Tests the play of a train scene: shots striking balls and mirrors, trains joining and ending,
 * danger warnings, scoring, aiming and power-up shots. The fixture writes a small map and level,
 * loads a scene with no trains of its own, and lets each test place motionless trains and shots at
 * known positions. Step moves the scene along one running time; a step of zero seconds settles
 * positions without moving anything. Results are read from the scene's lists, from recorded events
 * and from the order in which the scene's hooks were called. Most numbers follow from balls spaced
 * 32 apart and a shot at speed 800 covering 13.3 in one step.
 */
#include "console/CommandSubsystem.h"
#include "core/EventSystem.h"
#include "core/QuilException.h"
#include "core/NamedParams.h"
#include "game/flow/GameCampaignBehavior.h"
#include "game/powerups/Powerups.h"
#include "game/scenery/FloatingGameText.h"
#include "game/scenery/Pyramid.h"
#include "game/scenes/Map.h"
#include "game/scenes/SceneWithTrains.h"
#include "game/shooter/BallProjectile.h"
#include "game/shooter/ColorCloudProjectile.h"
#include "game/shooter/ColorReplacerProjectile.h"
#include "game/shooter/FireballProjectile.h"
#include "game/shooter/DummyProjectile.h"
#include "game/shooter/LightningBoltProjectile.h"
#include "game/shooter/Shooter.h"
#include "game/shooter/ShooterTargetingIndicator.h"
#include "game/trains/Train.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackReflector.h"
#include "graphics/FontSystem.h"
#include "tests/game/scenes/SceneTestSupport.h"
#include "tests/game/shooter/ShooterStoreTestSupport.h"
#include "tests/game/trains/BallSetTestSupport.h"
#include "tests/game/trains/TrainTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using SceneTestSupport::TestLevelData;
using ShooterTestSupport::Journal;

namespace
{
// A mode with no trains of its own: the tests hand it theirs.
class TrainsTestScene : public SceneWithTrains
{
public:
    using SceneWithTrains::SceneWithTrains;

    std::string GetSceneTypeName() const override { return "Test"; }
    std::string GetHudScreenName() const override { return "Test_Hud"; }
    std::string GetIntroPlaqueScreenName() const override { return "Test_LevelIntro"; }
    using Scene::GetProjectiles;
    using Scene::GetProjectilesInFlight;
    // Opens the scene's own list to the tests, which search it for pyramids.
    const std::vector<GameObjectCollideable*>& GetCollideableList() const { return GetCollideables(); }
    // Appended at the end: list order decides which train gets a shot touching two at once.
    void AddTrain(Train* train) { m_trains.push_back(train); }

    std::size_t GetGameObjectCount() const { return GetGameObjects().size(); }
    const GameObject& GetGameObject(std::size_t index) const { return *GetGameObjects()[index]; }

    // The hooks write here in the order they are called, so a test can compare sequences and not
    // just counts.
    std::vector<std::string> m_journal;
    // Runs inside the hook, after the journal entry, so a test can look at the state of things at
    // that very moment. Left empty, it is skipped.
    std::function<void()> m_onTrainDestroyed;
    // While true, the end of the final train in the list is not reported as "last train".
    bool m_areMoreSpawning = false;

protected:
    void Begin() override {}
    void OnLastTrainDestroyed(Train&) override { m_journal.push_back("last train"); }
    void OnTrainDestroyed(const Vector2&, float) override
    {
        m_journal.push_back("train destroyed");
        if (m_onTrainDestroyed)
            m_onTrainDestroyed();
    }
    bool AreMoreTrainsSpawning() const override { return m_areMoreSpawning; }
    bool ShouldWarnWhenOnDangerous() const override { return m_shouldWarn; }

public:
    // Read through ShouldWarnWhenOnDangerous; false stands for a mode that wants no danger
    // warning.
    bool m_shouldWarn = true;
};

class Recorder : public EventTrackable
{
public:
    explicit Recorder(const std::string& name)
    {
        // The parameters are copied, because the sender's set need not outlive the call while the
        // tests read it later.
        theEventSystem->Register(name, EventSlot(*this, [this](const NamedParams& params) { m_bags.push_back(params); }));
    }
    std::vector<NamedParams> m_bags;
};

// A ball shot from a point.
class Shot : public BallProjectile
{
public:
    // A radius of zero keeps the one BallProjectile sets; a larger one lets a test choose the
    // exact moment of contact.
    Shot(const std::string& flavor, const Vector2& position, const Vector2& velocity, float radius = 0.0f)
        : BallProjectile(GamePieceFlavor::GetSpecificFlavor(flavor))
    {
        m_position = position;
        m_velocity = velocity;
        if (radius > 0.0f)
            m_radius = radius;
    }
};

// A colour-replacer shot in flight.
class ReplacerShot : public ColorReplacerProjectile
{
public:
    // Position and velocity are set directly, so the shot is in flight without having passed
    // through a shooter.
    ReplacerShot(const std::string& flavor, const Vector2& position, const Vector2& velocity)
        : ColorReplacerProjectile(GamePieceFlavor::GetSpecificFlavor(flavor))
    {
        m_position = position;
        m_velocity = velocity;
    }
};

// The flavour names of a train's balls, tail to head.
std::vector<std::string> BallNames(const Train& train)
{
    std::vector<std::string> names;
    // Pieces without a valid flavour are skipped. That leaves out the pusher, so the result can be
    // one shorter than the list of pieces.
    for (const TrainPiece* piece : train.GetPieces())
        if (piece->GetFlavor().IsValid())
            names.push_back(piece->GetFlavor().GetName());
    return names;
}

// A straight track along the top with one reflector slanting up to the
// right across the middle of the region.
class SceneWithTrainsTest : public ShooterTestSupport::ShooterStoreFixture
{
protected:
    // Flavours, textures and animations must be in place before the scene loads, and the map and
    // level files must be written before TestLevelData and Load read them.
    void SetUp() override
    {
        ShooterStoreFixture::SetUp();
        Load(ShooterTestSupport::ShooterBlock("Scarab"));
        thePowerups.DoCreate();
        theFontSystem.Create();
        theFontSystem->Startup();
        for (const char* name : {"BACK_01", "BACK_01_fgmask", "BACK_01_bgmask"})
            m_data.Write(std::string("maps/Test01/") + name + ".tpl", TextureTestSupport::MakeTextureFile(4, 4, 0, 0, 0));
        for (const char* name : {"BallRoll_red", "BallRoll_blue", "BallRoll_wild", "GemRoll_red", "GemRoll_blue",
                                 "GemRoll_wild", "PusherHover"})
            AddAnim(name);
        WriteTexture("gfx/powerups/effects/ballhighlight", 48, 48);
        m_data.Write("GamePieceFlavors.txt", BallSetTestSupport::ReadFixture("GamePieceFlavors.txt"));
        GamePieceFlavor::LoadFlavors("GamePieceFlavors.txt");
        // The file's y runs opposite to the scene's: -350 to -250 becomes 350 down to 250, so the
        // mirror crosses x 400 at y 300.
        m_data.Write("maps/Test01/path.zr3trk", TrackTestSupport::Chain({800.0f}) +
                                                    "Reflectors { \"Mirror\" { (350, -350) to (450, -250) } }\n");
        m_data.Write("maps/Test01/Placeables.txt", "");
        m_data.Write("levels/Test.lvl", "MapPath maps/Test01\n");
        m_levelData = std::make_unique<TestLevelData>(SceneTestSupport::Data("levels/Test.lvl"));
        m_campaign = std::make_unique<GameCampaignBehavior>("Adventure", GameDifficulty(GameDifficulty::MEDIUM));
        m_scene = std::make_unique<TrainsTestScene>(*m_levelData, *m_campaign);
        m_scene->Load(*m_levelData);
        // A step of no length lets the loaded scene settle before the test begins.
        Step(0.0);
    }

    // A fresh scene over another track of the same map folder.
    void Remake(const std::string& track)
    {
        // The old scene goes before its track file is rewritten. References to its trains, map or
        // shooter are dead after this call, while recorders made by the test keep their counts.
        m_scene.reset();
        m_data.Write("maps/Test01/path.zr3trk", track);
        m_scene = std::make_unique<TrainsTestScene>(*m_levelData, *m_campaign);
        m_scene->Load(*m_levelData);
        Step(0.0);
    }

    // The offset is the pusher's place and the balls follow 32 apart: two balls at 200 stand at
    // 232 and 264. Only section "A" is stopped here, so a test using another section must stop
    // that one itself.
    Train& AddTrain(const std::vector<std::string>& balls, float offset)
    {
        Track& track = m_scene->GetMap().GetTrack();
        track.SetTrackSectionConstantSpeed("A", 0.0f);
        m_scene->AddTrain(new Train(track, TrainTestSupport::TestStrategy(balls, "A", offset)));
        // The reference ends with the train, which can be emptied or absorbed by another in a
        // later step.
        return *m_scene->GetTrains().back();
    }

    void TearDown() override
    {
        // The scene is released while the fonts, power-ups and sounds it may use still exist.
        m_scene.reset();
        theFontSystem->Shutdown();
        theFontSystem.DoDestroy();
        thePowerups.DoDestroy();
        ShooterStoreFixture::TearDown();
    }

    void AddAnim(const std::string& name)
    {
        // Adding 1000 and dropping the first digit pads the number to three places: 1 becomes
        // 1001, then "001".
        for (int i = 1; i <= 4; ++i)
            WriteTexture("anims/" + name + "/" + name + std::to_string(1000 + i).substr(1), 32, 32);
        theAnimSystem->AddAnimSequence(MakeInfo(name, {{"anims/" + name + "/" + name, false}}, 1.0f, true));
    }

    // Consecutive calls hand the scene adjoining intervals. The time is not set back by Remake, so
    // a new scene carries on from the old one's clock.
    void Step(double seconds = 1.0 / 60.0)
    {
        m_scene->AdvanceTime(m_time, m_time + seconds);
        m_time += seconds;
    }

    // The level data and the campaign are declared before the scene, so they are destroyed after
    // it.
    std::unique_ptr<TestLevelData> m_levelData;
    std::unique_ptr<GameCampaignBehavior> m_campaign;
    std::unique_ptr<TrainsTestScene> m_scene;
    double m_time = 0.0;
};

TEST_F(SceneWithTrainsTest, AShotStrikingAReflectorTurnsFasterLosesTheRestOfTheStepAndIsNotBouncedAgain)
{
    ASSERT_TRUE(m_scene->DoesHaveReflectors());
    Recorder effects("PlayEffect");
    // 5.86 below the contact point, which a step of 13.3 reaches.
    auto* shot = new DummyProjectile(Vector2(400, 320), Vector2(0, -800), 10.0f);
    m_scene->TakeOwnershipOfProjectile(*shot);
    Step();
    EXPECT_NEAR(shot->GetPosition().x, 400.0f, 1e-3f);
    // The mirror is the line x + y = 700, which is 300 at x 400. A disc of radius 10 touches a 45
    // degree line from 10 times the root of 2 below it, about 314.1, and the shot is left there
    // although its step would have gone on.
    EXPECT_NEAR(shot->GetPosition().y, 700.0f - 400.0f + 10.0f * std::sqrt(2.0f), 1e-2f);
    // Turned to the right and three times as fast: 800 becomes 2400.
    EXPECT_EQ(shot->GetVelocity(), Vector2(2400, 0));
    ASSERT_EQ(effects.m_bags.size(), 1u);
    std::string effect;
    effects.m_bags[0].GetParam("EffectName", &effect);
    EXPECT_EQ(effect, "Reflector_hit");

    // Leaving the mirror it is not turned again.
    const Vector2 before = shot->GetPosition();
    Step();
    EXPECT_EQ(shot->GetVelocity(), Vector2(2400, 0));
    // At 2400 a step of a sixtieth of a second covers 40, with no second effect played.
    EXPECT_NEAR(shot->GetPosition().x, before.x + 40.0f, 1e-3f);
    EXPECT_EQ(effects.m_bags.size(), 1u);
}

TEST_F(SceneWithTrainsTest, AShotBallJoinsTheTrainItStrikesAndThreeOfAColourVanishAndScore)
{
    Track& track = m_scene->GetMap().GetTrack();
    track.SetTrackSectionConstantSpeed("A", 0.0f);
    // Pusher at 200, balls at 232 and 264.
    m_scene->AddTrain(new Train(track, TrainTestSupport::TestStrategy({"red", "red"}, "A", 200.0f)));
    Recorder scores("AddToLevelScore");
    Recorder destroyed("TrainDestroyed");
    // The shot moves from y 40 to about 26.7. Two balls of radius 16 touch at a distance of 32, so
    // it meets the head within this step.
    auto* shot = new Shot("red", Vector2(264, 40), Vector2(0, -800));
    m_scene->TakeOwnershipOfProjectile(*shot);
    Step();
    EXPECT_TRUE(m_scene->GetProjectiles().empty());
    ASSERT_EQ(m_scene->GetTrains().size(), 1u);
    // The pusher and three balls: the shot has become a piece of the train, which is why it left
    // the projectiles.
    EXPECT_EQ(m_scene->GetTrains()[0]->GetPieces().size(), 4u);
    // The vanishing takes a while, so up to two seconds are allowed. The loop ends as soon as the
    // train is gone.
    for (int i = 0; i < 120 && !m_scene->GetTrains().empty(); ++i)
        Step();
    EXPECT_TRUE(m_scene->GetTrains().empty());
    ASSERT_EQ(scores.m_bags.size(), 1u);
    int score = 0;
    scores.m_bags[0].GetParam("Score", &score);
    // Three balls at 100 each on Medium.
    EXPECT_EQ(score, 450);
    EXPECT_EQ(destroyed.m_bags.size(), 1u);
    // The report of the last train comes before the report of its destruction.
    EXPECT_EQ(m_scene->m_journal, (std::vector<std::string>{"last train", "train destroyed"}));
}

TEST_F(SceneWithTrainsTest, EachTurnIsARightAngleWhoseWayFollowsTheMirrorsSlantAndTheShotsMainDirection)
{
    // With y growing downwards, a line from (0, 10) to (10, 0) climbs to the right.
    const TrackReflector rising("Rising", Vector2(0, 10), Vector2(10, 0));
    const TrackReflector falling("Falling", Vector2(10, 10), Vector2(0, 0));
    const struct
    {
        // Held by reference, so the two mirrors above must outlive the table.
        const TrackReflector& reflector;
        Vector2 velocity, turned;
        bool clockwise;
    } cases[] = {
        {rising, Vector2(0, -800), Vector2(800, 0), true},
        {rising, Vector2(-800, 0), Vector2(0, 800), false},
        {falling, Vector2(0, -800), Vector2(-800, 0), false},
        {falling, Vector2(800, 0), Vector2(0, 800), true},
    };
    for (const auto& test : cases) {
        DummyProjectile shot(Vector2::ZERO, test.velocity, 1.0f);
        // Called without a scene, the turn keeps the speed at 800; the tripling seen when a shot
        // hits a mirror in flight is not part of this function. The result says whether the turn
        // was clockwise.
        EXPECT_EQ(SceneWithTrains::ProcessAmmoReflectorHit(shot, test.reflector), test.clockwise);
        EXPECT_EQ(shot.GetVelocity(), test.turned) << test.reflector.GetName();
    }
}

TEST_F(SceneWithTrainsTest, GemsCountTheFifthsNeededToReachTheFraction)
{
    // The count is five times the fraction, rounded up: 0.21 gives 1.05 and so 2, and 0.5 gives
    // 2.5 and so 3. It is not capped at five, as 1.2 gives 6.
    const std::pair<float, int> cases[] = {{0.0f, 0}, {0.2f, 1}, {0.21f, 2}, {0.5f, 3}, {1.0f, 5}, {1.2f, 6}};
    for (const auto& [fraction, gems] : cases)
        EXPECT_EQ(m_scene->GetNumGemsFromTrackDistancePercentage(fraction), gems) << fraction;
}

// The shooter stands at (400, 540), straight below the mirror.
TEST_F(SceneWithTrainsTest, TheAimLineBouncesOnlyForAmmoThatBouncesAndIsHiddenWhenItMeetsNothing)
{
    const ShooterTargetingIndicator& indicator = *m_scene->GetTargetingIndicator();
    const TrackReflector& mirror = *m_scene->GetMap().GetTrack().GetTrackReflectors()[0];
    Step();
    // (-1, -1) is the position that stands for a hidden target.
    EXPECT_EQ(indicator.GetFirstTargetPosition(), Vector2(-1, -1));

    // A ball turns off the mirror and then meets nothing.
    m_scene->GetShooter().LoadAmmo(*new Shot("blue", Vector2::ZERO, Vector2::ZERO));
    // The aim line is worked out during the step, so a change of ammo shows after the next one.
    Step();
    EXPECT_TRUE(mirror.IsHighlighted());
    ASSERT_EQ(indicator.m_bounceIndicators.size(), 1u);
    // The line rises from x 400 and meets the mirror there, then turns clockwise to the right,
    // just as a real shot would.
    EXPECT_NEAR(indicator.m_bounceIndicators[0].m_position.x, 400.0f, 1e-3f);
    EXPECT_TRUE(indicator.m_bounceIndicators[0].m_turnsClockwise);

    // A bolt stops at the mirror as at any obstacle, nothing highlighted.
    m_scene->GetShooter().DestroyPrimaryAmmo();
    m_scene->GetShooter().LoadAmmo(*new LightningBoltProjectile(20.0f, 1));
    Step();
    EXPECT_FALSE(mirror.IsHighlighted());
    EXPECT_TRUE(indicator.m_bounceIndicators.empty());
    const Vector2 target = indicator.GetFirstTargetPosition();
    EXPECT_NEAR(target.x, 400.0f, 1e-3f);
    // The target lies on the mirror, whose ends are at y 250 and 350. The highlight and the bounce
    // mark from the ball must be gone as well.
    EXPECT_GT(target.y, 250.0f);
    EXPECT_LT(target.y, 350.0f);
}

TEST_F(SceneWithTrainsTest, OfTwoTrainsLeftWithOnlyTheirPushersOnlyTheLaterIsReportedAsTheLast)
{
    Track& track = m_scene->GetMap().GetTrack();
    // Trains with no balls end in the first step, so both passes start with an empty list.
    for (bool areMoreSpawning : {true, false}) {
        m_scene->m_journal.clear();
        m_scene->m_areMoreSpawning = areMoreSpawning;
        m_scene->AddTrain(new Train(track, TrainTestSupport::TestStrategy({}, "A", 100.0f)));
        m_scene->AddTrain(new Train(track, TrainTestSupport::TestStrategy({}, "A", 500.0f)));
        Recorder destroyed("TrainDestroyed");
        Step();
        EXPECT_TRUE(m_scene->GetTrains().empty());
        EXPECT_EQ(destroyed.m_bags.size(), 2u);
        // When the first train ends, the other is still in the list, so only the second can be the
        // last. With more to spawn, neither is.
        const std::vector<std::string> expected =
            areMoreSpawning ? std::vector<std::string>{"train destroyed", "train destroyed"}
                            : std::vector<std::string>{"train destroyed", "last train", "train destroyed"};
        EXPECT_EQ(m_scene->m_journal, expected);
    }
}

TEST_F(SceneWithTrainsTest, ALevelWhoseTrackHasNoStartingSectionFailsToLoadNamingTheMap)
{
    // Vertices without any section give the track nothing to start from.
    m_data.Write("maps/Test01/path.zr3trk", TrackTestSupport::Verts({"0 0 0", "10 0 0"}));
    // A separate scene is used, because the fixture's own has already loaded a good track.
    TrainsTestScene scene(*m_levelData, *m_campaign);
    try {
        scene.Load(*m_levelData);
        // Reached only if Load returned, which would otherwise pass unnoticed.
        ADD_FAILURE() << "loaded";
    } catch (const QuilException& error) {
        EXPECT_NE(error.GetMessage().find("maps/Test01"), std::string::npos) << error.GetMessage();
    }
}

TEST_F(SceneWithTrainsTest, TrainsEnteringDangerWarnOnceWithMusicAndHeartbeatUnlessTheModeDeclines)
{
    Track& track = m_scene->GetMap().GetTrack();
    track.SetTrackSectionConstantSpeed("A", 0.0f);
    // Marked on the track itself, so the whole of "A" counts as danger and a train is in it from
    // the start.
    track.GetTrackSectionByName("A")->MarkDangerous();
    for (bool shouldWarn : {true, false}) {
        m_scene->m_shouldWarn = shouldWarn;
        Recorder occupied("OnDangerZoneOccupied");
        Recorder music("PlayMusicTrack");
        // Drops the sounds heard so far, so the heartbeat is counted for this pass alone.
        Take();
        m_scene->AddTrain(new Train(track, TrainTestSupport::TestStrategy({"red"}, "A", 100.0f)));
        Step();
        // The second train arrives in a zone that is already occupied, so no further event, music
        // or heartbeat follows.
        m_scene->AddTrain(new Train(track, TrainTestSupport::TestStrategy({"blue"}, "A", 500.0f)));
        Step();
        EXPECT_TRUE(m_scene->IsDangerZoneOccupied());
        EXPECT_EQ(occupied.m_bags.size(), shouldWarn ? 1u : 0u);
        ASSERT_EQ(music.m_bags.size(), shouldWarn ? 1u : 0u);
        const Journal sounds = Take();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sound WarningHeartbeat"), shouldWarn ? 1 : 0);
        if (shouldWarn) {
            std::string trackName;
            music.m_bags[0].GetParam("TrackName", &trackName);
            EXPECT_EQ(trackName, "DangerMusic");
        }
    }
}

TEST_F(SceneWithTrainsTest, AMirrorTurnsAShotUpTheWayItsExtentPointsAndABallTouchedAtOnceWins)
{
    const struct
    {
        const char* mirror;
        // The first mirror climbs to the right and sends a rising shot right; the second climbs to
        // the left and sends it left.
        Vector2 turned;
    } cases[] = {
        {"(350, -350) to (450, -250)", Vector2(2400, 0)},
        {"(350, -250) to (450, -350)", Vector2(-2400, 0)},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.mirror);
        Remake(TrackTestSupport::Chain({800.0f}) + "Reflectors { \"Mirror\" { " + test.mirror + " } }\n");
        auto* shot = new DummyProjectile(Vector2(400, 320), Vector2(0, -800), 10.0f);
        m_scene->TakeOwnershipOfProjectile(*shot);
        Step();
        EXPECT_EQ(shot->GetVelocity(), test.turned);
    }

    // A level mirror along the bottom of a ball: the shot's disc meets both
    // at once. Alone, the mirror turns the shot.
    Remake(TrackTestSupport::Chain({800.0f}) + "Reflectors { \"Mirror\" { (200, -16) to (300, -16) } }\n");
    Recorder effects("PlayEffect");
    // The mirror lies at y 16. A disc of radius 16 rising from 36 touches it with its centre at
    // 32, after 4 of the step's 13.3.
    m_scene->TakeOwnershipOfProjectile(*new Shot("red", Vector2(264, 36), Vector2(0, -800), 16.0f));
    Step();
    EXPECT_EQ(effects.m_bags.size(), 1u);
    Remake(TrackTestSupport::Chain({800.0f}) + "Reflectors { \"Mirror\" { (200, -16) to (300, -16) } }\n");
    Train& train = AddTrain({"red", "blue"}, 200.0f);
    // Places the balls before the shot is added, so that the head is known to stand at (264, 0).
    Step(0.0);
    ASSERT_EQ(train.GetHeadPiece()->GetPos(), Vector2(264, 0));
    // The head has radius 16 too, so its contact also falls at y 32, the same moment as the
    // mirror's.
    m_scene->TakeOwnershipOfProjectile(*new Shot("red", Vector2(264, 36), Vector2(0, -800), 16.0f));
    Step();
    EXPECT_TRUE(m_scene->GetProjectiles().empty());
    // The recorder has been listening since before the Remake, so a count still at one means the
    // mirror did not act on this shot.
    EXPECT_EQ(effects.m_bags.size(), 1u);
    // The shot goes in behind the blue head it struck, between it and the red ball.
    EXPECT_EQ(BallNames(train), (std::vector<std::string>{"red", "red", "blue"}));
}

TEST_F(SceneWithTrainsTest, AShotTouchingTwoTrainsAtOnceGoesToTheTrainEarlierInTheList)
{
    for (bool isNearFirst : {true, false}) {
        SCOPED_TRACE(isNearFirst);
        Remake(TrackTestSupport::Chain({800.0f}));
        // The near head at 264 and the far pusher at 368; the shot rises
        // half-way between them.
        Train* near = nullptr;
        Train* far = nullptr;
        // The same two trains are added in either order, so that list order is the one thing that
        // differs between the passes.
        if (isNearFirst) {
            near = &AddTrain({"red", "red"}, 200.0f);
            far = &AddTrain({"blue"}, 368.0f);
        } else {
            far = &AddTrain({"blue"}, 368.0f);
            near = &AddTrain({"red", "red"}, 200.0f);
        }
        Step(0.0);
        // Half-way between 264 and 368 is 316, which is 52 from each. The large radius of 60 lets
        // one disc reach both.
        const float middle = (near->GetHeadPiece()->GetPos().x + far->GetTailPiece()->GetPos().x) / 2.0f;
        m_scene->TakeOwnershipOfProjectile(*new Shot("blue", Vector2(middle, 60), Vector2(0, -800), 60.0f));
        Step();
        // The near train starts with three pieces and the far one with two, pushers included.
        // Whichever is earlier in the list gains the shot.
        EXPECT_EQ(near->GetPieces().size(), isNearFirst ? 4u : 3u);
        EXPECT_EQ(far->GetPieces().size(), isNearFirst ? 2u : 3u);
    }
}

TEST_F(SceneWithTrainsTest, AReplacerStrikingAPusherRecoloursTheBallAheadOfItInEveryTrain)
{
    Train& struck = AddTrain({"red", "blue"}, 200.0f);
    Train& other = AddTrain({"red", "blue"}, 500.0f);
    // Settles the pieces so that the pusher's position can be read and aimed at.
    Step(0.0);
    const Vector2 pusher = struck.GetTailPiece()->GetPos();
    m_scene->TakeOwnershipOfProjectile(*new ReplacerShot("blue", pusher + Vector2(0, 30), Vector2(0, -800)));
    Take();
    Step();
    EXPECT_TRUE(m_scene->GetProjectiles().empty());
    // The ball ahead of the struck pusher is red, so red is the colour replaced, in the other
    // train as well.
    EXPECT_EQ(BallNames(struck), (std::vector<std::string>{"blue", "blue"}));
    EXPECT_EQ(BallNames(other), (std::vector<std::string>{"blue", "blue"}));
    const Journal sounds = Take();
    // The sound is played once for the shot, not once per ball or per train.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sound CollapseColorReplacer"), 1);
}

TEST_F(SceneWithTrainsTest, TheTrainBehindAbsorbsTheTrainAheadWhicheverComesFirstInTheList)
{
    for (bool isRearFirst : {true, false}) {
        SCOPED_TRACE(isRearFirst);
        Remake(TrackTestSupport::Chain({800.0f}));
        // The rear head at 164 touches the front pusher at 196.
        if (isRearFirst) {
            AddTrain({"red", "blue"}, 100.0f);
            AddTrain({"blue", "red"}, 196.0f);
        } else {
            AddTrain({"blue", "red"}, 196.0f);
            AddTrain({"red", "blue"}, 100.0f);
        }
        // The rear head and the front pusher are 32 apart, which is touching, so even a step of no
        // length joins them.
        Step(0.0);
        ASSERT_EQ(m_scene->GetTrains().size(), 1u);
        const Train& merged = *m_scene->GetTrains()[0];
        // The rear train's balls stay at the tail end and the front train's follow; the front
        // pusher is gone.
        EXPECT_EQ(BallNames(merged), (std::vector<std::string>{"red", "blue", "blue", "red"}));
        // The tail is the rear train's pusher, still at 100, so the trains were joined without
        // being moved.
        EXPECT_NEAR(merged.GetTailPiece()->GetPos().x, 100.0f, 1e-3f);
        // Being absorbed is not being destroyed: neither hook runs.
        EXPECT_TRUE(m_scene->m_journal.empty());
    }
}

TEST_F(SceneWithTrainsTest, AnEmptiedTrainReportsItsEndThenItsPusherDiesAsASceneObject)
{
    AddTrain({}, 300.0f);
    Recorder destroyed("TrainDestroyed");
    // Keeps the "last train" report out of the journal.
    m_scene->m_areMoreSpawning = true;
    // The report comes after the event.
    int eventsAtReport = -1;
    m_scene->m_onTrainDestroyed = [&] { eventsAtReport = static_cast<int>(destroyed.m_bags.size()); };
    Take();
    Step();
    EXPECT_TRUE(m_scene->GetTrains().empty());
    EXPECT_EQ(eventsAtReport, 1);
    EXPECT_EQ(m_scene->m_journal, (std::vector<std::string>{"train destroyed"}));
    const Journal sounds = Take();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sound CollapseScarab"), 1);
    // The hovering pusher is done at once and leaves with the next step.
    EXPECT_EQ(m_scene->GetGameObjectCount(), 0u);
    Step();
    // The dying pusher enters the list of objects one step after its train ended, and is removed
    // by the step after that.
    EXPECT_EQ(m_scene->GetGameObjectCount(), 1u);
    Step();
    EXPECT_EQ(m_scene->GetGameObjectCount(), 0u);
}

TEST_F(SceneWithTrainsTest, DestroyTrainsEmptiesEveryTrainAtTheNextStep)
{
    AddTrain({"red", "blue"}, 100.0f);
    AddTrain({"blue", "red"}, 500.0f);
    Recorder destroyed("TrainDestroyed");
    // The command only leaves a request: all four balls are still there until the scene steps.
    theCommandSystem->ExecuteCommandString("DestroyTrains");
    EXPECT_EQ(m_scene->GetTotalTrainBallCount(), 4);
    Step();
    EXPECT_TRUE(m_scene->GetTrains().empty());
    EXPECT_EQ(destroyed.m_bags.size(), 2u);
    // The request is spent.
    AddTrain({"red"}, 100.0f);
    Step();
    // A train added afterwards survives its step, so the request was cleared when it was carried
    // out.
    EXPECT_EQ(m_scene->GetTotalTrainBallCount(), 1);
}

TEST_F(SceneWithTrainsTest, AMatchScoresItsBallsAndTheShotsInARowTimesChainDifficultyAndReflectors)
{
    Recorder scores("AddToLevelScore");
    // Four matching shots in a row come first, because the streak they build adds to the score of
    // the match below.
    for (int i = 0; i < 4; ++i)
        theEventSystem->Fire("OnShotMatch", nullptr);
    NamedParams params;
    // Set as an unsigned number, unlike the int counts beside it.
    params.SetParam("NumChainReactions", 1u);
    params.SetParam("NumPieces", 3);
    params.SetParam("Flavor", GamePieceFlavor::GetSpecificFlavor("red"));
    params.SetParam("Position", Vector2(300, 200));
    params.SetParam("NumReflectorsHit", 1);
    theEventSystem->Fire("OnChainReactionMatch", &params);
    ASSERT_EQ(scores.m_bags.size(), 1u);
    int score = 0;
    scores.m_bags[0].GetParam("Score", &score);
    // (300 + 2 x 100) x 1.5 on Medium, x 3 for the reflector.
    EXPECT_EQ(score, 2250);
    // The floating text joins the scene's objects with this step, not while the event is handled.
    Step();
    ASSERT_EQ(m_scene->GetGameObjectCount(), 1u);
    const auto* text = dynamic_cast<const FloatingGameText*>(&m_scene->GetGameObject(0));
    ASSERT_NE(text, nullptr);
    // The text starts 16 above the match: 200 less 16 is 184.
    EXPECT_EQ(text->GetStartPosition(), Vector2(300, 184));
}

// The EffectName of every "PlayEffect" a recorder heard.
std::vector<std::string> EffectNames(const Recorder& effects)
{
    std::vector<std::string> names;
    for (const NamedParams& bag : effects.m_bags) {
        // Declared inside the loop, so an effect without the parameter gives an empty name and not
        // the one before it.
        std::string name;
        bag.GetParam("EffectName", &name);
        names.push_back(name);
    }
    return names;
}

TEST_F(SceneWithTrainsTest, EachPowerupShotPlaysItsShootEffectAndJoinsTheScene)
{
    const GamePieceFlavor blue = GamePieceFlavor::GetSpecificFlavor("blue");
    const struct
    {
        // Each row makes its shot when its turn comes, so no shot exists before it is tried and
        // the test knows which one it has to delete.
        std::function<ShooterAmmo*()> make;
        const char* effect;
        bool isTinted;
    } cases[] = {
        {[&] { return new ColorCloudProjectile(blue, 50.0f, 0); }, "Color_Cloud_Shoot", true},
        {[&] { return new ColorReplacerProjectile(blue); }, "Color_Replacer_Shoot", true},
        {[] { return new FireballProjectile(50.0f, 1); }, "Fireball_shoot", false},
        {[] { return new LightningBoltProjectile(30.0f, 1); }, "Lightning_mainLevel02", false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.effect);
        ShooterAmmo* shot = test.make();
        // The reticle of the coloured shots takes their colour.
        NamedParams reticle;
        // The reticle keeps its colour under "Tint" at the top level, while the shoot effect below
        // has "tint" inside a nested set of variables.
        shot->GetCustomReticleEffectParams(reticle);
        Rgba tint;
        EXPECT_EQ(reticle.GetParam("Tint", &tint) == NamedParams::PARAM_FOUND, test.isTinted);
        if (test.isTinted) {
            EXPECT_EQ(tint, blue.GetTint());
        }

        Recorder effects("PlayEffect");
        // The shot enters the scene's list itself; nothing else hands it over.
        shot->ShootFrom(Vector2(120, 500), *m_scene);
        ASSERT_EQ(m_scene->GetProjectiles().size(), 1u);
        EXPECT_EQ(m_scene->GetProjectiles()[0], shot);
        EXPECT_EQ(shot->GetPosition(), Vector2(120, 500));
        ASSERT_EQ(EffectNames(effects), std::vector<std::string>{test.effect});
        NamedParams variables;
        // The two uncoloured shots must have no variables at all, not merely an empty tint.
        EXPECT_EQ(effects.m_bags[0].GetParam("EffectVariables", &variables) == NamedParams::PARAM_FOUND, test.isTinted);
        if (test.isTinted) {
            variables.GetParam("tint", &tint);
            EXPECT_EQ(tint, blue.GetTint());
        }
        // The list is emptied before the delete, so the scene is not left with a pointer to a dead
        // shot and the next row starts from zero.
        m_scene->GetProjectilesInFlight().clear();
        delete shot;
    }
}

TEST_F(SceneWithTrainsTest, AFireballBurnsTheBallsWithinItsRadiusWhereItStrikes)
{
    Train& train = AddTrain({"red", "blue", "red", "blue"}, 200.0f);
    // Balls stand at 232, 264, 296 and 328, at y 0.
    Step(0.0);
    Recorder hits("OnPowerupFireballHit");
    Recorder effects("PlayEffect");
    auto* fireball = new FireballProjectile(50.0f, 2);
    // The test supplies the velocity, since no shooter gives the shot one here.
    fireball->SetVelocity(Vector2(0, -800));
    fireball->ShootFrom(Vector2(264, 40), *m_scene);
    // Drops the sounds of the shooting, so just those of the impact are counted.
    Take();
    Step();
    EXPECT_TRUE(m_scene->GetProjectiles().empty());
    ASSERT_EQ(hits.m_bags.size(), 1u);
    float radius = 0.0f;
    int level = -1;
    Vector2 origin;
    hits.m_bags[0].GetParam("Radius", &radius);
    hits.m_bags[0].GetParam("Level", &level);
    hits.m_bags[0].GetParam("Origin", &origin);
    EXPECT_EQ(radius, 50.0f);
    EXPECT_EQ(level, 2);
    EXPECT_NEAR(origin.x, 264.0f, 1e-3f);
    // The struck ball and its neighbours; the fourth lies beyond the radius.
    EXPECT_EQ(BallNames(train), std::vector<std::string>{"blue"});
    const std::vector<std::string> names = EffectNames(effects);
    // The effect's number is one above the level passed: level 2 plays "Level03". Other effects
    // may be played as well, so the name is searched for.
    EXPECT_NE(std::find(names.begin(), names.end(), "Fireball_explodeLevel03"), names.end());
    const Journal sounds = Take();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sound CollapseFireball"), 1);
}

TEST_F(SceneWithTrainsTest, AColourCloudRecoloursTheBallsWithinItsRadiusWhereItStrikes)
{
    Train& train = AddTrain({"red", "red", "red", "red"}, 200.0f);
    Step(0.0);
    // Made before the shot is fired, so the shoot effect is recorded first and the explosion is at
    // index 1.
    Recorder effects("PlayEffect");
    const GamePieceFlavor blue = GamePieceFlavor::GetSpecificFlavor("blue");
    auto* cloud = new ColorCloudProjectile(blue, 50.0f, 0);
    cloud->SetVelocity(Vector2(0, -800));
    cloud->ShootFrom(Vector2(264, 40), *m_scene);
    Take();
    Step();
    EXPECT_TRUE(m_scene->GetProjectiles().empty());
    // The same reach as the fireball's: the balls at 232, 264 and 296 change and the one at 328
    // does not. The three blues are still there after this step.
    EXPECT_EQ(BallNames(train), (std::vector<std::string>{"blue", "blue", "blue", "red"}));
    ASSERT_EQ(EffectNames(effects), (std::vector<std::string>{"Color_Cloud_Shoot", "Color_Cloud_Explode"}));
    NamedParams variables;
    Rgba tint;
    effects.m_bags[1].GetParam("EffectVariables", &variables);
    EXPECT_EQ(variables.GetParam("tint", &tint), NamedParams::PARAM_FOUND);
    EXPECT_EQ(tint, blue.GetTint());
    const Journal sounds = Take();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sound CollapseColorCloud"), 1);
}

// The shooter stands at x 400.
TEST_F(SceneWithTrainsTest, ABoltDestroysTheBallsInItsColumnAndCountsAsAMissOnlyWhenItStrikesNothing)
{
    // The balls stand at 368, 400 and 432, with the blue one directly above the shooter.
    Train& train = AddTrain({"red", "blue", "red"}, 336.0f);
    Step(0.0);
    Recorder misses("OnShotAccuracyMiss");
    const Vector2 shooter = m_scene->GetShooter().GetPosition();
    ASSERT_EQ(shooter.x, 400.0f);
    (new LightningBoltProjectile(30.0f, 0))->ShootFrom(shooter, *m_scene);
    // The bolt does its work inside ShootFrom, with no step needed.
    EXPECT_EQ(BallNames(train), (std::vector<std::string>{"red", "red"}));
    EXPECT_TRUE(misses.m_bags.empty());
    (new LightningBoltProjectile(30.0f, 0))->ShootFrom(shooter, *m_scene);
    // No step has run since the first bolt, so the gap at 400 is still open. The remaining balls
    // are 32 to either side of it, and the second bolt meets nothing.
    EXPECT_EQ(misses.m_bags.size(), 1u);
    // The bolts leave at the next step.
    Step();
    EXPECT_TRUE(m_scene->GetProjectiles().empty());
}

TEST_F(SceneWithTrainsTest, TheWholeSceneOperationsWorkOverTheTrainsInListOrder)
{
    // One, exactly as many as there are, and more than there are: 5 acts like 3.
    for (int numTrains : {1, 3, 5}) {
        SCOPED_TRACE(numTrains);
        Remake(TrackTestSupport::Chain({800.0f}));
        Train& first = AddTrain({"red", "blue"}, 100.0f);
        Train& second = AddTrain({"red", "blue"}, 300.0f);
        Train& third = AddTrain({"blue", "red"}, 500.0f);
        m_scene->DestroyAllPiecesMatching(GamePieceFlavor::GetSpecificFlavor("red"), numTrains);
        // The first train loses its red in all three passes; the others lose theirs only when the
        // number reaches them.
        EXPECT_EQ(BallNames(first), std::vector<std::string>{"blue"});
        EXPECT_EQ(BallNames(second).size(), numTrains >= 2 ? 1u : 2u);
        EXPECT_EQ(BallNames(third).size(), numTrains >= 3 ? 1u : 2u);
    }

    // Balls at 332, 364 and 532, 564; the box reaches from 350 to 540.
    Remake(TrackTestSupport::Chain({800.0f}));
    AddTrain({"red", "blue"}, 300.0f);
    AddTrain({"blue", "red"}, 500.0f);
    // The balls at 364 and 532 go. The column then takes the one at 332 and the small circle the
    // one at 564, so each ball is destroyed by exactly one call.
    EXPECT_EQ(m_scene->DestroyAllPiecesInRectWithEffect(Vector2(350, -50), Vector2(540, 50), "burst", false), 2);
    EXPECT_EQ(m_scene->DestroyAllPiecesInColumn(Vector2(332, 500), 10.0f), 1);
    EXPECT_EQ(m_scene->DestroyAllPiecesAroundPointRadius(Vector2(564, 0), 1.0f), 1);
    // Nothing has stepped, so the counts come straight from the operations and not from later
    // matches.
    EXPECT_EQ(m_scene->GetTotalTrainBallCount(), 0);
}

// Writes down the heartbeat's starts, stops and speeds.
class DangerSound : public SoundSystem2D
{
public:
    // Reports success, so the caller goes on as if the sound were playing.
    bool Play(const std::string& name) override
    {
        m_calls.push_back("play " + name);
        return true;
    }
    void Stop(const std::string& name) override { m_calls.push_back("stop " + name); }
    void SetSpeed(const std::string& name, float factor) override
    {
        // The stream prints a factor of 1.5 as "1.5", without trailing zeros.
        std::ostringstream text;
        text << "speed " << name << " " << factor;
        m_calls.push_back(text.str());
    }
    // Empties the list, so each check sees the calls made since the last one.
    std::vector<std::string> Take()
    {
        std::vector<std::string> calls;
        calls.swap(m_calls);
        return calls;
    }

private:
    std::vector<std::string> m_calls;
};

// Two paths: "A" then the dangerous "A2" to 400, and "B", dangerous too,
// each with a pyramid at its end. The danger length is 200, A2's and B's.
TEST_F(SceneWithTrainsTest, DangerWarnsOnceAtTheThreatenedEndAndAPullBackClearsIt)
{
    // Both files must be written before Remake, whose Load reads them.
    m_data.Write("maps/Test01/pathGamePlayData.txt", "Danger A2\nDanger B\n");
    m_data.Write("maps/Test01/Placeables.txt", "Placeable { name pyramid_tip trackSectionLink A2 }\n"
                                              "Placeable { name pyramid_tip trackSectionLink B }\n");
    Remake(TrackTestSupport::Verts({"0 0 0", "200 0 0", "400 0 0", "200 100 0", "400 100 0"}) +
           TrackTestSupport::Sections({{"A", "0 1"}, {"A2", "1 2"}, {"B", "3 4"}}));
    std::vector<const Pyramid*> pyramids;
    // After this step the pyramids can be found in the list of collideables. They come in the
    // order of the file, so index 0 belongs to A2.
    Step();
    for (const GameObjectCollideable* collideable : m_scene->GetCollideableList())
        if (const auto* pyramid = dynamic_cast<const Pyramid*>(collideable))
            pyramids.push_back(pyramid);
    ASSERT_EQ(pyramids.size(), 2u);
    const auto warnings = [&] { return std::vector<bool>{pyramids[0]->IsWarning(), pyramids[1]->IsWarning()}; };

    DangerSound sound;
    // The recording sound replaces the fixture's before any train enters the danger zone, so the
    // first "play" is caught.
    UITestSupport::HolderAccess<Subsystem<SoundSystem2D>, SoundSystem2D>::Install(theSoundSystem2D, &sound);
    Recorder occupied("OnDangerZoneOccupied");
    Recorder cleared("OnDangerZoneClear");
    Recorder music("PlayMusicTrack");
    // Balls at 108 to 300: the head 100 from the end, half the danger length.
    m_scene->GetMap().GetTrack().SetTrackSectionConstantSpeed("A2", 0.0f);
    // Seven balls from 76 on: the head is at 76 + 7 x 32 = 300. The colours alternate, so no three
    // of a kind meet and vanish.
    AddTrain({"red", "blue", "red", "blue", "red", "blue", "red"}, 76.0f);
    Step();
    Step();
    EXPECT_EQ(occupied.m_bags.size(), 1u);
    EXPECT_EQ(warnings(), (std::vector<bool>{true, false}));
    // The heartbeat starts once, and its speed is set again in each of the two steps. Half of the
    // danger length used up gives 1.5.
    EXPECT_EQ(sound.Take(), (std::vector<std::string>{"play WarningHeartbeat", "speed WarningHeartbeat 1.5",
                                                      "speed WarningHeartbeat 1.5"}));

    // The balls on the dangerous section go: the head falls back to 172.
    EXPECT_EQ(m_scene->DestroyAllPiecesAroundPointRadius(Vector2(252, 0), 60.0f), 4);
    Step();
    EXPECT_FALSE(m_scene->IsDangerZoneOccupied());
    EXPECT_EQ(cleared.m_bags.size(), 1u);
    EXPECT_EQ(warnings(), (std::vector<bool>{false, false}));
    const std::vector<std::string> calls = sound.Take();
    // Searched for among the calls, since others may surround it.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "stop WarningHeartbeat"), calls.end());
    // The danger music first, then the level's own music once the zone is clear.
    ASSERT_EQ(music.m_bags.size(), 2u);
    std::string track;
    music.m_bags[1].GetParam("TrackName", &track);
    EXPECT_EQ(track, m_scene->GetLevelMusic());
    Step();
    // A zone that stays clear is not reported a second time.
    EXPECT_EQ(cleared.m_bags.size(), 1u);

    // The scene goes while the recording sound is still installed. The fixture's sound is then put
    // back, because the recording one is a local and ends with this test.
    m_scene.reset();
    UITestSupport::HolderAccess<Subsystem<SoundSystem2D>, SoundSystem2D>::Install(theSoundSystem2D, &m_sound);
}

// The track starts at x 400, straight above the shooter; a train placed
// before its start has balls at negative distances along it. The line
// meets the ball nearest x 400 first: 2 along the track, or 16 before it.
TEST_F(SceneWithTrainsTest, TheAimLineIsHiddenWhenItFirstMeetsABallNotYetOnTheTrack)
{
    // From -30 the balls lie at 2 and 34 along the track; from -80 they lie at -48 and -16.
    const struct
    {
        float pusher;
        bool isShown;
    } cases[] = {{-30.0f, true}, {-80.0f, false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.pusher);
        Remake(TrackTestSupport::Verts({"400 0 0", "800 0 0"}) + TrackTestSupport::Sections({{"A", "0 1"}}));
        Train& train = AddTrain({"red", "blue"}, test.pusher);
        m_scene->GetShooter().LoadAmmo(*new Shot("blue", Vector2::ZERO, Vector2::ZERO));
        Step();
        // Piece 2 is the second ball, 64 ahead of the pusher. For -80 it stands at x 384, so balls
        // before the start continue the track's line backwards.
        ASSERT_NEAR(train.GetPieces()[2]->GetPos().x, 400.0f + test.pusher + 64.0f, 1e-3f);
        // The target hides behind a ball at a negative distance even though the line touches it; a
        // distance of 2 is already enough to show it.
        const Vector2 target = m_scene->GetTargetingIndicator()->GetFirstTargetPosition();
        EXPECT_EQ(target != Vector2(-1, -1), test.isShown) << target.x << " " << target.y;
    }
}
}
