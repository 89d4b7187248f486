/*
 * Runs jars and scarabs through their life on the map and checks timing, hits, collision discs and
 * effects. Update moves a shootable from Initial through Spawn, FadeIn, Idle and FadeOut until
 * ShouldDestroy holds, with its visibility kept in the alpha of its tint. A hit or the end of the
 * level cuts that life short. The tests advance time in fixed steps through RunUntil and read
 * sounds and watched events from a journal, which Take empties.
 */
#include "game/scenery/CanopicJar.h"
#include "game/scenery/GoldenScarab.h"
#include "tests/animation/EffectTestSupport.h"
#include "tests/game/scenery/PlaceableTestSupport.h"
#include "tests/game/scenery/SceneryTestSupport.h"
#include "tests/game/scenery/ShootableTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

using SceneryTestSupport::ScopedGameVar;
using ShootableTestSupport::Journal;

namespace
{
// Also the tolerance of the timing checks, as a change of state can be seen no more finely than
// one update.
constexpr double STEP = 1.0 / 60.0;

// A jar of 40 x 60 pixels (discs of radius 15) and a scarab of 32 x 32.
class MapShootableTest : public ShootableTestSupport::JournalTest<PlaceableTestSupport::PlaceableTest>
{
protected:
    void SetUp() override
    {
        JournalTest::SetUp();
        AddSprite("CanopicJar01", 40, 60);
        AddSprite("golden_scarab_01_idle", 32, 32);
        Watch({"OnShotCanopicJar", "OnShotGoldenScarab", "PlayEffect"});
    }

    static Placeable::Data At(const std::string& anim, const Vector2& position)
    {
        Placeable::Data data = WithAnim(anim);
        data.m_position = position;
        return data;
    }

    std::unique_ptr<CanopicJar> MakeJar() { return std::make_unique<CanopicJar>(At("CanopicJar01", {100, 200})); }

    // Steps until the condition holds (at most a minute); the time it took.
    static double RunUntil(MapShootable& shootable, const std::function<bool()>& condition)
    {
        double elapsed = 0.0;
        // The condition is tested before each update, so one that already holds takes no time. It
        // runs once more in the expectation below, so a condition with side effects must bear
        // being repeated. The limit of 3600 steps turns a state that is never reached into a
        // failed test instead of an endless loop.
        for (int i = 0; i < 3600 && !condition(); ++i) {
            shootable.Update(STEP);
            elapsed += STEP;
        }
        EXPECT_TRUE(condition());
        return elapsed;
    }

    static double RunUntilState(MapShootable& shootable, MapShootable::State state)
    {
        return RunUntil(shootable, [&] { return shootable.GetState() == state; });
    }

    // The fade is written into the placeable's own tint, so this is the alpha it currently shows.
    static int Alpha(const MapShootable& shootable) { return shootable.GetData().m_tint.a; }
};
}

TEST_F(MapShootableTest, WithTheDefaultsItWaitsFadesInLastsAndFadesOut)
{
    // The two ends of the random range give the shortest and the longest stay in Idle, 8 s and 10
    // s.
    for (int random : {0, 32767}) {
        SCOPED_TRACE(random);
        ForceRandom(random);
        Placeable::Data data = At("CanopicJar01", {100, 200});
        data.m_tint = Rgba(10, 20, 30, 255);
        CanopicJar jar(data);
        // The given tint is opaque, yet the jar starts transparent. It stays so through the whole
        // wait in Spawn.
        EXPECT_EQ(Alpha(jar), 0);
        EXPECT_EQ(jar.GetState(), MapShootable::Initial);

        jar.Update(STEP);
        EXPECT_EQ(jar.GetState(), MapShootable::Spawn);
        EXPECT_FALSE(jar.ShouldDestroy());
        EXPECT_NEAR(RunUntilState(jar, MapShootable::FadeIn), 1.0, STEP);
        EXPECT_EQ(Alpha(jar), 0);

        int lastAlpha = 0;
        // The condition doubles as a check on each step that the alpha never falls during the
        // fade-in.
        const double fadeIn = RunUntil(jar, [&] {
            EXPECT_GE(Alpha(jar), lastAlpha);
            lastAlpha = Alpha(jar);
            return jar.GetState() == MapShootable::Idle;
        });
        EXPECT_NEAR(fadeIn, 1.0, STEP);
        EXPECT_EQ(Alpha(jar), 255);

        EXPECT_NEAR(RunUntilState(jar, MapShootable::FadeOut), random == 0 ? 8.0 : 10.0, STEP);
        EXPECT_NEAR(RunUntil(jar, [&] { return jar.ShouldDestroy(); }), 1.0, STEP);
        EXPECT_EQ(Alpha(jar), 0);
        // One more update after the end must not bring it back or restart the cycle.
        jar.Update(STEP);
        EXPECT_TRUE(jar.ShouldDestroy());
    }
}

TEST_F(MapShootableTest, FadesOfNoTimeJumpToTheirEndsEvenOnAStepOfZero)
{
    const ScopedGameVar fadeIn("CanopicJarFadeInTime", "0");
    const ScopedGameVar fadeOut("CanopicJarFadeOutTime", "0");
    const ScopedGameVar spawn("CanopicJarSpawnWaitTimeUntilFadingIn", "0");
    // With equal limits the stay in Idle is 0.5 s whatever the random number.
    const ScopedGameVar lastsMin("CanopicJarMinTimeLasts", "0.5");
    const ScopedGameVar lastsMax("CanopicJarMaxTimeLasts", "0.5");
    auto jar = MakeJar();
    // No wait: the first update goes straight on to the fade-in.
    jar->Update(STEP);
    EXPECT_EQ(jar->GetState(), MapShootable::FadeIn);
    EXPECT_FALSE(jar->ShouldDestroy());
    // A step of zero must still finish a fade of no length, both here and in the fade-out below.
    jar->Update(0.0);
    EXPECT_EQ(jar->GetState(), MapShootable::Idle);
    EXPECT_EQ(Alpha(*jar), 255);
    RunUntilState(*jar, MapShootable::FadeOut);
    jar->Update(0.0);
    EXPECT_EQ(Alpha(*jar), 0);
    EXPECT_TRUE(jar->ShouldDestroy());
}

TEST_F(MapShootableTest, TheLevelsEndFadesItOutFromWhereverItIs)
{
    // In Spawn: gone on the next update, never seen.
    auto spawning = MakeJar();
    spawning->Update(STEP);
    theEventSystem->Fire("OnGameWonBegin", nullptr);
    // The event itself is acted on by the next update. The alpha is still 0 in Spawn, so the
    // fade-out has nothing to do and ends in that same update.
    spawning->Update(STEP);
    EXPECT_EQ(spawning->GetState(), MapShootable::FadeOut);
    EXPECT_TRUE(spawning->ShouldDestroy());
    EXPECT_EQ(Alpha(*spawning), 0);

    // In Initial: nothing changes, it spawns and fades in as usual.
    auto fresh = MakeJar();
    theEventSystem->Fire("OnGameLostBegin", nullptr);
    fresh->Update(STEP);
    EXPECT_EQ(fresh->GetState(), MapShootable::Spawn);
    EXPECT_NEAR(RunUntilState(*fresh, MapShootable::FadeIn), 1.0, STEP);

    // Half way through the fade-in: the fade-out starts from the alpha reached,
    // and a second event in FadeOut changes nothing.
    RunUntil(*fresh, [&] { return Alpha(*fresh) >= 127; });
    // The fade-out takes 1 s from full alpha, which is 255 / 60 = 4.25 per step. From 127 it needs
    // 127 / 255 = 0.498 s; one step has already been taken, leaving about 0.481 s.
    const int reached = Alpha(*fresh);
    theEventSystem->Fire("OnGameWonBegin", nullptr);
    fresh->Update(STEP);
    EXPECT_EQ(fresh->GetState(), MapShootable::FadeOut);
    EXPECT_NEAR(Alpha(*fresh), reached - 255.0 * STEP, 1.0);
    // If this second event restarted the fade, the time left would no longer match.
    theEventSystem->Fire("OnGameLostBegin", nullptr);
    const double left = RunUntil(*fresh, [&] { return fresh->ShouldDestroy(); });
    EXPECT_NEAR(left, reached / 255.0 - STEP, STEP);
}

// Each kind of hit goes through the same sequence: the shootable's own event, then PlayEffect,
// then the sound. The spawn sound is journalled on construction and taken out first, so the second
// journal holds the hit alone.
TEST_F(MapShootableTest, AHitCountsOnceAndTellsTheSceneInOrder)
{
    struct Case
    {
        const char* label;
        std::function<std::unique_ptr<MapShootableTarget>()> make;
        std::function<bool(MapShootableTarget&)> hit;
        Journal spawn;
        Journal shot;
    };
    const Case cases[] = {
        {"a shot breaks a jar",
         [&] { return MakeJar(); },
         [](MapShootableTarget& target) { return target.OnShot(); },
         {"sound CanopicJarSpawn"},
         {"event OnShotCanopicJar CanopicJar01 at (100,200)", "event PlayEffect Canopic_explode at (100,200)",
          "sound CanopicJarExplode"}},
        {"a bolt's column breaks a scarab",
         [] { return std::make_unique<GoldenScarab>(At("golden_scarab_01_idle", {-30, 40})); },
         [](MapShootableTarget& target) { return target.OnLightningBoltColumnCollide(); },
         {"sound GoldenScarabSpawn"},
         {"event OnShotGoldenScarab at (-30,40)", "event PlayEffect Golden_Scarab_explode at (-30,40)",
          "sound GoldenScarabExplode"}},
        {"a fireball's blast breaks a jar",
         [&] { return MakeJar(); },
         [](MapShootableTarget& target) { return target.OnFireballBlastRadiusCollide(); },
         {"sound CanopicJarSpawn"},
         {"event OnShotCanopicJar CanopicJar01 at (100,200)", "event PlayEffect Canopic_explode at (100,200)",
          "sound CanopicJarExplode"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<MapShootableTarget> target = c.make();
        EXPECT_EQ(Take(), c.spawn);
        // One step in, the jar is still waiting in Spawn with alpha 0, and it already blocks the
        // targeting indicator and can be hit.
        target->Update(STEP);
        EXPECT_TRUE(target->ShouldBlockTargetingIndicator());
        EXPECT_TRUE(c.hit(*target));
        EXPECT_TRUE(target->ShouldDestroy());
        EXPECT_EQ(Take(), c.shot);
        // The first hit has used the shootable up, so another returns false and adds no event or
        // sound.
        EXPECT_FALSE(c.hit(*target));
        EXPECT_TRUE(Take().empty());
    }
}

TEST_F(MapShootableTest, AShootableThatFadedOutCannotBeHitAndOneFadingOutCan)
{
    // The shortest stay is 8 s by default, so this makes the stay in Idle the same on each run.
    const ScopedGameVar lastsMax("CanopicJarMaxTimeLasts", "8");
    auto faded = MakeJar();
    RunUntil(*faded, [&] { return faded->ShouldDestroy() && faded->GetState() == MapShootable::FadeOut; });
    // Drops what the jar's life has journalled so far, so that the check below sees the refused
    // shot alone.
    Take();
    EXPECT_FALSE(faded->OnShot());
    EXPECT_TRUE(Take().empty());

    // Shot while fully visible: no later update gives it a new life.
    auto idle = MakeJar();
    RunUntilState(*idle, MapShootable::Idle);
    EXPECT_TRUE(idle->OnShot());
    idle->Update(STEP);
    EXPECT_TRUE(idle->ShouldDestroy());

    auto fading = MakeJar();
    RunUntilState(*fading, MapShootable::FadeOut);
    fading->Update(STEP);
    EXPECT_TRUE(fading->OnShot());
    // Neither the level's end nor a further update may undo the hit on a jar that was already
    // fading out.
    theEventSystem->Fire("OnGameWonBegin", nullptr);
    fading->Update(STEP);
    EXPECT_TRUE(fading->ShouldDestroy());
}

// The jar's larger side is 60, so its discs have radius 15; the scarab's is 32, giving 8. The
// lower disc sits at (0, -5) for both, while the upper one depends on the kind.
TEST_F(MapShootableTest, TwoDiscsOfAQuarterOfTheSpritesLargerSideAtTheKindsOffsets)
{
    struct Case
    {
        const char* anim;
        float radius;
        Vector2 upper;
    };
    const Case cases[] = {{"CanopicJar01", 15.0f, {0, 20}}, {"golden_scarab_01_idle", 8.0f, {0, 10}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anim);
        const Vector2 position(50, 60);
        std::unique_ptr<MapShootableTarget> target;
        if (std::string(c.anim) == "CanopicJar01")
            target = std::make_unique<CanopicJar>(At(c.anim, position));
        else
            target = std::make_unique<GoldenScarab>(At(c.anim, position));
        // A probe of radius 0.1 just inside and just outside each disc's rim.
        const auto hits = [&](const Vector2& centre) {
            return target->TraceCollisionWith(GameObjectCollideable::Disc(position + centre, 0.1f), Vector2::ZERO,
                                              0.0f) < 1.0f;
        };
        for (const Vector2& offset : {c.upper, Vector2(0, -5)}) {
            EXPECT_TRUE(hits(offset + Vector2(c.radius, 0)));
            EXPECT_FALSE(hits(offset + Vector2(c.radius + 0.3f, 0)));
        }
        // Up and down, just the outer rims can be probed, since the discs overlap. The jar's upper
        // disc reaches down to 20 - 15 = 5 and its lower one up to -5 + 15 = 10, so a probe
        // between them would hit the other disc.
        EXPECT_TRUE(hits(c.upper + Vector2(0, c.radius)));
        EXPECT_FALSE(hits(c.upper + Vector2(0, c.radius + 0.3f)));
        EXPECT_TRUE(hits(Vector2(0, -5 - c.radius)));
        EXPECT_FALSE(hits(Vector2(0, -5 - c.radius - 0.3f)));
    }
}

TEST_F(MapShootableTest, TheLastingEffectShowsFromTheFadeInToTheFadeOut)
{
    using EffectTestSupport::g_sparkCalls;
    // The effect files below name this component kind, so it is registered before they are loaded.
    EffectDefinition::RegisterComponentKind("TestSpark", [](EffectDefinition& owner, ParseFile& file) {
        return new EffectTestSupport::TestSparkDefinition(owner, file);
    });
    // Each component carries the name of its effect, so a recorded call tells which effect it came
    // from. A life of 100 outlasts the jar's run of at most about 12 s, so a delete comes from the
    // jar and not from the effect running out.
    for (const std::string name : {"Canopic_Jar_Spawn", "Canopic_Jar_Persistent"})
        m_data.Write("effects/" + name + ".effect",
                     "Version 2\nEffectDefinition\n{\n    EffectComponent TestSpark \"" + name + "\" { life 100 }\n}\n");
    theEffectSystem->ThreadedLoadAfterStartup();
    g_sparkCalls.clear();
    // The effects' births and deaths since the last look.
    const auto lives = [] {
        std::vector<std::string> calls;
        std::copy_if(g_sparkCalls.begin(), g_sparkCalls.end(), std::back_inserter(calls), [](const std::string& call) {
            return call.ends_with(" create") || call.ends_with(" delete");
        });
        g_sparkCalls.clear();
        return calls;
    };

    auto jar = MakeJar();
    EXPECT_EQ(lives(), (std::vector<std::string>{"Canopic_Jar_Spawn create"}));
    RunUntilState(*jar, MapShootable::FadeIn);
    EXPECT_EQ(lives(), (std::vector<std::string>{"Canopic_Jar_Persistent create"}));
    RunUntilState(*jar, MapShootable::FadeOut);
    EXPECT_EQ(lives(), (std::vector<std::string>{"Canopic_Jar_Persistent delete"}));
    jar.reset();
    // The spawn effect lives as long as the jar object itself, unlike the lasting one, which ends
    // when the fade-out begins.
    EXPECT_EQ(lives(), (std::vector<std::string>{"Canopic_Jar_Spawn delete"}));
}
