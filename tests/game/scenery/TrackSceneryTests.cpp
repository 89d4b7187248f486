/*
 * Runs mushrooms and pyramids on a small forked track and checks what they do to the switch, which
 * sounds and effects they start and what they draw. A mushroom growing on one leg locks the switch
 * to the other leg, while test trains hold or release the same switch. The fixture installs a
 * recording sound subsystem and logging sparks, so a test acts, advances frames with Step and
 * compares the result of Take. Take empties both logs, so a comparison covers only what happened
 * since they were last emptied.
 */
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "core/TimeSystem.h"
#include "game/scenery/Mushroom.h"
#include "game/scenery/Pyramid.h"
#include "game/tracks/TrackSwitch.h"
#include "sound/SoundSystem2D.h"
#include "tests/animation/EffectTestSupport.h"
#include "tests/game/scenery/PlaceableTestSupport.h"
#include "tests/game/tracks/MoverTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

using EffectTestSupport::g_sparkCalls;
using TrackTestSupport::Locker;
using TrackTestSupport::Sections;
using TrackTestSupport::Verts;

namespace
{
// A fork: the junction J splits into the legs L0 and L1, which run on into
// the end sections E0 and E1.
const std::string SCENERY_FORK = Verts({"0 0 0", "100 0 0", "200 50 0", "200 -50 0", "300 50 0", "300 -50 0"}) +
                         Sections({{"J", "0 1"}, {"L0", "1 2"}, {"L1", "1 3"}, {"E0", "2 4"}, {"E1", "3 5"}});

// Takes the place of theSoundSystem2D and keeps the names in the order they were played. Stop is
// not overridden, so the tests see sounds start but not end.
class RecordingSound : public SoundSystem2D
{
public:
    bool Play(const std::string& name) override
    {
        m_played.push_back(name);
        return true;
    }
    std::vector<std::string> m_played;
};

// Scenery that answers to the track: mushrooms on a fork's legs with fake
// trains as lockers, and pyramids over its ends. The effects are test
// sparks, the sounds are only noted.
class TrackSceneryTest : public PlaceableTestSupport::PlaceableTest
{
protected:
    void SetUp() override
    {
        PlaceableTest::SetUp();
        MoverTestSupport::SoundHolder::Install(theSoundSystem2D, &m_sound);
        // Each effect file holds one looping spark labelled with the bare name, so the effect
        // Mushroom_Spawn appears in the spark log as "Spawn create".
        for (const char* name : {"Spawn", "Break", "Occupied", "Warning"})
            m_data.Write(std::string("effects/Mushroom_") + name + ".effect",
                         std::string("Version 2\nEffectDefinition\n{\n    EffectComponent TestSpark \"") + name +
                             "\" { life 10 loop }\n}\n");
        // The files written above use the kind TestSpark, so it is registered before the effect
        // system loads.
        EffectDefinition::RegisterComponentKind("TestSpark", [](EffectDefinition& owner, ParseFile& file) {
            return new EffectTestSupport::TestSparkDefinition(owner, file);
        });
        theEffectSystem->ThreadedLoadAfterStartup();
        AddSprite("grow", 8, 8, 2, 8.0f);
        AddSprite("crumble", 8, 8, 2, 8.0f);
        WriteTexture("images/capFull", 16, 24);
        WriteTexture("images/capBroken", 16, 8);
        Build(SCENERY_FORK);
        // The handler captures this, so the connection is kept and cut in TearDown while the
        // fixture still exists.
        m_connection = theEventSystem->Register("OnBreakMushroom", [this](const NamedParams& params) {
            Mushroom* mushroom = nullptr;
            params.GetParam("Mushroom", &mushroom);
            m_broken.push_back(mushroom);
        });
        // Cleared last, so no test sees spark calls left over from the set-up.
        g_sparkCalls.clear();
    }

    void TearDown() override
    {
        m_connection.Disconnect();
        // The mushrooms were made on *m_track and can still be lockers of its switch. Left to the
        // fixture's destructor, they would outlive the base class's TearDown.
        m_mushrooms.clear();
        // The global holder must let go of m_sound before the fixture that owns it is destroyed.
        MoverTestSupport::SoundHolder::Install(theSoundSystem2D, nullptr);
        g_sparkCalls.clear();
        PlaceableTest::TearDown();
    }

    // Places a mushroom on the section named by link. The vector holds unique_ptrs, so the
    // returned reference stays valid when a later Make enlarges it.
    Mushroom& Make(const std::string& link, const std::string& growing = "grow")
    {
        Placeable::Data data;
        data.m_position = Vector2(150, 20);
        data.m_trackSectionLink = link;
        Mushroom::MushroomData mushroom;
        mushroom.m_fullMushroomTexture = "images/capFull";
        mushroom.m_brokenMushroomTexture = "images/capBroken";
        mushroom.m_growingAnimation = growing;
        mushroom.m_breakingAnimation = "crumble";
        m_mushrooms.push_back(std::make_unique<Mushroom>(data, mushroom, std::vector<GameObjectCollideable::Disc>(),
                                                         *m_track, ""));
        return *m_mushrooms.back();
    }

    // One frame: the animations' clock, then the mushroom.
    static void Step(Mushroom& mushroom, double seconds = 0.125)
    {
        // The order matters: the animation system is given no time of its own, so the clock moves
        // first, and the mushroom comes last so that it can see in this same frame that its
        // animation has ended.
        theTimeSystem->GetApplicationClock()->AdvanceTime(seconds);
        theAnimSystem->Update();
        mushroom.Update(seconds);
    }

    // Grown until it stands.
    Mushroom& Standing(const std::string& link = "L0")
    {
        Mushroom& mushroom = Make(link);
        mushroom.Grow();
        // Four steps of 0.125 are half a second; the growing animation is already over after
        // three.
        for (int i = 0; i < 4; ++i)
            Step(mushroom);
        EXPECT_EQ(mushroom.GetState(), Mushroom::Blocker);
        // Drops the sound and the Spawn effect of the growth, so the caller starts with empty
        // logs.
        Take();
        return mushroom;
    }

    // The sounds played and the effects started or stopped since last asked.
    std::vector<std::string> Take()
    {
        // Sounds are listed before effects whatever order they really came in, so an expected list
        // shows the order within each kind but not between the two.
        std::vector<std::string> taken;
        for (const std::string& sound : m_sound.m_played)
            taken.push_back("sound " + sound);
        // Only starts and stops are kept. Other calls, such as "Warning draw", are dropped here
        // and must be read from g_sparkCalls directly.
        for (const std::string& call : g_sparkCalls)
            if (call.ends_with(" create") || call.ends_with(" stop looping"))
                taken.push_back(call);
        m_sound.m_played.clear();
        g_sparkCalls.clear();
        return taken;
    }

    // The map has a single fork, so the switch reached through L0 is also the one that mushrooms
    // on L1 lock.
    TrackSwitch& Switch() { return *Section("L0").GetTrackSwitch(); }

    // The mushroom never looks at the shot.
    static const ShooterAmmo& AnyShot()
    {
        alignas(std::max_align_t) static const unsigned char shot[64] = {};
        return *reinterpret_cast<const ShooterAmmo*>(shot);
    }

    RecordingSound m_sound;
    EventConnection m_connection;
    // Filled by OnBreakMushroom in the order of the events, so it also shows when a Break fired no
    // event.
    std::vector<Mushroom*> m_broken;
    std::vector<std::unique_ptr<Mushroom>> m_mushrooms;
};
}

// The mushroom goes on L1 so that the gate is seen to move: making it turns the gate to leg 1
// without a lock, and Grow locks it on leg 0. One step leaves the animation running, and after
// three the mushroom stands.
TEST_F(TrackSceneryTest, GrowingLocksTheOtherLegAndTheMushroomStandsWhenItsAnimationEnds)
{
    Mushroom& mushroom = Make("L1");
    // Prepared: the gate on the mushroom's own leg, which is also the ideal one.
    EXPECT_EQ(Switch().GetCurrentLeg(), 1);
    EXPECT_EQ(Switch().GetIdealLeg(), 1);
    EXPECT_FALSE(Switch().IsLocked());
    EXPECT_TRUE(mushroom.CanRegrow());
    // Before it grows, the mushroom draws no quads at all.
    EXPECT_TRUE(Drawn([&] { mushroom.Draw(); }).empty());

    mushroom.Grow();
    EXPECT_EQ(Take(), (std::vector<std::string>{"sound OnslaughtJarForm", "Spawn create"}));
    EXPECT_EQ(mushroom.GetState(), Mushroom::Growing);
    EXPECT_EQ(Switch().GetLockers(), (std::vector<const TrackSwitchLocker*>{&mushroom}));
    EXPECT_EQ(Switch().GetCurrentLeg(), 0);
    EXPECT_FALSE(mushroom.CanRegrow());
    // Not standing yet: shots pass.
    EXPECT_FALSE(mushroom.ShouldBlockTargetingIndicator());
    EXPECT_FALSE(mushroom.OnLightningBoltColumnCollide());

    Step(mushroom);
    EXPECT_EQ(mushroom.GetState(), Mushroom::Growing);
    Step(mushroom);
    Step(mushroom);
    EXPECT_EQ(mushroom.GetState(), Mushroom::Blocker);
    EXPECT_TRUE(mushroom.ShouldBlockTargetingIndicator());
    // The full texture at its own size.
    const std::vector<PlaceableTestSupport::DrawnQuad> quads = Drawn([&] { mushroom.Draw(); });
    ASSERT_EQ(quads.size(), 1u);
    // Corners 0 and 2 are diagonally opposite, so their distance in x and y is the quad's size, 16
    // by 24 as in capFull. The absolute value makes the check independent of the winding.
    EXPECT_NEAR(std::abs(quads[0].corners[2].x - quads[0].corners[0].x), 16.0f, 1e-3f);
    EXPECT_NEAR(std::abs(quads[0].corners[2].y - quads[0].corners[0].y), 24.0f, 1e-3f);
}

// The mushroom on L0 holds the gate on L1, so a train for L1 can share the lock. Two steps follow
// each change because an effect started or stopped on every frame would then be logged twice.
TEST_F(TrackSceneryTest, ASecondHolderShowsTheOccupiedEffectOnceUntilItLeaves)
{
    Mushroom& mushroom = Standing();
    Locker train;
    ASSERT_TRUE(Switch().SwitchLockerTryToAcquireLock(train, Section("L1")));
    Step(mushroom);
    Step(mushroom);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Occupied create"}));
    Switch().SwitchLockerLeaveUnlock(train, Section("L1"));
    Step(mushroom);
    Step(mushroom);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Occupied stop looping"}));
}

// Breaking gives up the mushroom's lock at once, but the train's lock keeps the gate on leg 1. The
// mushroom cannot regrow until the train has left, even when its breaking animation is over.
TEST_F(TrackSceneryTest, BreakingUnderATrainTurnsTheGateToTheMushroomsLegOnceTheTrainLeaves)
{
    Mushroom& mushroom = Standing();
    Locker train;
    ASSERT_TRUE(Switch().SwitchLockerTryToAcquireLock(train, Section("L1")));
    Step(mushroom);
    Take();

    EXPECT_TRUE(mushroom.OnShooterProjectileStartCollision(AnyShot()));
    EXPECT_EQ(Take(), (std::vector<std::string>{"sound OnslaughtJarBreak", "Occupied stop looping", "Break create"}));
    EXPECT_EQ(m_broken, (std::vector<Mushroom*>{&mushroom}));
    EXPECT_EQ(mushroom.GetState(), Mushroom::Breaking);
    EXPECT_FALSE(mushroom.ShouldBlockTargetingIndicator());
    // A mushroom that is already breaking no longer answers to a further hit.
    EXPECT_FALSE(mushroom.OnFireballBlastRadiusCollide());
    EXPECT_EQ(Switch().GetLockers(), (std::vector<const TrackSwitchLocker*>{&train}));
    EXPECT_EQ(Switch().GetCurrentLeg(), 1);

    for (int i = 0; i < 3; ++i)
        Step(mushroom);
    EXPECT_EQ(mushroom.GetState(), Mushroom::Broken);
    EXPECT_FALSE(mushroom.CanRegrow());
    const std::vector<PlaceableTestSupport::DrawnQuad> quads = Drawn([&] { mushroom.Draw(); });
    ASSERT_EQ(quads.size(), 1u);
    // The height is now 8, that of capBroken, where the full texture had 24.
    EXPECT_NEAR(std::abs(quads[0].corners[2].y - quads[0].corners[0].y), 8.0f, 1e-3f);

    Switch().SwitchLockerLeaveUnlock(train, Section("L1"));
    // No Step runs after the unlock, so the gate has to turn to leg 0 within that call and not in
    // the mushroom's next update.
    EXPECT_EQ(Switch().GetCurrentLeg(), 0);
    EXPECT_TRUE(mushroom.CanRegrow());
    mushroom.Grow();
    EXPECT_EQ(mushroom.GetState(), Mushroom::Growing);
}

// Grow on a standing mushroom and Break on a growing one leave the state alone but still play
// sound and effect. OnBreakMushroom is tied to the real change of state, so m_broken stays empty.
TEST_F(TrackSceneryTest, GrowAndBreakPlayTheirEffectsWhateverTheState)
{
    Mushroom& mushroom = Standing();
    mushroom.Grow();
    EXPECT_EQ(mushroom.GetState(), Mushroom::Blocker);
    EXPECT_EQ(Take(), (std::vector<std::string>{"sound OnslaughtJarForm", "Spawn create"}));

    Mushroom& young = Make("L0");
    young.Grow();
    Take();
    young.Break();
    EXPECT_EQ(young.GetState(), Mushroom::Growing);
    EXPECT_EQ(Take(), (std::vector<std::string>{"sound OnslaughtJarBreak", "Break create"}));
    EXPECT_TRUE(m_broken.empty());
}

// The train holds the switch on L0, so the mushroom's lock towards L1 is refused. It grows and
// stands all the same, without becoming a locker, and breaking it later still fires the event.
TEST_F(TrackSceneryTest, ARefusedLockStandsWithoutHoldingTheSwitch)
{
    Mushroom& mushroom = Make("L0");
    Locker train;
    ASSERT_TRUE(Switch().SwitchLockerTryToAcquireLock(train, Section("L0")));
    mushroom.Grow();
    for (int i = 0; i < 3; ++i)
        Step(mushroom);
    EXPECT_EQ(mushroom.GetState(), Mushroom::Blocker);
    EXPECT_EQ(Switch().GetLockers(), (std::vector<const TrackSwitchLocker*>{&train}));
    EXPECT_EQ(Switch().GetCurrentLeg(), 0);

    // Broken after the train has gone, it leaves the gate on its own leg.
    Switch().SwitchLockerLeaveUnlock(train, Section("L0"));
    mushroom.Break();
    EXPECT_EQ(mushroom.GetState(), Mushroom::Breaking);
    EXPECT_EQ(m_broken, (std::vector<Mushroom*>{&mushroom}));
    EXPECT_EQ(Switch().GetCurrentLeg(), 0);
    EXPECT_EQ(Switch().GetIdealLeg(), 0);
}

TEST_F(TrackSceneryTest, WithoutASwitchOrAnAnimationTheMushroomDoesNoHarm)
{
    // A link to no section, or to the junction, which is no leg.
    for (const char* link : {"Nowhere", "J"}) {
        Mushroom& inert = Make(link);
        EXPECT_TRUE(inert.IsInert()) << link;
        EXPECT_FALSE(inert.CanRegrow()) << link;
        // Grow on an inert mushroom still plays the sound and the Spawn effect, though the state
        // remains Spore.
        inert.Grow();
        Step(inert);
        EXPECT_EQ(inert.GetState(), Mushroom::Spore) << link;
        EXPECT_FALSE(inert.OnShooterProjectileStartCollision(AnyShot())) << link;
        EXPECT_EQ(Take(), (std::vector<std::string>{"sound OnslaughtJarForm", "Spawn create"})) << link;
    }

    // A missing animation is over at once.
    Mushroom& sudden = Make("L1", "NoSuchAnimation");
    sudden.Grow();
    // A single step is enough here, whereas a mushroom with the normal animation is still growing
    // after one.
    Step(sudden);
    EXPECT_EQ(sudden.GetState(), Mushroom::Blocker);
}

// The links L1 and l1 must both match, since names are compared without regard to case, and an
// empty link leads to no section.
TEST_F(TrackSceneryTest, OnlyPyramidsLinkedToTheEndangeredSectionShowTheirWarning)
{
    AddSprite("pyramid", 32, 32);
    std::vector<std::unique_ptr<Pyramid>> pyramids;
    for (const char* link : {"L0", "l1", "L1", ""}) {
        Placeable::Data data = WithAnim("pyramid");
        data.m_trackSectionLink = link;
        pyramids.push_back(std::make_unique<Pyramid>(data, std::vector<GameObjectCollideable::Disc>(), *m_track,
                                                     "Mushroom_Warning"));
    }
    EXPECT_EQ(pyramids[1]->GetLinkedSection(), &Section("L1"));
    EXPECT_EQ(pyramids[3]->GetLinkedSection(), nullptr);
    // Removes the calls logged while the pyramids were made, so that only those from the steps
    // below are compared.
    g_sparkCalls.clear();

    // The scene's step: every warning cleared, then set where a train heads.
    for (const std::unique_ptr<Pyramid>& pyramid : pyramids) {
        // The reset has to come before the detection, as it would otherwise wipe out the warning
        // just set.
        pyramid->ResetTrainsDetectedInDangerZone();
        if (pyramid->IsLinkedTo("L1"))
            pyramid->TrainDetectedInDangerZone();
    }
    std::vector<std::size_t> sprites;
    for (const std::unique_ptr<Pyramid>& pyramid : pyramids)
        sprites.push_back(Drawn([&] { pyramid->Draw(); }).size());
    // Every sprite drawn, the effect of the two linked ones only.
    EXPECT_EQ(sprites, (std::vector<std::size_t>{1, 1, 1, 1}));
    // The whole spark log is compared, so a draw by the pyramid on L0 or by the unlinked one would
    // fail the test.
    EXPECT_EQ(g_sparkCalls, (std::vector<std::string>{"Warning draw", "Warning draw"}));
}
