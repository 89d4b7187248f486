/*
 * Checks the ammo that shows itself through effects, among them the fireball, colour cloud, colour
 * replacer and lightning bolt. The tests read the effect counts and positions of an ammo's two
 * emitters to see what a move between slots or a draw pass did. The fixture writes lasting effect
 * definitions before the effect system loads them, so counts do not fall as effects run out.
 * Further tests cover reticle names by level or direction, the handing over of an emitter on
 * deletion, and the bolt's immediate end.
 */
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "game/shooter/ColorCloudProjectile.h"
#include "game/shooter/ColorReplacerProjectile.h"
#include "game/shooter/FireballProjectile.h"
#include "game/shooter/LightningBoltProjectile.h"
#include "tests/game/shooter/ShooterStoreTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace ShooterTestSupport;

namespace
{
// One glow that keeps repeating, so a played effect stays alive.
const char* const LASTING_EFFECT = "Version 2\nEffectDefinition\n{\n"
                                   "    EffectComponent ParticleEffect \"glow\"\n    {\n"
                                   "        Texture \"gfx/particles/glow\" 1\n        RepeatTime 0.5\n"
                                   "        ParticleLifespan 1\n"
                                   "        EmitterEvents { SpawnParticles { count 1 } }\n    }\n}\n";

class EffectAmmoTest : public ShooterStoreFixture
{
protected:
    void SetUp() override
    {
        ShooterStoreFixture::SetUp();
        WriteTexture("gfx/particles/glow", 4, 4);
        for (const char* name : {"fireball_ball", "fireball_ball_mini", "Fireball_Main"})
            m_data.Write(std::string("effects/") + name + ".effect", LASTING_EFFECT);
        theEffectSystem->ThreadedLoadAfterStartup();
    }

    // The effects on the first and the second emitter.
    static std::pair<std::size_t, std::size_t> Counts(const ShooterEffectAmmo& ammo)
    {
        return {ammo.GetEmitter().GetEffectCount(), ammo.GetSecondSlotEmitter().GetEffectCount()};
    }
};

TEST_F(EffectAmmoTest, EachSwitchLeavesOnlyTheEffectsOfTheNameItLeaves)
{
    using Counts_t = std::pair<std::size_t, std::size_t>;
    // Construction alone starts one effect, on the first emitter. The second emitter stays empty
    // until the first move to a slot, and the later switches here leave one effect on each.
    FireballProjectile waiting(40.0f, 0);
    EXPECT_EQ(Counts(waiting), Counts_t(1, 0));
    waiting.OnMoveToSecondary();
    EXPECT_EQ(Counts(waiting), Counts_t(1, 1));
    waiting.OnMoveToPrimary();
    EXPECT_EQ(Counts(waiting), Counts_t(1, 1));
    waiting.SetNewEffectName("Fireball_Main");
    EXPECT_EQ(Counts(waiting), Counts_t(1, 1));

    // Made primary at once, it shows its full-size effect twice.
    FireballProjectile loaded(40.0f, 0);
    loaded.OnMoveToPrimary();
    EXPECT_EQ(Counts(loaded), Counts_t(2, 1));
}

TEST_F(EffectAmmoTest, HandsItsEffectsToTheSceneWhenDeleted)
{
    EffectEmitter* taken = nullptr;
    EventConnection connection = theEventSystem->Register("TakeEffect", [&](const NamedParams& params) {
        params.GetParam("EffectEmitter", &taken);
    });
    auto ammo = std::make_unique<FireballProjectile>(40.0f, 0);
    // Noted while the ammo lives; after the reset the address is only compared, never followed.
    const EffectEmitter* emitter = &ammo->GetEmitter();
    ammo.reset();
    // The handler writes to a local through a reference, so it must not outlive this test.
    connection.Disconnect();
    EXPECT_EQ(taken, emitter);
}

TEST_F(EffectAmmoTest, ReticlesFollowTheLevelOrTheDirection)
{
    using Direction = ShooterAmmo::ReticleDirection;
    // Turns null into "none", since a std::string cannot be made from a null pointer, and returns
    // a copy that outlives the temporary ammo passed in.
    const auto name = [](const ShooterAmmo& ammo, Direction direction = ShooterAmmo::RETICLE_DIRECTION_UP) {
        const char* reticle = ammo.GetCustomReticleEffectNameForDirection(direction);
        return std::string(reticle ? reticle : "none");
    };
    // Levels count from 0 while the names count from 1: level 3 gives Level04. The direction adds
    // nothing to the fireball's name.
    EXPECT_EQ(name(ColorCloudProjectile(GamePieceFlavor(), 50.0f, 0)), "ReticleColorCloudRadiusLevel01");
    EXPECT_EQ(name(FireballProjectile(50.0f, 3), ShooterAmmo::RETICLE_DIRECTION_LEFT), "ReticleFireballRadiusLevel04");
    EXPECT_EQ(name(LightningBoltProjectile(30.0f, 1)), "ReticleLightningWidthLevel02");
    // The values just outside 0 to 3 have no reticle, so null comes back.
    for (int level : {-1, 4})
        EXPECT_EQ(name(FireballProjectile(50.0f, level)), "none") << level;
    const ColorReplacerProjectile replacer{GamePieceFlavor()};
    EXPECT_EQ(name(replacer), "Reticle_color_replacer");
    EXPECT_EQ(name(replacer, ShooterAmmo::RETICLE_DIRECTION_LEFT), "Reticle_color_replacer_left");
    EXPECT_EQ(name(replacer, ShooterAmmo::RETICLE_DIRECTION_RIGHT), "Reticle_color_replacer_right");
}

TEST_F(EffectAmmoTest, TheBoltIsDeletedUnmovedWithoutMissEvents)
{
    int misses = 0;
    EventConnection connection =
        theEventSystem->Register("OnShotMiss", [&](const NamedParams&) { ++misses; });
    LightningBoltProjectile bolt(30.0f, 2);
    bolt.SetVelocity(Vector2(0.0f, -500.0f));
    // At -500 a second, ordinary motion would leave it at y = -500 here; it must stay at zero.
    bolt.Update(1.0);
    EXPECT_EQ(bolt.GetPosition(), Vector2::ZERO);
    EXPECT_FLOAT_EQ(bolt.GetRadius(), 15.0f);
    // True while still at its start and with no miss event, unlike a plain shot that leaves the
    // field.
    EXPECT_TRUE(bolt.ShouldDestroy());
    EXPECT_FALSE(bolt.DoesBounceOffReflectors());
    EXPECT_EQ(misses, 0);
    connection.Disconnect();
}
}

namespace
{
TEST_F(EffectAmmoTest, EachPassDrawsOneEmitterAndAnyOtherPassNone)
{
    FireballProjectile ammo(40.0f, 0);
    // DrawAt places the emitter it draws, so the positions show which one a pass used. Value 3
    // matches none of the handled passes and must move neither.
    ammo.DrawAt(Vector2(5, 6), static_cast<ShooterAmmo::DrawPass>(3));
    EXPECT_EQ(ammo.GetEmitter().GetPosition(), Vector2::ZERO);
    EXPECT_EQ(ammo.GetSecondSlotEmitter().GetPosition(), Vector2::ZERO);
    ammo.DrawAt(Vector2(5, 6), ShooterAmmo::DRAW_PASS_SECONDARY_TWO);
    EXPECT_EQ(ammo.GetEmitter().GetPosition(), Vector2::ZERO);
    EXPECT_EQ(ammo.GetSecondSlotEmitter().GetPosition(), Vector2(5, 6));
    ammo.DrawAt(Vector2(7, 8), ShooterAmmo::DRAW_PASS_SECONDARY_ONE);
    EXPECT_EQ(ammo.GetEmitter().GetPosition(), Vector2(7, 8));
    EXPECT_EQ(ammo.GetSecondSlotEmitter().GetPosition(), Vector2(5, 6));
}
}
