/*
 * Checks the behaviour that ShooterAmmo gives to derived ammo: leaving the field, aiming the
 * reticle, default answers and drawing. JournalAmmo supplies a concrete object, and the fixture's
 * journal and recorder collect the events fired and the quads drawn. Drawing is tried both
 * directly with DrawAt and through a RenderQueue, where the ammo's command is enqueued first, then
 * passes or groups are removed and what remains is rendered.
 */
#include "game/shooter/ShooterAmmo.h"
#include "game/tracks/RenderQueue.h"
#include "tests/game/shooter/ShooterTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ShooterTestSupport;

namespace
{
class ShooterAmmoTest : public ShooterFixture
{
protected:
    void SetUp() override
    {
        ShooterFixture::SetUp();
        // The 20 x 12 size fixes the quads expected below: half extents of 10 and 6 around the
        // position.
        WriteTexture("anims/shot0001", 20, 12);
        theAnimSystem->AddAnimSequence(MakeInfo("Shot", {{"anims/shot0001.tpl", false}}));
    }
};

TEST_F(ShooterAmmoTest, ASquareTouchingTheRegionStaysAndOneOutsideReportsTheMissOnEveryAnswer)
{
    EventJournal events(m_journal, {"OnShotMiss", "OnShotAccuracyMiss", "OnShotNoMatch"});
    JournalAmmo ammo("A", m_journal);
    struct Case
    {
        Vector2 position;
        bool outside;
    };
    // The limits fit a field of 800 x 600 and a square reaching 16 units from its centre. At x =
    // 816 its left edge lies on 800 and still touches; at 816.5 it is past.
    const Case cases[] = {
        {{400, 300}, false}, {{-16, 300}, false},  {{816, 300}, false}, {{400, -16}, false},
        {{400, 616}, false}, {{-16.5f, 300}, true}, {{816.5f, 0}, true}, {{0, -16.5f}, true},
        {{800, 616.5f}, true},
    };
    for (const Case& c : cases) {
        ammo.SetPosition(c.position);
        // Asking has effects: a true answer fires the three miss events, in this order, so asking
        // twice reports the miss twice.
        EXPECT_EQ(ammo.ShouldDestroy(), c.outside) << Point(c.position);
        const Journal expected = c.outside ? Journal{"event OnShotMiss", "event OnShotAccuracyMiss",
                                                     "event OnShotNoMatch"}
                                           : Journal{};
        EXPECT_EQ(Take(), expected) << Point(c.position);
    }
}

TEST_F(ShooterAmmoTest, TheReticleDirectionComesFromExactRotations)
{
    const JournalAmmo ammo("A", m_journal);
    using A = ShooterAmmo;
    // Only -90 and 90 give a side. Angles are neither rounded nor wrapped, so -89.9 and 270 both
    // stay up.
    const std::pair<float, A::ReticleDirection> cases[] = {
        {0.0f, A::RETICLE_DIRECTION_UP},      {-90.0f, A::RETICLE_DIRECTION_LEFT},
        {90.0f, A::RETICLE_DIRECTION_RIGHT},  {270.0f, A::RETICLE_DIRECTION_UP},
        {0.5f, A::RETICLE_DIRECTION_UP},      {-89.9f, A::RETICLE_DIRECTION_UP},
    };
    for (const auto& [degrees, direction] : cases)
        EXPECT_EQ(ammo.GetDirectionForRotationDegrees(degrees), direction) << degrees;
}

TEST_F(ShooterAmmoTest, TheBaseDefaultsAnswerForAnAmmoWithoutLooksOfItsOwn)
{
    JournalAmmo ammo("A", m_journal);
    EXPECT_EQ(ammo.GetPosition(), Vector2::ZERO);
    EXPECT_EQ(ammo.GetVelocity(), Vector2::ZERO);
    EXPECT_FALSE(ammo.ShooterAmmo::GetFlavor().IsValid());
    EXPECT_EQ(ammo.GetCustomReticleEffectNameForDirection(ShooterAmmo::RETICLE_DIRECTION_LEFT), nullptr);
    NamedParams params;
    ammo.GetCustomReticleEffectParams(params);
    EXPECT_TRUE(params.IsEmpty());
    EXPECT_TRUE(ammo.DoesBounceOffReflectors());
    EXPECT_TRUE(ammo.CanGameProgress());
    ammo.IncrementNumReflectorsHit();
    ammo.IncrementNumReflectorsHit();
    EXPECT_EQ(ammo.GetNumReflectorsHit(), 2);

    // Without an animation nothing is drawn, in any pass.
    ammo.DrawAt(Vector2(10, 10), ShooterAmmo::DRAW_PASS_PRIMARY);
    ammo.DrawAt(Vector2(10, 10), ShooterAmmo::DRAW_PASS_SECONDARY_ONE);
    EXPECT_TRUE(m_recorder.GetPrimitives().empty());
}

TEST_F(ShooterAmmoTest, APrimaryPassDrawsFullSizeTheOthersHalfAndTheQueueDrawsItInFlight)
{
    JournalAmmo ammo("A", m_journal, GamePieceFlavor(), "Shot");
    ammo.DrawAt(Vector2(100, 100), ShooterAmmo::DRAW_PASS_PRIMARY);
    ammo.DrawAt(Vector2(100, 100), ShooterAmmo::DRAW_PASS_SECONDARY_ONE);
    ammo.DrawAt(Vector2(100, 100), ShooterAmmo::DRAW_PASS_SECONDARY_TWO);
    // The primary pass spans 100 - 10 to 100 + 10 across and 100 - 6 to 100 + 6 down; both
    // secondary passes halve that to 10 x 6 about the same centre.
    EXPECT_EQ(DrawnQuads(), (std::vector<std::string>{"(90,94)-(110,106)", "(95,97)-(105,103)",
                                                      "(95,97)-(105,103)"}));

    m_recorder.Clear();
    ammo.SetPosition(Vector2(50, 60));
    RenderQueue queue;
    ammo.EnqueueDraw(queue);
    queue.Render();
    EXPECT_EQ(DrawnQuads(), std::vector<std::string>{"(40,54)-(60,66)"});
    queue.Clear();
}

TEST_F(ShooterAmmoTest, ItsCommandDrawsInThePassAfterAboveEverythingInItsGroup)
{
    const JournalAmmo ammo("A", m_journal, GamePieceFlavor(), "Shot");
    struct Case
    {
        int removedPass;
        const char* removedGroup;
        size_t drawn;
    };
    // The first case removes neither the ammo's pass nor its group. The third uses the same pass
    // number, 11, so there the group name alone must take the command out.
    const Case cases[] = {{11, "Reflectors", 1}, {12, "", 0}, {11, "shooterammo", 0}};
    for (const Case& c : cases) {
        m_recorder.Clear();
        RenderQueue queue;
        ammo.EnqueueDraw(queue);
        queue.RemovePass(c.removedPass);
        queue.RemoveGroup(c.removedGroup);
        queue.Render();
        EXPECT_EQ(DrawnQuads().size(), c.drawn) << c.removedPass << " " << c.removedGroup;
    }
}
}
