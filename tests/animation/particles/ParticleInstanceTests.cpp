#include "ParticleTestSupport.h"

#include "core/DataFileMemory.h"
#include "core/EventConnection.h"
#include "core/HeapManagerTable.h"
#include "core/WiiHeapManager.h"
#include "core/EventSystem.h"
#include "files/DataSetManifest.h"
#include "files/FileSystem.h"
#include "platform/host/GXRecorder.h"
#include "platform/host/HostFolderTree.h"
#include "platform/host/SoftwareGX.h"
#include "tests/core/HeapTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace ParticleTestSupport;

namespace
{
class ParticleInstanceTest : public ParticleTest
{
protected:
    // Plays the block on the test's emitter.
    std::unique_ptr<ParticleEffectInstance> PlayBlock(const std::string& block, const NamedParams* params = nullptr,
                                                      const std::string& variables = "")
    {
        m_effects.push_back(DefineBlock(block, variables));
        const ParticleEffectDefinition* component = Component(*m_effects.back());
        EXPECT_NE(component, nullptr) << RedText(m_log);
        return component ? Play(*component, *m_emitter, params) : nullptr;
    }

    // How many particles each step of the given length spawned: those no
    // older than the step.
    std::vector<int> SpawnsPerStep(ParticleEffectInstance& instance, double step, int steps)
    {
        std::vector<int> spawns;
        for (int i = 0; i < steps; ++i) {
            instance.AdvanceTime(m_emitter.get(), step);
            spawns.push_back(static_cast<int>(std::count_if(
                instance.GetParticles().begin(), instance.GetParticles().end(),
                [step](const Particle& particle) { return particle.m_age <= step * 1.000001; })));
        }
        return spawns;
    }

    void SetUp() override
    {
        ParticleTest::SetUp();
        m_emitter = std::make_unique<EffectEmitter>(Vector2(0, 0), 0.0);
    }
    void TearDown() override
    {
        m_emitter.reset();
        m_effects.clear();
        ParticleTest::TearDown();
    }

    std::unique_ptr<EffectEmitter> m_emitter;
    // Outlive the instances played from them.
    std::vector<std::unique_ptr<EffectDefinition>> m_effects;
};

TEST_F(ParticleInstanceTest, ABurstSpawnsInItsFirstStepAndAgesByTheWholeStep)
{
    const auto burst = PlayBlock("{ Texture \"gfx/dot\" 1 ParticleLifespan 5 "
                                 "EmitterEvents { SpawnParticles { count 10 } } }");
    EXPECT_FALSE(burst->AdvanceTime(m_emitter.get(), 0.05));
    ASSERT_EQ(burst->GetParticles().size(), 10u);
    for (const Particle& particle : burst->GetParticles()) {
        EXPECT_DOUBLE_EQ(particle.m_age, 0.05);
        EXPECT_EQ(particle.m_lifespan, 5.0);
        EXPECT_NE(particle.m_anim, nullptr);
    }
    EXPECT_FALSE(burst->AdvanceTime(m_emitter.get(), 0.05));
    EXPECT_EQ(burst->GetParticles().size(), 10u);
}

TEST_F(ParticleInstanceTest, CountsRoundHalfUpAndNothingLeftFinishes)
{
    const std::pair<const char*, std::size_t> counts[] = {{"2.5", 3}, {"2.49", 2}, {"0", 0}, {"-3", 0}};
    for (const auto& [count, particles] : counts) {
        const auto instance = PlayBlock(std::string("{ Texture \"gfx/dot\" 1 ParticleLifespan 0.01 "
                                                    "EmitterEvents { SpawnParticles { count ") +
                                        count + " } } }");
        EXPECT_EQ(instance->AdvanceTime(m_emitter.get(), 0.001), particles == 0) << count;
        EXPECT_EQ(instance->GetParticles().size(), particles) << count;
        EXPECT_TRUE(instance->AdvanceTime(m_emitter.get(), 0.05)) << count;
    }
    // No type to choose from: the burst makes nothing instead of failing.
    const auto typeless = PlayBlock("{ Texture \"gfx/dot\" 0 EmitterEvents { SpawnParticles { count 4 } } }");
    EXPECT_TRUE(typeless->AdvanceTime(m_emitter.get(), 0.05));
    EXPECT_TRUE(typeless->GetParticles().empty());
}

TEST_F(ParticleInstanceTest, AWindowSpawnsAtItsRateWithTheFractionCarriedOver)
{
    const auto window = PlayBlock("{ Texture \"gfx/dot\" 1 ParticleLifespan 100 "
                                  "EmitterEvents { SpawnParticles { duration 1 count 10 } } }");
    EXPECT_EQ(SpawnsPerStep(*window, 0.05, 20),
              (std::vector<int>{0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}));
}

TEST_F(ParticleInstanceTest, SignalEventsFireInTheStepTheirDelayFallsInAndDoNotKeepTheEffect)
{
    std::vector<std::string> fired;
    std::vector<int> counts;
    EventConnection tick = theEventSystem->Register("OnTick", [&](const NamedParams& params) {
        std::string name;
        int count = 0;
        params.GetParam("EventName", &name);
        params.GetParam("Count", &count);
        fired.push_back(name);
        counts.push_back(count);
    });
    EventConnection late =
        theEventSystem->Register("OnLate", [&](const NamedParams&) { fired.push_back("OnLate"); });
    const auto signals = PlayBlock("{ EmitterEvents { SignalEvents { event \"OnTick\", int \"Count\" 3 "
                                   "delay 0.04, event \"onTICK\" delay 0.05, event \"OnLate\" } } }");
    EXPECT_TRUE(signals->AdvanceTime(m_emitter.get(), 0.05));
    EXPECT_EQ(fired, (std::vector<std::string>{"OnTick", "onTICK"}));
    EXPECT_EQ(counts, (std::vector<int>{3, 0}));

    // Emission stopped: the events still come, while particles keep it alive.
    fired.clear();
    const auto stopped = PlayBlock("{ Texture \"gfx/dot\" 1 ParticleLifespan 1 EmitterEvents { "
                                   "SpawnParticles { } SignalEvents { delay 0.1, event \"OnLate\" } } }");
    EXPECT_FALSE(stopped->AdvanceTime(m_emitter.get(), 0.05));
    stopped->StopEmitting();
    EXPECT_FALSE(stopped->AdvanceTime(m_emitter.get(), 0.1));
    EXPECT_EQ(fired, (std::vector<std::string>{"OnLate"}));
    // The definition's own bag was not stamped.
    EXPECT_EQ(signals->GetDefinition().GetSignalEvents()[0].m_params.GetParamCount(), 1u);
    tick.Disconnect();
    late.Disconnect();
}

TEST_F(ParticleInstanceTest, ALoopingEffectRerollsEachCycleAndStopsWhenTold)
{
    const std::string block = "{ Texture \"gfx/dot\" 1 RepeatTime 2 ParticleLifespan 100 "
                              "EmitterEvents { SpawnParticles { duration 1 count [8, 16] } } }";
    const auto loop = PlayBlock(block);
    EXPECT_TRUE(loop->IsLooping());
    // Steps of 1/8 s; the window's last edge counts a whole step.
    const std::vector<int> firstCycle = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(SpawnsPerStep(*loop, 0.125, 16), firstCycle);
    m_random = Random::MAX;
    const std::vector<int> secondCycle = {2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(SpawnsPerStep(*loop, 0.125, 16), secondCycle);
    EXPECT_EQ(loop->GetTime(), 2.0);

    // Stopped halfway through the window: the cycle's emission still
    // happens, and once its particles are gone the effect is done.
    m_random = 0;
    const auto stopped = PlayBlock("{ Texture \"gfx/dot\" 1 RepeatTime 2 ParticleLifespan 0.5 "
                                   "EmitterEvents { SpawnParticles { duration 1 count 8 } } }");
    EXPECT_EQ(SpawnsPerStep(*stopped, 0.125, 4), (std::vector<int>{1, 1, 1, 1}));
    stopped->StopLoopingEffect();
    EXPECT_FALSE(stopped->IsLooping());
    std::vector<bool> finished;
    for (int step = 5; step <= 13; ++step)
        finished.push_back(stopped->AdvanceTime(m_emitter.get(), 0.125));
    EXPECT_EQ(finished, (std::vector<bool>{false, false, false, false, false, false, false, true, true}));
}

TEST_F(ParticleInstanceTest, AStepEndingOnThePeriodNeverRunsTheNextCycleBackwards)
{
    int ticks = 0;
    EventConnection tick = theEventSystem->Register("OnTick", [&ticks](const NamedParams&) { ++ticks; });
    m_random = Random::MAX;
    const auto loop = PlayBlock("{ RepeatTime [0.5, 1] EmitterEvents { SignalEvents { delay 0.1, event \"OnTick\" } } }");
    // The first period is 1 s; the one drawn when it ends is shorter than
    // where that step ended.
    m_random = 0;
    loop->AdvanceTime(m_emitter.get(), 1.0);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(loop->GetTime(), 1.0);
    loop->AdvanceTime(m_emitter.get(), 0.25);
    EXPECT_EQ(loop->GetRepeatTime(), 0.5);
    EXPECT_EQ(loop->GetTime(), 0.25);
    EXPECT_EQ(ticks, 2);
    tick.Disconnect();
}

TEST_F(ParticleInstanceTest, ParticlesFollowTheEmitterByTheirFactorAboutTheCurrentEmitter)
{
    const auto follow = PlayBlock("{ Texture \"gfx/dot\" 1 ParticleLifespan 100 "
                                  "ParticleEvents { MoveWithEmitter { age 0, moveWithEmitter 0.5 } } "
                                  "EmitterEvents { SpawnParticles { speed 2 spawnOffsetAbsX 10 } } }");
    follow->AdvanceTime(m_emitter.get(), 0.5);
    ASSERT_EQ(follow->GetParticles().size(), 1u);
    const Particle& particle = follow->GetParticles().front();
    EXPECT_EQ(particle.m_position, Vector2(11, 0));

    m_emitter->SetPosition(Vector2(10, 0));
    follow->OnEmitterMove(Vector2(0, 0), Vector2(10, 0));
    EXPECT_EQ(particle.m_position, Vector2(16, 0));
    follow->OnEmitterRotate(0.0, 1.0);
    EXPECT_NEAR(particle.m_position.x, 10 + 6 * std::cos(0.5), 1e-5);
    EXPECT_NEAR(particle.m_position.y, 6 * std::sin(0.5), 1e-5);
    EXPECT_NEAR(particle.m_velocity.x, 2 * std::cos(0.5), 1e-5);
    EXPECT_FLOAT_EQ(particle.m_rotation, 0.5f);

    // Handed to another emitter, whose giver is then gone: turns pivot
    // about the new one.
    auto giver = std::make_unique<EffectEmitter>(Vector2(0, 0), 0.0);
    const auto handed = PlayBlock("{ Texture \"gfx/dot\" 1 ParticleLifespan 100 "
                                  "ParticleEvents { MoveWithEmitter { age 0, moveWithEmitter 1 } } "
                                  "EmitterEvents { SpawnParticles { } } }");
    handed->AdvanceTime(giver.get(), 0.1);
    EffectEmitter taker(Vector2(100, 0), 0.0);
    handed->OnEmitterHandOver(&taker);
    giver.reset();
    EXPECT_EQ(handed->GetEmitter(), &taker);
    handed->OnEmitterRotate(0.0, std::acos(-1.0));
    EXPECT_NEAR(handed->GetParticles().front().m_position.x, 200.0f, 1e-3);
}

TEST_F(ParticleInstanceTest, SubEffectParticlesCarryTheirEffectOnAnEmitterOfTheirOwn)
{
    m_data.Write("effects/Child.effect", "Version 2 EffectDefinition { EffectComponent TestSpark \"child\" "
                                         "{ life 5 } }");
    theEffectSystem->ThreadedLoadAfterStartup();
    const auto parent = PlayBlock("{ SubEffect \"Child\" 1 ParticleLifespan 0.08 BlendMode add "
                                  "ParticleEvents { MoveWithEmitter { age 0, moveWithEmitter 1 } } "
                                  "EmitterEvents { SpawnParticles { spawnOffsetAbsX 3 } } }");
    TakeCalls();
    parent->AdvanceTime(m_emitter.get(), 0.05);
    ASSERT_EQ(parent->GetParticles().size(), 1u);
    const EffectEmitter* child = parent->GetParticles().front().m_subEmitter.get();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetPosition(), Vector2(3, 0));
    parent->OnEmitterMove(Vector2(0, 0), Vector2(0, 4));
    EXPECT_EQ(child->GetPosition(), Vector2(3, 4));
    parent->DrawVisibleAspects();
    // The sub-effect's emitter restores alpha blending; the rest of the
    // effect still draws with its own.
    EXPECT_EQ(theGX->GetBlendDestination(), GXBlendFactor::One);
    parent->AdvanceTime(m_emitter.get(), 0.05);
    EXPECT_TRUE(parent->GetParticles().empty());
    // Its emitter steps with the particle (telling its effects of a move and
    // a turn of nothing each step, as every emitter does) and dies with it.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"child create", "child move (3,0)>(3,0)", "child rotate 0>0",
                                                      "child advance 0.05", "child move (3,0)>(3,4)", "child draw",
                                                      "child move (3,4)>(3,4)", "child rotate 0>0",
                                                      "child advance 0.05", "child delete"}));
}

TEST_F(ParticleInstanceTest, TextComesFromThePlayBagOrTheDeclaredDefault)
{
    const std::string block = "{ TextString $Score font=\"Engine\" size=(40, 10) 1 TextString \"Fixed\" "
                              "font=\"Engine\" size=(40, 10) 1 Texture \"gfx/dot\" 1 }";
    const std::string variables = "$Score \"100\"";
    NamedParams score;
    score.SetParam("Score", LocalizedString("1200"));
    NamedParams mistyped;
    mistyped.SetParam("Score", std::string("1200"));
    const std::pair<const NamedParams*, const char*> cases[] = {{&score, "1200"}, {&mistyped, "100"}, {nullptr, "100"}};
    for (const auto& [params, text] : cases) {
        const auto instance = PlayBlock(block, params, variables);
        EXPECT_EQ(instance->GetStringForParticleTypeIndex(0), UnicodeString(text));
        EXPECT_EQ(instance->GetStringForParticleTypeIndex(1), UnicodeString("Fixed"));
        EXPECT_EQ(instance->GetStringForParticleTypeIndex(2), UnicodeString(""));
    }
}

TEST_F(ParticleInstanceTest, ColoursComeFromTheBagAndAlphaKeysInWholeSteps)
{
    const std::string variables = "%Tint (0, 0, 0)";
    NamedParams params;
    params.SetParam("Tint", Rgba(200, 100, 50, 255));
    const auto tinted = PlayBlock("{ ParticleEvents { RGB { age 0, rgb %Tint age 1, rgb (0, 0, 250) } "
                                  "Alpha { age 0, alpha 255 age 1, alpha 0 } } }",
                                  &params, variables);
    EXPECT_EQ(tinted->GetRGBAForLifespanFraction(0.0f), Rgba(200, 100, 50, 255));
    // 255 + trunc(0.3 * -255) = 179, the colour by the float rule.
    EXPECT_EQ(tinted->GetRGBAForLifespanFraction(0.3f), Rgba(140, 70, 110, 179));
    EXPECT_EQ(tinted->GetDefinition().GetRGBKeys()[0].m_color, Rgba(0, 0, 0, 255));
    const auto plain = PlayBlock("{ }");
    EXPECT_EQ(plain->GetRGBAForLifespanFraction(0.5f), Rgba::WHITE);
}

TEST_F(ParticleInstanceTest, EachBlendCodeSetsItsFactorPair)
{
    struct Case
    {
        const char* word;
        GXBlendFactor source;
        GXBlendFactor destination;
    };
    // The graphics layer names the destination's colour, as a source factor, SrcClr.
    const Case cases[] = {
        {"add", GXBlendFactor::SrcAlpha, GXBlendFactor::One},
        {"alpha", GXBlendFactor::SrcAlpha, GXBlendFactor::InvSrcAlpha},
        {"burn", GXBlendFactor::SrcClr, GXBlendFactor::InvSrcAlpha},
        {"overlay", GXBlendFactor::SrcClr, GXBlendFactor::One},
        {"modulate", GXBlendFactor::SrcClr, GXBlendFactor::Zero},
        {"modulate2x", GXBlendFactor::SrcClr, GXBlendFactor::SrcClr},
    };
    for (const Case& c : cases) {
        const auto instance = PlayBlock(std::string("{ BlendMode ") + c.word + " }");
        instance->DrawVisibleAspects();
        EXPECT_EQ(theGX->GetBlendSource(), c.source) << c.word;
        EXPECT_EQ(theGX->GetBlendDestination(), c.destination) << c.word;
    }
}

TEST_F(ParticleInstanceTest, TheNewestParticleUnderAPointIsFoundAndCanBeDeleted)
{
    const auto pair = PlayBlock("{ Texture \"gfx/dot\" 1 ParticleLifespan 100 EmitterEvents { "
                                "SpawnParticles { } SpawnParticles { spawnOffsetAbsX 8 } } }");
    pair->AdvanceTime(m_emitter.get(), 0.01);
    ASSERT_EQ(pair->GetParticles().size(), 2u);
    const Particle* older = &pair->GetParticles().front();
    const Particle* newer = &pair->GetParticles().back();
    // Each covers its 16 x 16 picture, left and top edges included.
    const std::pair<Vector2, const Particle*> points[] = {
        {Vector2(4, 0), newer}, {Vector2(-8, -8), older}, {Vector2(8, 0), newer},
        {Vector2(16, 0), nullptr}, {Vector2(4, 8), nullptr}};
    for (const auto& [point, particle] : points)
        EXPECT_EQ(pair->GetParticleAtPosition(point), particle) << point;

    Particle stranger;
    pair->DeleteParticle(&stranger);
    EXPECT_EQ(pair->GetParticles().size(), 2u);
    pair->DeleteParticle(pair->GetParticleAtPosition(Vector2(4, 0)));
    EXPECT_EQ(pair->GetParticleAtPosition(Vector2(4, 0)), older);
    EXPECT_EQ(pair->GetParticles().size(), 1u);
}
}

namespace
{
// Particles alive in all effects together are bounded: bursts or a loop
// asking for more get what is left, each effect says so once, naming its
// file, and spawning goes on as room comes back.
TEST_F(ParticleInstanceTest, ParticlesAliveAreBoundedInAllEffectsTogether)
{
    const int share = ParticleEffectInstance::MAX_LIVE_PARTICLES_PER_FILE;
    std::vector<std::unique_ptr<ParticleEffectInstance>> bursts;
    for (int file = 0; file < ParticleEffectInstance::MAX_LIVE_PARTICLES / share; ++file) {
        bursts.push_back(PlayBlock("{ Texture \"gfx/dot\" 1 ParticleLifespan 100 "
                                   "EmitterEvents { SpawnParticles { count 100000 } } }"));
        bursts.back()->AdvanceTime(m_emitter.get(), 0.05);
        EXPECT_EQ(static_cast<int>(bursts.back()->GetParticles().size()), share);
    }
    EXPECT_EQ(ParticleEffectInstance::GetLiveParticleCount(), ParticleEffectInstance::MAX_LIVE_PARTICLES);
    const auto loop = PlayBlock("{ Texture \"gfx/dot\" 1 RepeatTime 0.01 ParticleLifespan 1000 "
                                "EmitterEvents { SpawnParticles { count 100 } } }");
    for (int step = 0; step < 5; ++step)
        loop->AdvanceTime(m_emitter.get(), 0.05);
    EXPECT_TRUE(loop->GetParticles().empty());
    const std::string told = " would have more particles alive than the game holds (65536 in all effects "
                             "together, 8192 of one effect file): the particles past that are left out.";
    const std::string red = RedText(m_log);
    for (std::size_t file = 1; file <= bursts.size() + 1; ++file) {
        const std::string block = "Block" + std::to_string(file);
        const std::string line = "ERROR: Effect '" + block + "' (particles/" + block + ".effect)" + told;
        EXPECT_NE(red.find(line), std::string::npos) << line << " in:\n" << red;
        EXPECT_EQ(red.find(line, red.find(line) + 1), std::string::npos) << "told twice:\n" << red;
    }

    bursts.clear();
    EXPECT_EQ(ParticleEffectInstance::GetLiveParticleCount(), 0);
    theEffectSystem->Update();
    loop->AdvanceTime(m_emitter.get(), 0.05);
    EXPECT_EQ(loop->GetParticles().size(), 500u);
}

// Whatever effects ask to draw, all of them together draw at most the
// frame's area of particles, each file at most its share of it (the
// particles of a sub-effect count for its own file): the particles past it
// are left out, the effect drawing them is named once, and the next frame
// draws as much again.
TEST_F(ParticleInstanceTest, WhatAllEffectsDrawInAFrameIsBounded)
{
    m_data.Write("effects/Fan.effect", "Version 2 EffectDefinition { EffectComponent ParticleEffect \"p\" { "
                                       "Texture \"gfx/dot\" 1 ParticleLifespan 100 EmitterEvents { "
                                       "SpawnParticles { count 16 } } ParticleEvents { Scale { age 0, scale 64 } } } }");
    theEffectSystem->ThreadedLoadAfterStartup();
    const double largeDot = 16.0 * 16.0 * 64.0 * 64.0;
    const double textArea = 1.2 * 200.0 * 1.2 * 40.0;
    const struct
    {
        const char* shape;
        std::string block;
        int files;
        std::size_t drawn;
        std::string named;
    } cases[] = {
        {"large pictures",
         "{ Texture \"gfx/dot\" 1 ParticleLifespan 100 EmitterEvents { SpawnParticles { count 100 } } "
         "ParticleEvents { Scale { age 0, scale 64 } } }",
         3, static_cast<std::size_t>(ParticleFrameBudget::DRAWN_AREA / largeDot), "'Block1' (particles/Block1.effect)"},
        {"texts",
         "{ TextString \"a\" font=\"Engine\" size=(200, 40) 1 ParticleLifespan 100 "
         "EmitterEvents { SpawnParticles { count 4000 } } }",
         3, static_cast<std::size_t>(ParticleFrameBudget::DRAWN_AREA / textArea), "'Block4' (particles/Block4.effect)"},
        {"a fan of sub-effects",
         "{ SubEffect \"Fan\" 1 ParticleLifespan 100 EmitterEvents { SpawnParticles { count 256 } } }", 1,
         static_cast<std::size_t>(ParticleFrameBudget::FILE_DRAWN_AREA / largeDot), "'Fan' (effects/Fan.effect)"},
    };
    GXRecorder recorder;
    theGX->SetRecorder(&recorder);
    for (const auto& c : cases) {
        std::vector<std::unique_ptr<ParticleEffectInstance>> instances;
        for (int file = 0; file < c.files; ++file)
            instances.push_back(PlayBlock(c.block));
        for (int frame = 0; frame < 2; ++frame) {
            theEffectSystem->Update();
            recorder.Clear();
            for (const std::unique_ptr<ParticleEffectInstance>& instance : instances) {
                instance->AdvanceTime(m_emitter.get(), 1.0 / 60.0);
                instance->DrawVisibleAspects();
            }
            EXPECT_EQ(recorder.GetPrimitives().size(), c.drawn) << c.shape << ", frame " << frame;
        }
        const std::string red = RedText(m_log);
        const std::string told = "ERROR: Effect " + c.named +
                                 " is not drawn whole: a frame draws at most 40 screens of particles in all effects "
                                 "together and 20 of one effect file, and the particles past that are left out.";
        EXPECT_NE(red.find(told), std::string::npos) << c.shape << ":\n" << red;
        EXPECT_EQ(red.find(told, red.find(told) + 1), std::string::npos) << "told twice:\n" << red;
    }
    theGX->SetRecorder(nullptr);
}

// A loop of the shortest period stepped far in one frame (by an emitter's
// time scale, say) runs its cycles past the first only while the frame's
// budget lasts: it plays slower, says so once, and moves on every frame.
TEST_F(ParticleInstanceTest, WhatAllEffectsStepInAFrameIsBounded)
{
    // Few enough that the particles of the cycles stay within the file's
    // share of those alive.
    const int perCycle = 10;
    const auto loop = PlayBlock("{ Texture \"gfx/dot\" 1 RepeatTime 0.01 ParticleLifespan 1000 "
                                "EmitterEvents { SpawnParticles { count 10 } } }");
    std::size_t cycles = 0;
    for (int frame = 0; frame < 3; ++frame) {
        theEffectSystem->Update();
        loop->AdvanceTime(m_emitter.get(), 10.0);
        const std::size_t before = cycles;
        cycles = loop->GetParticles().size() / perCycle;
        EXPECT_GT(cycles, before + 1) << "frame " << frame;
        // Each cycle steps every particle alive: those of the cycles before
        // and its own.
        std::int64_t stepped = 0;
        for (std::size_t cycle = before + 1; cycle <= cycles; ++cycle)
            stepped += static_cast<std::int64_t>(cycle * perCycle);
        EXPECT_LE(stepped, ParticleFrameBudget::STEP_UNITS + static_cast<std::int64_t>(cycles * perCycle))
            << "frame " << frame;
    }
    const std::string red = RedText(m_log);
    const std::string told = "ERROR: Effect 'Block1' (particles/Block1.effect) plays slower: a frame steps at most "
                             "1048576 particles in all effects' loop cycles after a step's first, and the cycles past "
                             "that are left out.";
    EXPECT_NE(red.find(told), std::string::npos) << red;
    EXPECT_EQ(red.find(told, red.find(told) + 1), std::string::npos) << "told twice:\n" << red;
}

// Particles that die as they are born leave the live bound room to spawn
// them again each cycle: a frame spawns at most its bound in all effects
// together, and says so once.
TEST_F(ParticleInstanceTest, WhatAllEffectsSpawnInAFrameIsBounded)
{
    int draws = 0;
    Random::SetSourceForTesting([&draws] {
        ++draws;
        return 0;
    });
    // What a spawned particle draws: the draws of a burst of two less those
    // of a burst of one.
    int perSpawn = 0;
    for (const int count : {1, 2}) {
        draws = 0;
        PlayBlock("{ Texture \"gfx/dot\" 1 EmitterEvents { SpawnParticles { count " + std::to_string(count) + " } } }")
            ->AdvanceTime(m_emitter.get(), 0.05);
        perSpawn = draws - perSpawn;
    }
    // One file more than the frame's spawns have shares for.
    const int files = ParticleFrameBudget::SPAWNS / ParticleFrameBudget::FILE_SPAWNS + 1;
    std::vector<std::unique_ptr<ParticleEffectInstance>> churns;
    for (int file = 0; file < files; ++file)
        churns.push_back(PlayBlock("{ Texture \"gfx/dot\" 1 RepeatTime 0.01 ParticleLifespan 0.001 "
                                   "EmitterEvents { SpawnParticles { count 65536 } } }"));
    for (int frame = 0; frame < 2; ++frame) {
        theEffectSystem->Update();
        draws = 0;
        for (const std::unique_ptr<ParticleEffectInstance>& churn : churns)
            churn->AdvanceTime(m_emitter.get(), 0.05);
        // Five cycles of each, each drawing fewer values of its own than a
        // spawn.
        EXPECT_GE(draws, ParticleFrameBudget::SPAWNS * perSpawn) << "frame " << frame;
        EXPECT_LT(draws, (ParticleFrameBudget::SPAWNS + 5 * files) * perSpawn) << "frame " << frame;
    }
    const std::string red = RedText(m_log);
    for (int file = 3; file < 3 + files; ++file) {
        const std::string block = "Block" + std::to_string(file);
        const std::string told = "ERROR: Effect '" + block + "' (particles/" + block +
                                 ".effect) spawns more than a frame may: at most 65536 particles are spawned in a "
                                 "frame in all effects together and 8192 by one effect file, and the particles past "
                                 "that are left out.";
        EXPECT_NE(red.find(told), std::string::npos) << red;
        EXPECT_EQ(red.find(told, red.find(told) + 1), std::string::npos) << "told twice:\n" << red;
    }
}

// Signal events are part of a frame's budget: an effect file fires at most
// its share of a frame's events and all files together at most the
// frame's; the events past that are left out, each effect whose events are
// is named once, and the next frame fires as many again.
TEST_F(ParticleInstanceTest, WhatAllEffectsFireInAFrameIsBounded)
{
    int fired = 0;
    EventConnection tick = theEventSystem->Register("Tick", [&fired](const NamedParams&) { ++fired; });
    // 64 events in each of the five cycles of a step.
    std::string events;
    for (int event = 0; event < 64; ++event)
        events += "event \"Tick\" ";
    const std::string ticks = "{ RepeatTime 0.01 EmitterEvents { SignalEvents { " + events + "} } }";
    const struct
    {
        int files;
        int fired;
    } cases[] = {
        {1, ParticleFrameBudget::FILE_SIGNAL_EVENTS},
        {ParticleFrameBudget::SIGNAL_EVENTS / ParticleFrameBudget::FILE_SIGNAL_EVENTS + 1,
         ParticleFrameBudget::SIGNAL_EVENTS},
    };
    int played = 0;
    for (const auto& c : cases) {
        std::vector<std::unique_ptr<ParticleEffectInstance>> instances;
        for (int file = 0; file < c.files; ++file)
            instances.push_back(PlayBlock(ticks));
        for (int frame = 0; frame < 2; ++frame) {
            theEffectSystem->Update();
            fired = 0;
            for (const std::unique_ptr<ParticleEffectInstance>& instance : instances)
                instance->AdvanceTime(m_emitter.get(), 0.05);
            EXPECT_EQ(fired, c.fired) << c.files << " files, frame " << frame;
        }
        const std::string red = RedText(m_log);
        for (int file = 0; file < c.files; ++file) {
            const std::string name = "Block" + std::to_string(++played);
            const std::string told = "ERROR: Effect '" + name + "' (particles/" + name +
                                     ".effect) fires more events than a frame may: at most 1024 signal events are "
                                     "fired in a frame in all effects together and 256 by one effect file, and the "
                                     "events past that are left out.";
            EXPECT_NE(red.find(told), std::string::npos) << red;
            EXPECT_EQ(red.find(told, red.find(told) + 1), std::string::npos) << "told twice:\n" << red;
        }
    }
    tick.Disconnect();
}

// One effect file whose particles live on and cover the screen many times
// over keeps only its share of the particles alive, of the sub-effects they
// carry and of each frame's drawn area: an effect played after
// it still gets, and draws, every particle it asks for, and is never named.
TEST_F(ParticleInstanceTest, OneEffectFileCannotTakeWhatEveryOtherEffectNeeds)
{
    m_data.Write("effects/Dot.effect", "Version 2 EffectDefinition { EffectComponent ParticleEffect \"p\" { "
                                       "Texture \"gfx/dot\" 1 ParticleLifespan 1000 EmitterEvents { "
                                       "SpawnParticles { count 1 } } } }");
    theEffectSystem->ThreadedLoadAfterStartup();
    const double hugeArea = 16.0 * 16.0 * 16.0 * 16.0;
    const auto huge = PlayBlock("{ Texture \"gfx/dot\" 1 ParticleLifespan 1000 EmitterEvents { "
                                "SpawnParticles { count 100000 } } ParticleEvents { Scale { age 0, scale 16 } } }");
    const auto hugeCarrier = PlayBlock("{ SubEffect \"Dot\" 1 ParticleLifespan 1000 EmitterEvents { "
                                       "SpawnParticles { count 100000 } } }");
    const auto burst = PlayBlock("{ Texture \"gfx/dot\" 1 ParticleLifespan 1000 EmitterEvents { "
                                 "SpawnParticles { count 100 } } }");
    const auto carrier = PlayBlock("{ SubEffect \"Dot\" 1 ParticleLifespan 1000 EmitterEvents { "
                                   "SpawnParticles { count 10 } } }");
    GXRecorder recorder;
    theGX->SetRecorder(&recorder);
    for (int frame = 0; frame < 2; ++frame) {
        theEffectSystem->Update();
        for (ParticleEffectInstance* instance : {huge.get(), hugeCarrier.get(), burst.get(), carrier.get()})
            instance->AdvanceTime(m_emitter.get(), 1.0 / 60.0);
        EXPECT_EQ(static_cast<int>(huge->GetParticles().size()),
                  ParticleEffectInstance::MAX_LIVE_PARTICLES_PER_FILE);
        EXPECT_EQ(static_cast<int>(hugeCarrier->GetParticles().size()),
                  ParticleEffectInstance::MAX_LIVE_SUB_EFFECTS_PER_FILE);
        EXPECT_EQ(burst->GetParticles().size(), 100u);
        EXPECT_EQ(carrier->GetParticles().size(), 10u);
        recorder.Clear();
        huge->DrawVisibleAspects();
        EXPECT_EQ(recorder.GetPrimitives().size(),
                  static_cast<std::size_t>(ParticleFrameBudget::FILE_DRAWN_AREA / hugeArea));
        recorder.Clear();
        burst->DrawVisibleAspects();
        EXPECT_EQ(recorder.GetPrimitives().size(), 100u) << "frame " << frame;
    }
    theGX->SetRecorder(nullptr);
    const std::string red = RedText(m_log);
    for (const std::string told :
         {"ERROR: Effect 'Block1' (particles/Block1.effect) would have more particles alive than the game holds "
          "(65536 in all effects together, 8192 of one effect file): the particles past that are left out.",
          "ERROR: Effect 'Block1' (particles/Block1.effect) is not drawn whole: a frame draws at most 40 screens of "
          "particles in all effects together and 20 of one effect file, and the particles past that are left out.",
          "ERROR: Effect 'Block2' (particles/Block2.effect) would have more sub-effects alive than the game holds "
          "(4096 in all effects together, 512 of one effect file): the particles past that are left out."})
        EXPECT_NE(red.find(told), std::string::npos) << told << " in:\n" << red;
    for (const char* untold : {"Block3", "Block4", "'Dot'"})
        EXPECT_EQ(red.find(untold), std::string::npos) << red;
}

// Counts are floats in the file and become ints only inside the int's range:
// past its top they count as the most there is room for (the file's share of
// the particles alive), no number as none. A period drawn near 0 from an interval starting at 0 loops at the
// shortest period, not thousands of times a step.
TEST_F(ParticleInstanceTest, CountsPastTheIntAndPeriodsNearZeroStayInRange)
{
    const std::string floatTop = "34" + std::string(37, '0');
    const std::string infinite = "1" + std::string(400, '0');
    const struct
    {
        std::string events;
        std::size_t particles;
    } cases[] = {
        {"SpawnParticles { count 3000000000 }", ParticleEffectInstance::MAX_LIVE_PARTICLES_PER_FILE},
        {"SpawnParticles { count -3000000000 }", 0},
        {"SpawnParticles { count " + floatTop + " }", ParticleEffectInstance::MAX_LIVE_PARTICLES_PER_FILE},
        // Past the float's top: drawn, infinity less infinity, no number.
        {"SpawnParticles { count " + infinite + " }", 0},
        // Spawned at a rate: a particle every 1e-30 s.
        {"SpawnParticles { duration 1 count 1" + std::string(30, '0') + " }",
         ParticleEffectInstance::MAX_LIVE_PARTICLES_PER_FILE},
    };
    for (const auto& c : cases) {
        theEffectSystem->Update();
        auto instance = PlayBlock("{ Texture \"gfx/dot\" 1 ParticleLifespan 100 EmitterEvents { " + c.events +
                                  " } ParticleEvents { Alpha { age 0.5, alpha 0 age 0.49999997, alpha 255 } } }");
        instance->AdvanceTime(m_emitter.get(), 0.05);
        EXPECT_EQ(instance->GetParticles().size(), c.particles) << c.events;
    }

    m_random = Random::MAX;
    const auto quick = PlayBlock("{ Texture \"gfx/dot\" 1 RepeatTime [0, 0.001] ParticleLifespan 100 "
                                 "EmitterEvents { SpawnParticles { count 1 } } }");
    theEffectSystem->Update();
    quick->AdvanceTime(m_emitter.get(), 0.05);
    EXPECT_EQ(quick->GetRepeatTime(), ParticleEffectDefinition::SHORTEST_REPEAT_TIME);
    // Five periods of a little under 0.01 s, and the start of a sixth.
    EXPECT_EQ(quick->GetParticles().size(), 6u);
}

// An effect whose events play it again and again would multiply every step:
// it fires at most its file's share of each frame's events, an emitter
// plays at most its bound of effects at once, and each says so once,
// naming the effect.
TEST_F(ParticleInstanceTest, EffectsPlayingEffectsThroughTheirEventsStopAtTheEmittersBound)
{
    m_data.Write("effects/Twice.effect", "Version 2 EffectDefinition { EffectComponent ParticleEffect \"p\" { "
                                         "EmitterEvents { SignalEvents { event \"Again\" event \"Again\" } } } }");
    theEffectSystem->ThreadedLoadAfterStartup();
    int fired = 0;
    std::size_t most = 0;
    EventConnection again = theEventSystem->Register("Again", [this, &fired, &most](const NamedParams&) {
        ++fired;
        for (int play = 0; play < 64; ++play)
            m_emitter->PlayEffect("Twice", nullptr);
        most = std::max(most, m_emitter->GetEffectCount());
    });
    m_emitter->PlayEffect("Twice", nullptr);
    for (int step = 0; step < 5; ++step) {
        theEffectSystem->Update();
        fired = 0;
        m_emitter->AdvanceTime(0.05);
        EXPECT_LE(fired, ParticleFrameBudget::FILE_SIGNAL_EVENTS) << "step " << step;
    }
    again.Disconnect();
    EXPECT_EQ(most, EffectEmitter::MAX_EFFECTS);
    const std::string red = RedText(m_log);
    for (const std::string told :
         {"ERROR: Effect 'Twice' (effects/Twice.effect) fires more events than a frame may: at most 1024 signal "
          "events are fired in a frame in all effects together and 256 by one effect file, and the events past "
          "that are left out.",
          "ERROR: Effect 'Twice' (effects/Twice.effect) was not played: an emitter plays at most 16384 effects at "
          "once, and plays past that are left out."}) {
        EXPECT_NE(red.find(told), std::string::npos) << red;
        EXPECT_EQ(red.find(told, red.find(told) + 1), std::string::npos);
    }
}

#if QUIL_REPLACE_GLOBAL_NEW
// Memory running out while an effect spawns leaves that spawn out, says so
// in words naming the effect and its file, and the effect plays on.
TEST_F(ParticleInstanceTest, MemoryRunningOutWhileSpawningLeavesTheSpawnOut)
{
    const auto loop = PlayBlock("{ Texture \"gfx/dot\" 1 RepeatTime 0.1 ParticleLifespan 100 "
                                "EmitterEvents { SpawnParticles { count 2000 } } }");
    {
        // Takes all the first region's blocks above the small-object heap's
        // (earlier tests leave free pieces of every size), then gives back
        // one of 4 KiB: the burst's first particles fit, the rest do not.
        std::vector<void*> taken;
        taken.reserve(1 << 16);
        void* room = nullptr;
        for (unsigned long size = 1024 * 1024; size > Wii::WII_SMALL_ALLOCATION[Wii::MEM1]; size /= 2) {
            try {
                for (;;)
                    taken.push_back(Wii::g_heapManagers[Wii::MEM1]->AllocateBlock(size));
            } catch (const std::bad_alloc&) {
            }
            if (size == 4096) {
                room = taken.back();
                taken.pop_back();
            }
        }
        Wii::g_heapManagers[Wii::MEM1]->DeallocateBlock(room);
        loop->AdvanceTime(m_emitter.get(), 0.05);
        EXPECT_TRUE(loop->GetParticles().empty());
        EXPECT_EQ(ParticleEffectInstance::GetLiveParticleCount(), 0);
        for (void* block : taken)
            Wii::g_heapManagers[Wii::MEM1]->DeallocateBlock(block);
    }
    const std::string red = RedText(m_log);
    EXPECT_NE(red.find("ERROR: Effect 'Block1' (particles/Block1.effect) asks for more particles than there is "
                       "memory for: what it asks for at once is left out."),
              std::string::npos)
        << red;
    EXPECT_EQ(red.find("alloc"), std::string::npos) << red;
    loop->AdvanceTime(m_emitter.get(), 0.1);
    EXPECT_EQ(loop->GetParticles().size(), 2000u);
}

using HeapTestSupport::ModsPartTaken;

// A mod's effect may not take the memory the rest of the game keeps: the
// mods' part that runs out while it plays or steps, in it or in the
// sub-effects its particles carry, leaves out the spawn or stops the effect
// whole (what it took comes back), names the effect and where the memory
// ran out, and the game's emitter plays on.
TEST_F(ParticleInstanceTest, MemoryRunningOutInAnEffectStopsThatEffectAndNamesIt)
{
    // A list of the game's own files that holds none of these effects.
    m_data.Write(DataSetManifest::FILE_NAME, "1 Nothing.txt\n");
    auto* listed = new HostFolderTree("GameDataPath", m_data.Path(), false);
    theFileSystem->AddFileTree("GameDataPath", listed);
    theFileSystem->SetManifestTree(listed);
    std::string components;
    for (std::size_t component = 0; component < EffectDefinition::MAX_COMPONENTS; ++component)
        components += "EffectComponent ParticleEffect \"c\" { } ";
    m_data.Write("effects/Heavy.effect", "Version 2 EffectDefinition { " + components + "}");
    m_data.Write("effects/Carrier.effect", "Version 2 EffectDefinition { EffectComponent ParticleEffect \"p\" { "
                                           "SubEffect \"Heavy\" 1 ParticleLifespan 100 EmitterEvents { "
                                           "SpawnParticles { count 16 } } } }");
    // Its event's text, copied at each firing, is longer than the few bytes
    // the room of 0 may still have.
    m_data.Write("effects/Ticker.effect", "Version 2 EffectDefinition { EffectComponent ParticleEffect \"p\" { "
                                          "RepeatTime 0.01 EmitterEvents { SignalEvents { event \"Tick\", string "
                                          "\"Name\" \"" + std::string(200, 't') + "\" } } } }");
    m_data.Write("effects/TickerCarrier.effect", "Version 2 EffectDefinition { EffectComponent ParticleEffect \"p\" "
                                                 "{ SubEffect \"Ticker\" 1 ParticleLifespan 100 EmitterEvents { "
                                                 "SpawnParticles { count 4 } } } }");
    theEffectSystem->ThreadedLoadAfterStartup();
    const struct
    {
        const char* effect;
        // The room the effect has past what the game keeps, and whether it
        // plays and takes a step before the room runs short.
        long room;
        bool hasStepped;
        std::string told;
    } cases[] = {
        {"Heavy", 0, false,
         "ERROR: Effect 'Heavy' (effects/Heavy.effect) could not be played: there is not enough memory for it."},
        {"Carrier", 64 * 1024, false,
         "ERROR: Effect 'Carrier' (effects/Carrier.effect) asks for more particles than there is memory for, with the "
         "sub-effects they carry ('Heavy' (effects/Heavy.effect)): what it asks for at once is left out."},
        {"Ticker", 0, true,
         "ERROR: Effect 'Ticker' (effects/Ticker.effect) is stopped: there is not enough memory for it."},
        {"TickerCarrier", 0, true,
         "ERROR: Effect 'TickerCarrier' (effects/TickerCarrier.effect) is stopped: there is not enough memory for the "
         "effect 'Ticker' (effects/Ticker.effect) that its particles carry."},
    };
    for (const auto& c : cases) {
        if (c.hasStepped) {
            m_emitter->PlayEffect(c.effect, nullptr);
            m_emitter->AdvanceTime(0.05);
            EXPECT_EQ(m_emitter->GetEffectCount(), 1u) << c.effect;
        }
        {
            const ModsPartTaken taken(c.room);
            if (!c.hasStepped)
                m_emitter->PlayEffect(c.effect, nullptr);
            m_emitter->AdvanceTime(0.05);
        }
        EXPECT_EQ(m_emitter->GetEffectCount(), 0u) << c.effect;
        EXPECT_EQ(ParticleEffectInstance::GetLiveParticleCount(), 0) << c.effect;
        const std::string red = RedText(m_log);
        EXPECT_NE(red.find(c.told), std::string::npos) << c.told << " in:\n" << red;
        EXPECT_EQ(red.find("alloc"), std::string::npos) << red;
    }

    m_emitter->PlayEffect("Carrier", nullptr);
    m_emitter->AdvanceTime(0.05);
    EXPECT_EQ(m_emitter->GetEffectCount(), 1u);
    EXPECT_EQ(ParticleEffectInstance::GetLiveParticleCount(), 16);
}
#endif
}
