/*
 * Checks a ball projectile's size, tint, sound, reticle effects and drawing, the loading of its
 * frame, and the tracer it trails after a bounce. The fixture builds a small world of its own from
 * written files: one ball animation, two flavours and one effect. A ball that is destroyed hands
 * its trail over through the TakeEffect event, which the fixture turns into a journal line that
 * the tests can compare.
 */
#include "animation/AnimSequence.h"
#include "animation/EffectEmitter.h"
#include "animation/EffectSystem.h"
#include "game/shooter/BallProjectile.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/shooter/ShooterStoreTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ShooterTestSupport;

namespace
{
// A ball animation 20 wide and 12 high, red and wild balls, and a looping
// tracer.
class BallProjectileTest : public ShooterStoreFixture
{
protected:
    void SetUp() override
    {
        ShooterStoreFixture::SetUp();
        WriteTexture("anims/ball0001", 20, 12);
        theAnimSystem->AddAnimSequence(MakeInfo("Ball", {{"anims/ball0001.tpl", false}}));
        WriteTexture("gfx/particles/glow", 4, 4);
        m_data.Write("GamePieceFlavors.txt", "AvailableFlavors { red wild }\nSet \"normal\" { DisplayName n "
                                             "Description d Cost 0 PointsRequired 0\n"
                                             "  Flavor red { Tint 255 0 0 255 BallRollAnim Ball }\n"
                                             "  Flavor wild { Tint 255 255 255 255 BallRollAnim Ball } }\n");
        GamePieceFlavor::LoadFlavors("GamePieceFlavors.txt");
        // Written before the effect system loads below, so that the tracer is there when a ball
        // asks for it.
        m_data.Write("effects/Reflector_hit_tracer.effect",
                     "Version 2\nEffectDefinition\n{\n    EffectComponent ParticleEffect \"trail\"\n    {\n"
                     "        Texture \"gfx/particles/glow\" 1\n        RepeatTime 0.5\n"
                     "        ParticleLifespan 1\n"
                     "        EmitterEvents { SpawnParticles { count 1 } }\n    }\n}\n");
        theEffectSystem->ThreadedLoadAfterStartup();
        // Stands in for whoever receives the trail, noting how many effects it holds and where it
        // is, as in "take 1 at (100,200)".
        theEventSystem->Register("TakeEffect", EventSlot(m_handlers, [this](const NamedParams& params) {
                                     EffectEmitter* emitter = nullptr;
                                     // A failed assertion here leaves just the handler, not the
                                     // test; the missing journal line then fails the test's own
                                     // comparison.
                                     ASSERT_EQ(params.GetParam("EffectEmitter", &emitter), NamedParams::PARAM_FOUND);
                                     m_journal.push_back("take " + std::to_string(emitter->GetEffectCount()) +
                                                         " at " + Point(emitter->GetPosition()));
                                 }));
    }

    static GamePieceFlavor Flavor(const std::string& name) { return GamePieceFlavor::GetSpecificFlavor(name); }

    // A ball in flight from the point.
    class FlyingBall : public BallProjectile
    {
    public:
        // Sets the flight state directly, so a ball can be put in mid-air without a shooter to
        // launch it.
        FlyingBall(const GamePieceFlavor& flavor, const Vector2& position, const Vector2& velocity)
            : BallProjectile(flavor)
        {
            m_position = position;
            m_velocity = velocity;
        }
    };

    // Owner for the event slot registered in SetUp, living as long as the fixture.
    struct Handlers : EventTrackable
    {
    } m_handlers;
};

TEST_F(BallProjectileTest, TheRadiusIsHalfTheHeightAndABallWithoutAnimationTakesTheUsualSize)
{
    const BallProjectile red(Flavor("red"));
    // Half of the frame's height of 12; the width of 20 plays no part.
    EXPECT_EQ(red.GetRadius(), 6.0f);
    EXPECT_EQ(red.GetTint(), Rgba(255, 0, 0));
    EXPECT_EQ(red.GetLaunchSound(), "LaunchSphere");
    // An ordinary colour has no reticle effect of its own, and null says so.
    for (const auto direction : {ShooterAmmo::RETICLE_DIRECTION_UP, ShooterAmmo::RETICLE_DIRECTION_LEFT})
        EXPECT_EQ(red.GetCustomReticleEffectNameForDirection(direction), nullptr);

    const BallProjectile wild(Flavor("wild"));
    EXPECT_EQ(wild.GetLaunchSound(), "LaunchWild");
    // Up is the plain name; left and right add a suffix to it.
    EXPECT_STREQ(wild.GetCustomReticleEffectNameForDirection(ShooterAmmo::RETICLE_DIRECTION_UP), "reticle_wild");
    EXPECT_STREQ(wild.GetCustomReticleEffectNameForDirection(ShooterAmmo::RETICLE_DIRECTION_LEFT),
                 "reticle_wild_left");
    EXPECT_STREQ(wild.GetCustomReticleEffectNameForDirection(ShooterAmmo::RETICLE_DIRECTION_RIGHT),
                 "reticle_wild_right");

    // A flavour the current set lacks has no animation to measure.
    const BallProjectile none(GamePieceFlavor{});
    // The fallback radius, with white as the fallback tint.
    EXPECT_EQ(none.GetRadius(), 16.0f);
    EXPECT_EQ(none.GetTint(), Rgba::WHITE);
    // Forgets earlier drawing, so the quads below come from these two calls alone.
    m_recorder.Clear();
    none.DrawAt(Vector2(50, 50), ShooterAmmo::DRAW_PASS_PRIMARY);
    EXPECT_TRUE(DrawnQuads().empty());
    red.DrawAt(Vector2(50, 50), ShooterAmmo::DRAW_PASS_SECONDARY_ONE);
    // This pass draws at half size: 10 by 6 from a frame of 20 by 12, centred on (50,50).
    EXPECT_EQ(DrawnQuads(), (std::vector<std::string>{"(45,47)-(55,53)"}));
}

// A ball made and dropped while a level registers what it draws (as the
// power-ups' preload does) has its frame loaded with the level: no image
// left behind unused, and the frame drawn later needs no late load.
TEST_F(BallProjectileTest, ABallMadeWhileALevelRegistersLoadsItsFrameWithTheLevel)
{
    ConsoleTestSupport::LogRecorder log;
    theTextureManager->BeginRegistration(1);
    // The ball is gone before registration ends, so the frame's load must not depend on the ball
    // still being alive.
    delete new BallProjectile(Flavor("wild"));
    theTextureManager->EndRegistration();
    theTextureManager->CommitRegistration();
    for (const ConsoleTestSupport::LogEntry& entry : log.Take())
        EXPECT_NE(entry.colour, "red") << entry.text;
    // Time 0.0 picks the first frame, which is the only one this animation has.
    const Texture* frame = theAnimSystem->PickSequence("Ball")->GetTexture(0.0);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsLoaded());
    EXPECT_FALSE(frame->HasPendingImage());
}

TEST_F(BallProjectileTest, TheTracerStartsOnceAfterTheFirstBounceAndTheTrailIsHandedOverOnce)
{
    // No bounce shows a trail without effects; two bounces show that the second does not start
    // another tracer.
    for (const int bounces : {0, 2}) {
        auto ball = std::make_unique<FlyingBall>(Flavor("red"), Vector2(100, 500), Vector2(0, -800));
        ball->Update(0.25);
        // A quarter second at 800 upwards moves the ball 200, from 500 to 300.
        EXPECT_EQ(ball->GetPosition(), Vector2(100, 300));
        for (int i = 0; i < bounces; ++i) {
            // The bounce is counted before the move, so the update that follows can start the
            // tracer. The two moves of 100 take the ball to 200 and then 100.
            ball->IncrementNumReflectorsHit();
            ball->Update(0.125);
        }
        // Destroying the ball is what sends the event, even when no tracer ever started.
        ball.reset();
        // The trail stays where the ball was before its last move.
        const std::string at = bounces ? "(100,200)" : "(100,500)";
        // Comparing the whole journal also proves that the handover happens once.
        EXPECT_EQ(Take(), (Journal{"take " + std::to_string(bounces ? 1 : 0) + " at " + at})) << bounces;
    }
}
}
