/*
 * Checks what the targeting indicator draws over a shooter and when it restarts its reticle
 * effect, and how a DummyProjectile moves. The fixture loads ReticleAmmo into a real Shooter,
 * gives the indicator a target, a rotation and bounces, and reads the outcome in two ways: Drawn
 * turns recorded rectangles into text, and m_asks holds what the balls were asked. A restart asks
 * the primary for its reticle, so an empty journal stands for no restart. The indicator is made
 * from the shooter and has to be dropped before it.
 */
#include "game/shooter/DummyProjectile.h"
#include "game/shooter/Shooter.h"
#include "game/shooter/ShooterTargetingIndicator.h"
#include "graphics/TextureManager.h"
#include "tests/game/shooter/ShooterStoreTestSupport.h"
#include "tests/graphics/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace ShooterTestSupport;

namespace
{
const Rgba RED(255, 0, 0);
const Rgba BLUE(0, 0, 255);

// One glow that keeps repeating, so a played reticle stays alive.
const char* const RETICLE_EFFECT = "Version 2\nEffectDefinition\n{\n"
                                   "    EffectComponent ParticleEffect \"ring\"\n    {\n"
                                   "        Texture \"gfx/particles/glow\" 1\n        RepeatTime 0.5\n"
                                   "        ParticleLifespan 1\n"
                                   "        EmitterEvents { SpawnParticles { count 1 } }\n    }\n}\n";

// The shooter of the shooter tests with an indicator over it; the three
// indicator textures differ in size.
class IndicatorTest : public ShooterStoreFixture
{
protected:
    // The order matters: files first, then the effect system's load, then the store and the
    // current shooter, and only then the Shooter and the indicator made from it.
    void SetUp() override
    {
        ShooterStoreFixture::SetUp();
        WriteTexture("anims/below0001", 40, 30);
        theAnimSystem->AddAnimSequence(MakeInfo("Below", {{"anims/below", false}}));
        WriteTexture("gfx/Hud/targetingIndicator", 32, 32);
        WriteTexture("gfx/Hud/targetingIndicatorNextBall", 16, 16);
        WriteTexture("gfx/Hud/targetingIndicator_Reflector", 24, 8);
        WriteTexture("gfx/particles/glow", 4, 4);
        for (const char* name : {"Reticle_background", "reticle_wild", "reticle_wild_left", "reticle_wild_right"})
            m_data.Write(std::string("effects/") + name + ".effect", RETICLE_EFFECT);
        theEffectSystem->ThreadedLoadAfterStartup();
        Load(ShooterBlock("normal"));
        ChangeShooter("normal");
        m_shooter = std::make_unique<Shooter>();
        m_indicator = std::make_unique<ShooterTargetingIndicator>(*m_shooter);
    }

    // Tears down against the order of making: the indicator before its shooter, and the fired
    // balls before the base fixture shuts its systems down.
    void TearDown() override
    {
        m_indicator.reset();
        m_shooter.reset();
        m_fired.clear();
        ShooterStoreFixture::TearDown();
    }

    // The shooter takes the new ball over and deletes it if it is never fired. On an empty shooter
    // the first ball becomes the primary and the second the secondary.
    void LoadBall(const Rgba& tint, bool hasOwnReticle = false)
    {
        m_shooter->LoadAmmo(*new ReticleAmmo(tint, m_asks, hasOwnReticle));
    }

    // Fires the primary; the test stands in for the scene and owns the shot.
    void Shoot()
    {
        // Read before the shot, because the shooter gives its primary up when it fires and the
        // pointer could not be had afterwards.
        ShooterAmmo* primary = m_shooter->GetPrimaryAmmo();
        // No Scene lives in these bytes. That is enough here because ReticleAmmo::ShootFrom
        // ignores its scene; an ammo kind that reads it cannot be fired this way.
        alignas(16) static char sceneStandIn[16];
        m_shooter->ShootAmmo(*reinterpret_cast<Scene*>(sceneStandIn));
        m_fired.emplace_back(primary);
    }

    // The indicators drawn, in order: "<kind> <r>,<g>,<b> at <centre> turned
    // <degrees> scaled <x>,<y>", the kind told by the texture.
    std::vector<std::string> Drawn()
    {
        UITestSupport::RecordingScope scope;
        m_indicator->Draw();
        std::vector<std::string> drawn;
        for (const RecordingRenderer::Rect& rect : scope.renderer.rects) {
            // Textures are compared by pointer, which relies on the manager returning the same
            // object for the same name. A rectangle with any other texture gets an empty kind and
            // is left out.
            const std::string kind = rect.texture == Hud("targetingIndicator")            ? "aim"
                                     : rect.texture == Hud("targetingIndicatorNextBall")  ? "next"
                                     : rect.texture == Hud("targetingIndicator_Reflector") ? "bounce"
                                                                                           : "";
            if (kind.empty())
                continue;
            drawn.push_back(kind + " " + std::to_string(rect.colour.r) + "," + std::to_string(rect.colour.g) + "," +
                            std::to_string(rect.colour.b) + " at " + Point((rect.mins + rect.maxs) * 0.5f) +
                            " turned " + Number(rect.rotationDegrees) + " scaled " + Number(rect.scale.x) + "," +
                            Number(rect.scale.y));
        }
        return drawn;
    }

    static const Texture* Hud(const std::string& name)
    {
        return theTextureManager->GetTextureForName(QuilPath("GameDataPath", "gfx/Hud/" + name), nullptr, false);
    }

    static std::string Number(float value)
    {
        char text[32];
        // %g drops trailing zeros, so 30 prints as "30" and 0.5 as "0.5", where std::to_string
        // would give "30.000000".
        std::snprintf(text, sizeof(text), "%g", value);
        return text;
    }

    Journal TakeAsks() { return std::exchange(m_asks, {}); }

    // Each ReticleAmmo keeps a reference to this journal. Members are destroyed in reverse order,
    // so declaring it before the shooter and the fired balls lets it outlive them.
    Journal m_asks;
    std::unique_ptr<Shooter> m_shooter;
    std::unique_ptr<ShooterTargetingIndicator> m_indicator;
    std::vector<std::unique_ptr<ShooterAmmo>> m_fired;
};

TEST_F(IndicatorTest, DrawsBouncesThenTheTargetInTheLoadedColours)
{
    const Rgba grey = Rgba::GREY;
    struct Case
    {
        const char* what;
        // The balls loaded, primary first; the first may have its own reticle
        // or be fired before drawing.
        std::vector<Rgba> balls;
        bool hasOwnReticle, shootFirst;
        // (-1, -1) stands for no target, which leaves just the bounces to draw.
        Vector2 target;
        std::vector<std::string> expected;
    };
    // Every case adds the same two bounces. The second goes in as -45 with false and comes out
    // mirrored: the angle is negated to 45 and the x scale of 0.5 becomes -0.5. The colour is the
    // primary's; with the primary fired, the waiting blue ball supplies it, and with nothing
    // loaded it is grey.
    const Case cases[] = {
        {"no target: only the bounces, the mirrored one scaled -1 in x and turned back", {RED, BLUE}, false, false, Vector2(-1, -1),
         {"bounce 255,0,0 at (100,200) turned 30 scaled 0.5,0.5",
          "bounce 255,0,0 at (300,100) turned 45 scaled -0.5,0.5"}},
        {"a target with a next ball", {RED, BLUE}, false, false, Vector2(400, 50),
         {"bounce 255,0,0 at (100,200) turned 30 scaled 0.5,0.5",
          "bounce 255,0,0 at (300,100) turned 45 scaled -0.5,0.5",
          "aim 255,0,0 at (400,50) turned 10 scaled 0.5,0.5", "next 0,0,255 at (400,50) turned 10 scaled 0.5,0.5"}},
        {"a next ball of exactly grey gets no next indicator", {BLUE, grey}, false, false, Vector2(400, 50),
         {"bounce 0,0,255 at (100,200) turned 30 scaled 0.5,0.5",
          "bounce 0,0,255 at (300,100) turned 45 scaled -0.5,0.5",
          "aim 0,0,255 at (400,50) turned 10 scaled 0.5,0.5"}},
        {"an empty primary: the next ball's colour, no next indicator", {RED, BLUE}, false, true, Vector2(400, 50),
         {"bounce 0,0,255 at (100,200) turned 30 scaled 0.5,0.5",
          "bounce 0,0,255 at (300,100) turned 45 scaled -0.5,0.5",
          "aim 0,0,255 at (400,50) turned 10 scaled 0.5,0.5"}},
        {"nothing loaded: grey", {}, false, false, Vector2(400, 50),
         {"bounce 128,128,128 at (100,200) turned 30 scaled 0.5,0.5",
          "bounce 128,128,128 at (300,100) turned 45 scaled -0.5,0.5",
          "aim 128,128,128 at (400,50) turned 10 scaled 0.5,0.5"}},
        {"a shot with its own reticle: its bounces in its colour, no aim indicators", {RED, BLUE}, true, false,
         Vector2(400, 50),
         {"bounce 255,0,0 at (100,200) turned 30 scaled 0.5,0.5",
          "bounce 255,0,0 at (300,100) turned 45 scaled -0.5,0.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must come first: the next line deletes the old shooter, from which this indicator was
        // made.
        m_indicator.reset();
        m_shooter = std::make_unique<Shooter>();
        m_indicator = std::make_unique<ShooterTargetingIndicator>(*m_shooter);
        for (size_t ball = 0; ball < c.balls.size(); ++ball)
            LoadBall(c.balls[ball], ball == 0 && c.hasOwnReticle);
        if (c.shootFirst)
            Shoot();
        m_indicator->AddBounceIndicator(Vector2(100, 200), 30.0f, true);
        m_indicator->AddBounceIndicator(Vector2(300, 100), -45.0f, false);
        m_indicator->m_indicatorScale = 0.5f;
        m_indicator->SetPosition(c.target);
        m_indicator->SetRotation(10.0f);
        m_indicator->Update(0.1);
        EXPECT_EQ(Drawn(), c.expected);
    }
}

TEST_F(IndicatorTest, TheReticleRestartsOnlyForAnotherPrimaryOrAnotherRotation)
{
    // The emitter belongs to the indicator, so the reference holds only because this test never
    // replaces m_indicator.
    const EffectEmitter& emitter = m_indicator->GetReticleEmitter();
    m_indicator->Update(0.1);
    EXPECT_EQ(emitter.GetEffectCount(), 0u);

    LoadBall(RED);
    LoadBall(BLUE, true);
    // One question settles it for a ball without its own reticle: the answer for direction 0 is
    // null, so the common background plays.
    m_indicator->Update(0.1);
    EXPECT_EQ(TakeAsks(), Journal{"reticle 0"});
    EXPECT_EQ(emitter.GetEffectCount(), 1u);
    // None of the next three steps may restart the effect: the same primary again, a move that
    // just carries the emitter along, and a rotation equal to the current 0.
    m_indicator->Update(0.1);
    m_indicator->SetPosition(Vector2(300, 80));
    EXPECT_EQ(emitter.GetPosition(), Vector2(300, 80));
    m_indicator->SetRotation(0.0f);
    EXPECT_EQ(TakeAsks(), Journal{});

    // The background turns half as far as the aim, in radians.
    m_indicator->SetRotation(-60.0f);
    EXPECT_EQ(TakeAsks(), Journal{"reticle 0"});
    // Half of -60 is -30 degrees, and -30 * pi / 180 = -0.5235988.
    EXPECT_NEAR(emitter.GetOrientationRadians(), -0.5235988, 1e-6);
    m_indicator->SetRotation(-60.0f);
    EXPECT_EQ(TakeAsks(), Journal{});

    // A shot with its own reticle plays it upright, for the aim's direction.
    m_shooter->SwapAmmo();
    m_indicator->SetRotation(-90.0f);
    // Both the primary and the rotation have changed, yet there is one round of questions:
    // direction 0 to learn whether the ball has its own reticle, then its parameters, then
    // direction 1 for the aim at -90.
    EXPECT_EQ(TakeAsks(), (Journal{"reticle 0", "params", "reticle 1"}));
    EXPECT_EQ(emitter.GetOrientationRadians(), 0.0);
    EXPECT_EQ(emitter.GetEffectCount(), 1u);
    m_indicator->Update(0.1);
    EXPECT_EQ(TakeAsks(), Journal{});

    // A change of primary that Draw sees first restarts nothing.
    m_shooter->SwapAmmo();
    m_indicator->Draw();
    // Drops whatever Draw asked, so that the empty journal below speaks for Update alone.
    TakeAsks();
    m_indicator->Update(0.1);
    EXPECT_EQ(TakeAsks(), Journal{});

    // Without a primary no reticle plays.
    Shoot();
    // The blue ball still waits as the secondary, but the shooter itself is not updated here, so
    // the primary's place stays empty.
    m_indicator->Update(0.1);
    EXPECT_EQ(emitter.GetEffectCount(), 0u);
}

// An ammo made where the last one of its kind was deleted, as the heap may
// well place it.
class SameAddressAmmo : public ReticleAmmo
{
public:
    using ReticleAmmo::ReticleAmmo;
    // Every object gets the same bytes, so no two may live at once. The check fails the test if
    // the class outgrows the 256 bytes.
    static void* operator new(size_t size)
    {
        EXPECT_LE(size, sizeof s_place);
        return s_place;
    }
    // The storage is static, so there is nothing to free. The shooter deletes through its base
    // class, and the virtual destructor makes the language pick this operator over the global one,
    // which must not be given such an address.
    static void operator delete(void*) {}

private:
    alignas(std::max_align_t) static char s_place[256];
};
alignas(std::max_align_t) char SameAddressAmmo::s_place[256];

TEST_F(IndicatorTest, ANewPrimaryAtADeletedOnesAddressRestartsTheReticle)
{
    ShooterAmmo* first = new SameAddressAmmo(RED, m_asks, true);
    m_shooter->LoadAmmo(*first);
    m_indicator->Update(0.1);
    EXPECT_EQ(TakeAsks(), (Journal{"reticle 0", "params", "reticle 0"}));
    // Has to run before the next new, which would otherwise build over a living ball.
    m_shooter->DestroyPrimaryAmmo();
    ShooterAmmo* second = new SameAddressAmmo(BLUE, m_asks);
    // Equal addresses are the point of the test: a comparison of pointers alone would take the
    // second ball for the first.
    ASSERT_EQ(second, first);
    m_shooter->LoadAmmo(*second);
    m_indicator->Update(0.1);
    EXPECT_EQ(TakeAsks(), Journal{"reticle 0"});
    // The count stays at 1 because the new reticle replaces the old one instead of joining it.
    EXPECT_EQ(m_indicator->GetReticleEmitter().GetEffectCount(), 1u);
}

TEST_F(IndicatorTest, TheFirstTargetIsTheFirstBounceWhenThePathBounces)
{
    EXPECT_EQ(m_indicator->GetFirstTargetPosition(), Vector2(-1, -1));
    m_indicator->SetPosition(Vector2(400, 50));
    EXPECT_EQ(m_indicator->GetFirstTargetPosition(), Vector2(400, 50));
    m_indicator->AddBounceIndicator(Vector2(100, 200), 0.0f, true);
    m_indicator->AddBounceIndicator(Vector2(300, 100), 90.0f, false);
    // The order of adding decides: (100, 200) went in first, so it wins over the later bounce and
    // over the target at (400, 50).
    EXPECT_EQ(m_indicator->GetFirstTargetPosition(), Vector2(100, 200));
}

TEST(DummyProjectile, MovesByItsVelocityAndHasNoLooksSoundOrReticle)
{
    DummyProjectile still(Vector2(10, 20), Vector2::ZERO, 16.0f);
    still.Update(0.5);
    EXPECT_EQ(still.GetPosition(), Vector2(10, 20));

    DummyProjectile probe(Vector2(400, 540), Vector2(0, -800), 16.0f);
    probe.Update(0.25);
    // 540 + (-800 * 0.25) = 340, with x untouched because its velocity is 0.
    EXPECT_EQ(probe.GetPosition(), Vector2(400, 340));
    EXPECT_FALSE(probe.GetFlavor().IsValid());
    EXPECT_EQ(probe.GetTint(), Rgba::WHITE);
    EXPECT_EQ(probe.GetLaunchSound(), "");
    EXPECT_TRUE(probe.DoesBounceOffReflectors());
    for (ShooterAmmo::ReticleDirection direction :
         {ShooterAmmo::RETICLE_DIRECTION_UP, ShooterAmmo::RETICLE_DIRECTION_LEFT, ShooterAmmo::RETICLE_DIRECTION_RIGHT})
        EXPECT_EQ(probe.GetCustomReticleEffectNameForDirection(direction), nullptr);
}
}
