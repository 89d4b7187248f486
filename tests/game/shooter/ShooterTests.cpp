/*
 * Drives a Shooter through loading, swapping, firing, reloading, replacing and destroying its
 * ammo, then through movement, the net and the speed modifier. Sounds, the listed events and the
 * calls on the ammo all land in one journal, so their order among each other is checked, and Take
 * drains it between steps. The queue is written as [primary, secondary], with ∅ for a fired
 * primary whose reload is still running; Update runs that wait out. Loaded ammo belongs to the
 * shooter, fired ammo to the test.
 */
#include "animation/EffectEmitter.h"
#include "game/shooter/Shooter.h"
#include "tests/game/shooter/ShooterStoreTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace ShooterTestSupport;

namespace
{
// Just these events are journaled; a test that needs to see another one has to add it here.
const char* const SHOOTER_EVENTS[] = {"OnPrimaryAmmoReplaced", "OnShot", "HighlightPotentialMatches"};

// A shooter of one 40 x 30 layer, with red and blue balls to load.
class ShooterTest : public ShooterStoreFixture
{
protected:
    // The cursor is hidden because the shooter does not move while it shows. The event journal is
    // made last, so events fired during set-up stay out of it.
    void SetUp() override
    {
        ShooterStoreFixture::SetUp();
        m_cursor.ShowCursor(false);
        WriteTexture("anims/below0001", 40, 30);
        theAnimSystem->AddAnimSequence(MakeInfo("Below", {{"anims/below", false}}));
        m_data.Write("GamePieceFlavors.txt", "AvailableFlavors { red blue }\nSet \"normal\" { DisplayName n "
                                             "Description d Cost 0 PointsRequired 0\n"
                                             "  Flavor red { Tint 255 0 0 255 BallRollAnim Below }\n"
                                             "  Flavor blue { Tint 0 0 255 255 BallRollAnim Below } }\n");
        GamePieceFlavor::LoadFlavors("GamePieceFlavors.txt");
        m_data.Write("effects/Powerup_Net.effect", "Version 2\nEffectDefinition\n{\n}\n");
        theEffectSystem->ThreadedLoadAfterStartup();
        Load(ShooterBlock("normal"));
        ChangeShooter("normal");
        m_shooter = std::make_unique<Shooter>();
        m_events = std::make_unique<EventJournal>(m_journal, std::vector<std::string>(std::begin(SHOOTER_EVENTS),
                                                                                      std::end(SHOOTER_EVENTS)));
    }

    // Balls write a "deleted" line as they die. The journal they refer to is a member of the base
    // fixture, so it still exists when the shooter and the fired shots go.
    void TearDown() override
    {
        m_events.reset();
        m_shooter.reset();
        m_fired.clear();
        ShooterStoreFixture::TearDown();
    }

    // The new ball has no owner until it is handed to LoadAmmo or ReplacePrimaryAmmo, so the
    // result must go straight to one of them. Only the flavour varies; the tint stays red.
    JournalAmmo& Make(const std::string& name, const std::string& flavor = "red")
    {
        return *new JournalAmmo(name, m_journal, GamePieceFlavor::GetSpecificFlavor(flavor));
    }

    // Fires the primary; the test stands in for the scene and owns the shot.
    void Shoot()
    {
        ShooterAmmo* primary = m_shooter->GetPrimaryAmmo();
        alignas(16) static char sceneStandIn[16];
        m_shooter->ShootAmmo(*reinterpret_cast<Scene*>(sceneStandIn));
        // Shoot is also called during a reload, when nothing leaves the shooter. The test takes
        // the ball only once the shooter has let go of it; otherwise both would delete it.
        if (primary && !m_shooter->GetPrimaryAmmo())
            m_fired.emplace_back(primary);
    }

    static void FireBool(const std::string& event, const std::string& name, bool value)
    {
        NamedParams params;
        params.SetParam(name, value);
        theEventSystem->Fire(event, &params);
    }

    std::unique_ptr<Shooter> m_shooter;
    std::unique_ptr<EventJournal> m_events;
    std::vector<std::unique_ptr<ShooterAmmo>> m_fired;
};

TEST_F(ShooterTest, LoadingSwappingAndShootingFollowTheStateTable)
{
    EXPECT_EQ(m_shooter->GetPosition(), Vector2(400, 540));
    m_shooter->LoadAmmo(Make("A"));
    EXPECT_EQ(Take(), (Journal{"event OnPrimaryAmmoReplaced red", "A primary", "sound ShooterReload"}));
    EXPECT_TRUE(m_shooter->IsReadyToLoad());
    m_shooter->LoadAmmo(Make("B", "blue"));
    EXPECT_EQ(Take(), (Journal{"B secondary", "sound ShooterReload"}));
    EXPECT_FALSE(m_shooter->IsReadyToLoad());

    m_shooter->SwapAmmo();
    // The old primary steps down first; then the new one is announced, and only after that told
    // that it is primary.
    EXPECT_EQ(Take(), (Journal{"sound ShooterSwap", "A secondary", "event OnPrimaryAmmoReplaced blue", "B primary"}));

    m_shooter->MoveDelta(-100);
    Shoot();
    EXPECT_EQ(Take(), (Journal{"B shot from (300,540) at (0,-800)", "sound LaunchB", "event OnShot"}));
    EXPECT_EQ(m_shooter->GetPrimaryAmmo(), nullptr);
    EXPECT_NE(m_shooter->GetSecondaryAmmo(), nullptr);
    // The queue is now [∅, A]. The fired entry still takes up a place, so there is no room for a
    // third ball although the primary is null.
    EXPECT_FALSE(m_shooter->IsReadyToLoad());

    // The reload: no shot, no swap, no highlight and no sound.
    Shoot();
    m_shooter->SwapAmmo();
    theEventSystem->Fire("BeginHighlightOfPotentialMatches", nullptr);
    EXPECT_EQ(Take(), Journal{});

    // Two steps of 0.25 make up the reload of 0.5. A is updated while it waits, and in the second
    // step it moves up before its own update.
    m_shooter->Update(0.25);
    EXPECT_EQ(Take(), Journal{"A update"});
    m_shooter->Update(0.25);
    EXPECT_EQ(Take(), (Journal{"event OnPrimaryAmmoReplaced red", "A primary", "A update"}));
    theEventSystem->Fire("BeginHighlightOfPotentialMatches", nullptr);
    EXPECT_EQ(Take(), Journal{"event HighlightPotentialMatches red"});

    // One ammo: no swap.
    m_shooter->SwapAmmo();
    EXPECT_EQ(Take(), Journal{});
    m_shooter.reset();
    // B is not listed: it was fired, so m_fired holds it until TearDown.
    EXPECT_EQ(Take(), Journal{"A deleted"});
}

TEST_F(ShooterTest, TheReloadEndsWhenTheDelayCopiedAtConstructionHasRunOut)
{
    struct Case
    {
        float delay;
        double step;
        int updatesToReload;
    };
    // Steps of 0.2 reach 0.2, 0.4 and then 0.6, so the delay of 0.5 ends on the third update. The
    // other two cases run out exactly on their second.
    const Case cases[] = {{0.5f, 0.25, 2}, {0.5f, 0.2, 3}, {1.0f, 0.5, 2}};
    for (const Case& c : cases) {
        SetGameVar("ShooterSecondsBeforeNextShot", c.delay);
        m_shooter = std::make_unique<Shooter>();
        // Put back before the shot. If the shooter read the variable later than its construction,
        // the last case would see 0.5 instead of 1.0 and end after one update.
        SetGameVar("ShooterSecondsBeforeNextShot", 0.5f);
        m_shooter->LoadAmmo(Make("A"));
        m_shooter->LoadAmmo(Make("B"));
        Shoot();
        int updates = 0;
        // The limit of 10 turns a reload that never ends into a failed count instead of an endless
        // loop.
        while (!m_shooter->GetPrimaryAmmo() && updates < 10) {
            m_shooter->Update(c.step);
            ++updates;
        }
        EXPECT_EQ(updates, c.updatesToReload) << c.delay << " " << c.step;
        Take();
    }
}

TEST_F(ShooterTest, AShotFromOneAmmoLeavesAnEmptyEntryThatANewLoadQueuesBehind)
{
    m_shooter->LoadAmmo(Make("A"));
    Shoot();
    // [∅] has one entry, so there is room for one more. The new ball goes behind the fired one and
    // becomes the secondary, even though there is no primary.
    EXPECT_TRUE(m_shooter->IsReadyToLoad());
    Take();
    m_shooter->LoadAmmo(Make("B", "blue"));
    EXPECT_EQ(Take(), (Journal{"B secondary", "sound ShooterReload"}));
    // One step covers the whole wait, and B is promoted and updated within the same call.
    m_shooter->Update(0.5);
    EXPECT_EQ(Take(), (Journal{"event OnPrimaryAmmoReplaced blue", "B primary", "B update"}));

    // [∅] runs out to [ ] without a word; the next load is the primary.
    Shoot();
    Take();
    m_shooter->Update(0.5);
    EXPECT_EQ(Take(), Journal{});
    EXPECT_EQ(m_shooter->GetPrimaryAmmo(), nullptr);
    m_shooter->LoadAmmo(Make("C"));
    EXPECT_EQ(Take(), (Journal{"event OnPrimaryAmmoReplaced red", "C primary", "sound ShooterReload"}));
}

TEST_F(ShooterTest, ReplacingThePrimaryAnnouncesItExceptOnAnEmptyShooter)
{
    // On an empty shooter the ball is put in place without an event, an OnMoveToPrimary call or a
    // sound.
    m_shooter->ReplacePrimaryAmmo(Make("A"));
    EXPECT_EQ(Take(), Journal{});
    EXPECT_NE(m_shooter->GetPrimaryAmmo(), nullptr);

    m_shooter->LoadAmmo(Make("B", "blue"));
    Take();
    m_shooter->ReplacePrimaryAmmo(Make("C", "blue"));
    // The old ball is deleted before the new one is announced, and unlike a load this plays no
    // reload sound.
    EXPECT_EQ(Take(), (Journal{"A deleted", "event OnPrimaryAmmoReplaced blue", "C primary"}));

    // During the reload the new primary can be fired at once.
    Shoot();
    Take();
    // Turns [∅, B] into [D, B] and so ends the wait, which is why the next Shoot works without an
    // Update.
    m_shooter->ReplacePrimaryAmmo(Make("D"));
    EXPECT_EQ(Take(), (Journal{"event OnPrimaryAmmoReplaced red", "D primary"}));
    Shoot();
    EXPECT_EQ(Take(), (Journal{"D shot from (400,540) at (0,-800)", "sound LaunchD", "event OnShot"}));
}

TEST_F(ShooterTest, DestroyingAnnouncesWhatIsThenThePrimary)
{
    // The first two calls find an empty shooter, and the third finds [A] without a secondary. All
    // three must do nothing; A turning up again below shows that it survived.
    m_shooter->DestroyPrimaryAmmo();
    m_shooter->DestroySecondaryAmmo();
    m_shooter->LoadAmmo(Make("A"));
    m_shooter->DestroySecondaryAmmo();
    m_shooter->LoadAmmo(Make("B", "blue"));
    Take();

    // The unchanged primary is announced again.
    m_shooter->DestroySecondaryAmmo();
    EXPECT_EQ(Take(), (Journal{"B deleted", "event OnPrimaryAmmoReplaced red", "A primary"}));
    m_shooter->DestroyPrimaryAmmo();
    // With nothing left to be primary, no event follows the deletion.
    EXPECT_EQ(Take(), Journal{"A deleted"});
    EXPECT_TRUE(m_shooter->IsReadyToLoad());

    // During the reload the secondary moves up at once.
    m_shooter->LoadAmmo(Make("C"));
    m_shooter->LoadAmmo(Make("D", "blue"));
    Shoot();
    Take();
    m_shooter->DestroyPrimaryAmmo();
    EXPECT_EQ(Take(), (Journal{"event OnPrimaryAmmoReplaced blue", "D primary"}));
    // A reload still running would announce D a second time here; the lone update shows that
    // destroying the empty entry ended it.
    m_shooter->Update(0.5);
    EXPECT_EQ(Take(), Journal{"D update"});

    // [P, S] loses its primary; [∅, S] its secondary, with no primary to announce.
    m_shooter->LoadAmmo(Make("E"));
    Take();
    m_shooter->DestroyPrimaryAmmo();
    EXPECT_EQ(Take(), (Journal{"D deleted", "event OnPrimaryAmmoReplaced red", "E primary"}));
    m_shooter->LoadAmmo(Make("F"));
    Shoot();
    Take();
    m_shooter->DestroySecondaryAmmo();
    EXPECT_EQ(Take(), Journal{"F deleted"});
    // What remains is [∅], a single entry, so a ball can be loaded before the reload ends.
    EXPECT_TRUE(m_shooter->IsReadyToLoad());
    EXPECT_EQ(m_shooter->GetSecondaryAmmo(), nullptr);
}

TEST_F(ShooterTest, MovesKeepSixteenUnitsFromTheEdgesAndWaitWhileTheCursorShows)
{
    struct Case
    {
        float startX;
        int delta;
        float endX;
    };
    // With a region 800 wide the limits are 16 and 784: 780 + 10 = 790 is cut to 784, and 20 - 10
    // = 10 is raised to 16. The last case must end at 400, where the cursor check after the loop
    // expects the shooter.
    const Case cases[] = {{764, 10, 774}, {780, 10, 784}, {400, 1000, 784}, {20, -10, 16}, {400, -1000, 16},
                          {400, 0, 400}};
    for (const Case& c : cases) {
        // Moves are relative, so this first steps from the previous case's end to the new start,
        // for example by 6 from 774 to 780.
        m_shooter->MoveDelta(static_cast<int>(c.startX - m_shooter->GetPosition().x));
        m_shooter->MoveDelta(c.delta);
        EXPECT_EQ(m_shooter->GetPosition(), Vector2(c.endX, 540)) << c.startX << " " << c.delta;
        // The box follows: the layer is 40 x 30.
        EXPECT_EQ(m_shooter->GetBounds().mins, Vector2(c.endX - 20, 525)) << c.startX << " " << c.delta;
    }

    m_cursor.ShowCursor(true);
    m_shooter->MoveDelta(-100);
    EXPECT_EQ(m_shooter->GetPosition(), Vector2(400, 540));
}

TEST_F(ShooterTest, TheNetWidensTheBoxAtTheNextMoveAndStartsItsEffectOnce)
{
    const AABB2 narrow(380, 525, 420, 555);
    FireBool("SetShooterNetEffect", "Enabled", true);
    EXPECT_EQ(m_shooter->GetNetEffectEmitter().GetEffectCount(), 1u);
    EXPECT_EQ(m_shooter->GetBounds().mins, narrow.mins);
    // The event alone leaves the box as it was. A move by 0 changes no position but recalculates
    // the box, which grows by 800 on each side: 380 - 800 = -420 and 420 + 800 = 1220.
    m_shooter->MoveDelta(0);
    EXPECT_EQ(m_shooter->GetBounds().mins, Vector2(-420, 525));
    EXPECT_EQ(m_shooter->GetBounds().maxs, Vector2(1220, 555));

    // Enabling twice must neither start a second effect nor widen the box again, which would put
    // its left edge at -1220.
    FireBool("SetShooterNetEffect", "Enabled", true);
    m_shooter->CalcBounds();
    EXPECT_EQ(m_shooter->GetNetEffectEmitter().GetEffectCount(), 1u);
    EXPECT_EQ(m_shooter->GetBounds().mins, Vector2(-420, 525));

    // Without a bool "Enabled" the event is ignored.
    NamedParams asInt;
    // Were an int accepted as a bool, this 0 would switch the net off and the box would shrink at
    // the next CalcBounds.
    asInt.SetParam("Enabled", 0);
    theEventSystem->Fire("SetShooterNetEffect", &asInt);
    theEventSystem->Fire("SetShooterNetEffect", nullptr);
    m_shooter->CalcBounds();
    EXPECT_EQ(m_shooter->GetBounds().mins, Vector2(-420, 525));

    // Switching off waits for the next recalculation in the same way.
    FireBool("SetShooterNetEffect", "Enabled", false);
    EXPECT_EQ(m_shooter->GetBounds().mins, Vector2(-420, 525));
    m_shooter->CalcBounds();
    EXPECT_EQ(m_shooter->GetBounds().mins, narrow.mins);
    EXPECT_EQ(m_shooter->GetBounds().maxs, narrow.maxs);
}

TEST_F(ShooterTest, OnlyAFloatSpeedModifierChangesLaterShots)
{
    NamedParams asInt;
    asInt.SetParam("SpeedModifier", 3);
    NamedParams asFloat;
    asFloat.SetParam("SpeedModifier", 2.0f);
    NamedParams asDouble;
    asDouble.SetParam("SpeedModifier", 4.0);
    // The float has to come first: it sets the factor 2, and 800 * 2 = 1600. The rest must leave
    // that factor alone; an int 3 taken as valid would give 2400 and a double 4 would give 3200.
    const struct
    {
        NamedParams* params;
        const char* velocity;
    } cases[] = {{&asFloat, "(0,-1600)"}, {&asInt, "(0,-1600)"}, {&asDouble, "(0,-1600)"}, {nullptr, "(0,-1600)"}};
    for (const auto& c : cases) {
        theEventSystem->Fire("SetShooterSpeedModifier", c.params);
        // Each shot starts a reload, and replacing the primary ends it, so no Update is needed
        // between the cases.
        m_shooter->ReplacePrimaryAmmo(Make("A"));
        Take();
        Shoot();
        // The shot is journaled ahead of its sound and its event, so the first entry is the one
        // that carries the velocity.
        EXPECT_EQ(Take().front(), std::string("A shot from (400,540) at ") + c.velocity);
    }
}
// A speed-up at the float's top (a power-up's factor on the shot's speed)
// flies at the largest speed a float holds, not an infinite one.
TEST_F(ShooterTest, AShotSpedUpPastTheFloatsRangeFliesAtTheLargestSpeed)
{
    NamedParams params;
    // 800 times this factor no longer fits in a float. The result has to stop at the largest
    // float, about 3.40282e+38, and keep the minus sign of the upward shot.
    params.SetParam("SpeedModifier", std::numeric_limits<float>::max());
    theEventSystem->Fire("SetShooterSpeedModifier", &params);
    m_shooter->ReplacePrimaryAmmo(Make("A"));
    Take();
    Shoot();
    EXPECT_EQ(Take().front(), "A shot from (400,540) at (0,-3.40282e+38)");
}
}
