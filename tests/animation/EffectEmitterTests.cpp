/*
 * Drives an EffectEmitter through playing, stepping, moving, stopping, handing over and drawing,
 * and judges it by the calls its test sparks record. The usual pattern is to play effects, discard
 * what that recorded with TakeCalls, do one thing and compare the whole list, so an extra call or
 * a changed order fails as well. Effects without components record nothing and show only in
 * GetEffectCount. The drawing tests build on the same fixture, add a started renderer and also
 * look at the recorded graphics calls.
 */
#include "EffectTestSupport.h"

#include "console/GameVarBool.h"
#include "platform/host/GXRecorder.h"
#include "platform/host/SoftwareGX.h"
#include "tests/console/ConsoleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

using namespace EffectTestSupport;
using ConsoleTestSupport::LogRecorder;
using Calls = std::vector<std::string>;

namespace
{
class EffectEmitterTest : public EffectTest
{
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        // Without this load the fixture effects would be unknown names, and PlayEffect would log
        // an error instead of creating sparks.
        theEffectSystem->ThreadedLoadAfterStartup();
        TakeCalls();
    }
};

TEST_F(EffectEmitterTest, PlayingLooksTheNameUpAndStartsAtTheNextStep)
{
    EffectEmitter emitter(Vector2(0, 0), 0.0);
    LogRecorder log;
    // An empty name is ignored silently, while an unknown one is logged on each try, the second as
    // well as the first.
    emitter.PlayEffect("", nullptr);
    EXPECT_TRUE(log.Take().empty());
    emitter.PlayEffect("Nowhere", nullptr);
    emitter.PlayEffect("Nowhere", nullptr);
    EXPECT_EQ(log.Take(), (std::vector<ConsoleTestSupport::LogEntry>{
                              ConsoleTestSupport::Red("Unknown effect definition 'Nowhere'"),
                              ConsoleTestSupport::Red("Unknown effect definition 'Nowhere'")}));
    EXPECT_EQ(emitter.GetEffectCount(), 0u);

    // A refused file is known: it plays nothing and is done at its first step.
    emitter.PlayEffect("Ancient", nullptr);
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(emitter.GetEffectCount(), 1u);
    emitter.AdvanceTime(0.01);
    EXPECT_EQ(emitter.GetEffectCount(), 0u);

    NamedParams params;
    params.SetParam("Tag", std::string("blue"));
    // The name matches in any case, and the Tag turns up in both create calls, which shows that
    // the parameters reach each component.
    emitter.PlayEffect("SPARKLE", &params);
    EXPECT_EQ(TakeCalls(), (Calls{"core create blue", "trail create blue"}));
}

TEST_F(EffectEmitterTest, AStepMovesTurnsThenAdvancesAndDropsFinishedEffectsInOrder)
{
    EffectEmitter emitter(Vector2(1, 2), 0.5);
    emitter.PlayEffect("Unversioned", nullptr);
    emitter.PlayEffect("Sparkle", nullptr);
    emitter.PlayEffect("Unversioned", nullptr);
    TakeCalls();

    // 0.15 s at scale 2 makes a step of 0.3 s. That is past the 0.25 s life of Unversioned, so
    // both copies end while Sparkle stays.
    emitter.SetTimeScale(2.0);
    // All effects get the move, then all get the turn. After that they are advanced one by one,
    // and a finished effect is deleted before the next is advanced.
    emitter.AdvanceTime(0.15);
    // Nothing moves this emitter, but every effect still hears of it.
    EXPECT_EQ(TakeCalls(), (Calls{"only move (1,2)>(1,2)", "core move (1,2)>(1,2)", "trail move (1,2)>(1,2)",
                                  "only move (1,2)>(1,2)", "only rotate 0.5>0.5", "core rotate 0.5>0.5",
                                  "trail rotate 0.5>0.5", "only rotate 0.5>0.5", "only advance 0.3",
                                  "only delete", "core advance 0.3", "trail advance 0.3", "only advance 0.3",
                                  "only delete"}));
    EXPECT_EQ(emitter.GetEffectCount(), 1u);

    // A time scale of 0, or a step of 0, stops the emitter's time.
    for (const auto& [scale, seconds] : {std::pair{0.0, 1.0}, std::pair{-1.0, 1.0}, std::pair{1.0, 0.0}}) {
        // A negative scale counts as stopped too: -1 times 1 s must not run the sparks backwards,
        // and even the move and rotate calls stay away.
        emitter.SetTimeScale(scale);
        emitter.AdvanceTime(seconds);
    }
    EXPECT_TRUE(TakeCalls().empty());

    // Every component is stepped, also after one has finished; the effect
    // ends with its last.
    emitter.SetTimeScale(1.0);
    // Sparkle's time is now 0.3 + 0.3 = 0.6 s, short of the trail's 1 s. The 0.4 s step below
    // brings it to 1 s and ends the effect.
    emitter.AdvanceTime(0.3);
    EXPECT_EQ(emitter.GetEffectCount(), 1u);
    emitter.AdvanceTime(0.4);
    EXPECT_EQ(emitter.GetEffectCount(), 0u);
}

TEST_F(EffectEmitterTest, MovesAndTurnsReachEveryEffectWithOldAndNewValues)
{
    EffectEmitter emitter(Vector2(10, 20), 1.0);
    emitter.PlayEffect("Unversioned", nullptr);
    TakeCalls();
    // Setting the position the emitter already has still sends a move, with equal old and new
    // values.
    emitter.SetPosition(Vector2(10, 20));
    emitter.TranslatePosition(Vector2(-4, 0.5f));
    emitter.SetOrientationRadians(2.0);
    emitter.RotateRelative(-0.5);
    EXPECT_EQ(TakeCalls(), (Calls{"only move (10,20)>(10,20)", "only move (10,20)>(6,20.5)", "only rotate 1>2",
                                  "only rotate 2>1.5"}));
    EXPECT_EQ(emitter.GetPosition(), Vector2(6, 20.5f));
    EXPECT_EQ(emitter.GetOrientationRadians(), 1.5);
}

TEST_F(EffectEmitterTest, DestroyingByNameMatchesAnyCaseAndKeepsTheOthersInOrder)
{
    EffectEmitter emitter(Vector2(0, 0), 0.0);
    for (const char* name : {"Unversioned", "Sparkle", "unversioned", "Empty"})
        emitter.PlayEffect(name, nullptr);
    TakeCalls();
    emitter.DestroyEffectsByName("UNVERSIONED");
    EXPECT_EQ(TakeCalls(), (Calls{"only delete", "only delete"}));
    EXPECT_EQ(emitter.GetEffectCount(), 2u);
    // Sparkle and Empty are left. Empty has no components, so the deletes recorded are those of
    // Sparkle's two sparks.
    emitter.DestroyAllEffects();
    EXPECT_EQ(TakeCalls(), (Calls{"core delete", "trail delete"}));
    EXPECT_EQ(emitter.GetEffectCount(), 0u);
}

TEST_F(EffectEmitterTest, StoppingLetsLoopingAndEmittingEffectsEnd)
{
    m_data.Write("effects/Loop.effect", "Version 2 EffectDefinition { EffectComponent TestSpark \"loop\" { life 0.1 loop } }");
    // The fixture has already loaded the folder, so the file written above becomes known through
    // this second read.
    theEffectSystem->Command_ReloadEffects("");
    EffectEmitter emitter(Vector2(0, 0), 0.0);
    emitter.PlayEffect("Loop", nullptr);
    // Ten times the spark's life of 0.1 s passes here, yet looping keeps it from finishing.
    emitter.AdvanceTime(1.0);
    EXPECT_EQ(emitter.GetEffectCount(), 1u);
    TakeCalls();
    emitter.StopLoopingAllEffects();
    EXPECT_EQ(TakeCalls(), Calls{"loop stop looping"});
    // With the loop off, the 1 s already lived exceeds the 0.1 s life, so the next step ends the
    // effect.
    emitter.AdvanceTime(0.01);
    EXPECT_EQ(emitter.GetEffectCount(), 0u);

    // Stopping emission also stops the loop: an effect that would have lived
    // on ends at its next step.
    emitter.PlayEffect("Loop", nullptr);
    emitter.PlayEffect("Sparkle", nullptr);
    TakeCalls();
    emitter.StopEmitting();
    EXPECT_EQ(TakeCalls(), (Calls{"loop stop looping", "core stop looping", "trail stop looping"}));
    // The trail has lived 0.01 s of its 1 s, so it is the stopped emission that ends it. The
    // looping spark needs its loop off as well, since a looping spark does not report itself
    // finished.
    emitter.AdvanceTime(0.01);
    EXPECT_EQ(emitter.GetEffectCount(), 0u);
}

TEST_F(EffectEmitterTest, TakenEffectsMoveToTheEndAndPlayOnFromWhereTheyWere)
{
    EffectEmitter scene(Vector2(0, 0), 0.0);
    scene.PlayEffect("Empty", nullptr);
    auto mover = std::make_unique<EffectEmitter>(Vector2(5, 5), 0.0);
    mover->PlayEffect("Sparkle", nullptr);
    mover->PlayEffect("Unversioned", nullptr);
    mover->AdvanceTime(0.2);
    TakeCalls();

    // The taken effects keep their order and are told of their new emitter; no delete or create is
    // recorded, so they are the same instances.
    EXPECT_EQ(scene.TakeOwnershipOfEffectsFromEmitter(*mover), 2u);
    EXPECT_EQ(mover->GetEffectCount(), 0u);
    EXPECT_EQ(scene.GetEffectCount(), 3u);
    EXPECT_EQ(TakeCalls(), (Calls{"core hand over", "trail hand over", "only hand over"}));
    EXPECT_EQ(scene.TakeOwnershipOfEffectsFromEmitter(scene), 0u);
    // The old emitter is destroyed before the next step, so the sparks have to go on without it.
    mover.reset();

    // "Empty" ends at once; the spark of Unversioned (0.25 s) had 0.2 s already.
    scene.AdvanceTime(0.1);
    EXPECT_EQ(scene.GetEffectCount(), 1u);
    // The trail (1 s) had 0.2 s too: 0.6 s more leaves it short, 0.1 s ends it.
    scene.AdvanceTime(0.6);
    EXPECT_EQ(scene.GetEffectCount(), 1u);
    scene.AdvanceTime(0.1);
    EXPECT_EQ(scene.GetEffectCount(), 0u);
    // A spark adds "on a stranger" to its advance call when the emitter stepping it is not the one
    // it was last handed to.
    for (const std::string& call : TakeCalls())
        EXPECT_EQ(call.find("stranger"), std::string::npos) << call;
}

// A started renderer whose calls to the graphics layer are recorded.
class EffectDrawingTest : public EffectEmitterTest
{
protected:
    void SetUp() override
    {
        EffectEmitterTest::SetUp();
        theRenderer.DoCreate();
        theRenderer->Startup();
        // Attached after Startup, so the calls made while the renderer starts are not recorded.
        theGX->SetRecorder(&m_recorder);
    }
    void TearDown() override
    {
        // The graphics layer was given a pointer to a member of this fixture, so it has to let go
        // before the fixture is destroyed.
        theGX->SetRecorder(nullptr);
        // The variable is global, and debug drawing left on would add primitives to later tests.
        gv_DebugEffects.Set(false);
        theRenderer->Shutdown();
        theRenderer.DoDestroy();
        EffectEmitterTest::TearDown();
    }

    GXRecorder m_recorder;
};

TEST_F(EffectDrawingTest, EffectsDrawInOrderThenNormalBlendingIsRestored)
{
    EffectEmitter emitter(Vector2(0, 0), 0.0);
    emitter.PlayEffect("Unversioned", nullptr);
    emitter.PlayEffect("Sparkle", nullptr);
    emitter.SetTimeScale(0.0);
    emitter.AdvanceTime(1.0);
    TakeCalls();
    m_recorder.Clear();

    // Stopped time does not stop drawing.
    emitter.DrawVisibleAspects();
    EXPECT_EQ(TakeCalls(), (Calls{"only draw", "core draw", "trail draw"}));
    // The sparks leave their own blend mode behind when they draw, so the last call is the one
    // that matters: the emitter has to make it after its effects.
    const std::vector<GXRecorder::Call> blends = m_recorder.GetCalls("SetBlendMode");
    ASSERT_FALSE(blends.empty());
    EXPECT_EQ(blends.back().args, (std::vector<double>{1, 4, 5, 5}));
    EXPECT_TRUE(m_recorder.GetPrimitives().empty());
}

TEST_F(EffectDrawingTest, DebugDrawingMarksEveryEmitterWithCirclesAndItsOrientation)
{
    gv_DebugEffects.Set(true);
    // The line is 15 units long. At orientation 0 it points to smaller y and ends at (100, 100 -
    // 15); a quarter turn takes its end to (100 + 15, 100).
    const struct
    {
        double orientation;
        Vector2 lineEnd;
    } cases[] = {{0.0, Vector2(100, 85)}, {std::numbers::pi / 2.0, Vector2(115, 100)}};
    for (const auto& c : cases) {
        // No effect is played here: the marks belong to the emitter itself.
        EffectEmitter emitter(Vector2(100, 100), c.orientation);
        m_recorder.Clear();
        emitter.DrawVisibleAspects();
        const std::vector<GXRecorder::Primitive>& drawn = m_recorder.GetPrimitives();
        ASSERT_EQ(drawn.size(), 3u);
        const Rgba colours[] = {Rgba::DARKGREEN, Rgba::PURPLE};
        const float radii[] = {3.0f, 10.0f};
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(drawn[i].type, GXPrimitive::LineStrip);
            EXPECT_EQ(drawn[i].vertices.size(), 33u);
            EXPECT_EQ(drawn[i].vertices[0].colour0.g, colours[i].g);
            EXPECT_EQ(drawn[i].vertices[0].colour0.r, colours[i].r);
            // One vertex part of the way round is enough to measure the radius about the emitter's
            // position.
            EXPECT_NEAR(std::hypot(drawn[i].vertices[7].x - 100.0f, drawn[i].vertices[7].y - 100.0f), radii[i], 1e-3);
        }
        ASSERT_EQ(drawn[2].type, GXPrimitive::Lines);
        EXPECT_NEAR(drawn[2].vertices[1].x, c.lineEnd.x, 1e-3);
        EXPECT_NEAR(drawn[2].vertices[1].y, c.lineEnd.y, 1e-3);
        // Red rises from 0 at the first vertex to 255 at the tip, so the two ends of the line can
        // be told apart.
        EXPECT_EQ(drawn[2].vertices[0].colour0.r, 0);
        EXPECT_EQ(drawn[2].vertices[1].colour0.r, 255);
    }
}
}
