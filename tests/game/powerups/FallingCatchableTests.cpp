/*
 * Checks how a falling reward is launched, moves, is missed, caught, drawn and destroyed, and how
 * the free function ReflectVector mirrors a velocity. A small subclass journals its own hooks into
 * the fixture's log, while an EventRecorder keeps the events the reward fires, so a test can read
 * both the calls and the announcements. Random draws are forced and the step is fixed, which makes
 * each expected number computable by hand. A recorder has to exist before the action it watches,
 * because it keeps just what is fired afterwards.
 */
#include "animation/EffectEmitter.h"
#include "console/GameVarManagerSubsystem.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "game/powerups/FallingCatchable.h"
#include "game/tracks/RenderQueue.h"
#include "tests/game/powerups/PowerupTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using PowerupTestSupport::EventRecorder;

namespace
{
// A reward of radius 10 that journals its catch.
class FallingTestCatchable : public FallingCatchable
{
public:
    // The three effect colours all differ, so a test that reads a tint back can tell which of the
    // three effects it came from.
    FallingTestCatchable(const Vector2& position, const Vector2& velocity, std::vector<std::string>& journal)
        : FallingCatchable(position, velocity, "Spawn", Rgba(1, 2, 3, 4), "Falling", Rgba(5, 6, 7, 8), "Catch",
                           Rgba(9, 10, 11, 12)),
          m_journal(journal)
    {
        // The radius enters the expected numbers below: it decides where a side bounce starts and
        // how far past the view's bottom a centre may lie.
        AddCollisionDisc(10.0f, Vector2::ZERO);
        SetCatchText(std::string("caught"));
        SetCatchTextColor(Rgba(0, 255, 0, 255));
    }

    // Read from a plain member so that a test can choose the pull after construction.
    float GetFallingAcceleration() const override { return m_acceleration; }
    void RenderQueueCallback() const override { m_journal.push_back("drawn"); }

    // Zero by default, so a reward falls only in a test that asks for it.
    float m_acceleration = 0.0f;

protected:
    void OnCatch() override { m_journal.push_back("OnCatch"); }

private:
    // A reference, which lets the const draw callback append to it. The log must outlive the
    // reward; the fixture's m_log does.
    std::vector<std::string>& m_journal;
};

class FallingCatchableTest : public PowerupTestSupport::PowerupFixture
{
protected:
    // The name must belong to a registered variable, since the lookup result is dereferenced
    // unchecked.
    void SetVariable(const char* name, const char* value)
    {
        theGameVarManager->FindGameVar(name)->SetFromString(value);
    }

    std::vector<std::string> m_log;
};

TEST_F(FallingCatchableTest, LaunchesUpwardsAtARandomAngleAndSpeed)
{
    struct Case
    {
        int angleDraw;
        int speedDraw;
        const char* minSpeed;
        const char* maxSpeed;
        float x;
        float y;
    };
    // The angle draw runs from 45 degrees right of straight up (0) to 45 degrees left (32767), and
    // the speed draw from the minimum to the maximum. Row one: speed 250 at 45 degrees gives 250 *
    // 0.7071 = 176.78 on both axes, with y negative because up is negative. The last row swaps the
    // limits: the middle draw of 300 to 100 is still 200, so 141.42.
    for (const Case& c : {Case{0, 32767, "150", "250", 176.78f, -176.78f},
                          Case{32767, 0, "150", "250", -106.07f, -106.07f},
                          Case{16383, 0, "200", "200", 0.0f, -200.0f},
                          Case{0, 16383, "300", "100", 141.42f, -141.42f}}) {
        SetVariable("FallingCatchableStartingMinVelocity", c.minSpeed);
        SetVariable("FallingCatchableStartingMaxVelocity", c.maxSpeed);
        // The order matters: the first forced number is used for the angle, the second for the
        // speed.
        ForceRandom({c.angleDraw, c.speedDraw});
        const Vector2 velocity = FallingCatchable::GetStartingVelocity();
        EXPECT_NEAR(velocity.x, c.x, 0.01f) << c.angleDraw << " " << c.speedDraw;
        EXPECT_NEAR(velocity.y, c.y, 0.01f) << c.angleDraw << " " << c.speedDraw;
    }
    // The variables live in the global manager, so the last row's swapped limits would otherwise
    // stay set after the loop. The checks above do not abort the test, so this is reached even
    // when one fails.
    SetVariable("FallingCatchableStartingMinVelocity", "150");
    SetVariable("FallingCatchableStartingMaxVelocity", "250");
}

TEST_F(FallingCatchableTest, BouncesOffTheRegionSidesWithinTheStepAndFallsByEuler)
{
    struct Case
    {
        Vector2 position;
        Vector2 velocity;
        Vector2 nextPosition;
        Vector2 nextVelocity;
    };
    // The view is wider than the region: the bounce still uses the region.
    for (const Case& c : {Case{{5, 300}, {-100, 0}, {20, 300}, {100, 30}},
                          Case{{795, 300}, {100, -50}, {780, 295}, {-100, -20}},
                          Case{{400, 300}, {100, 0}, {410, 300}, {100, 30}}}) {
        // First row: x 5 is closer to the left side than the radius 10. The expected 20 is 10, the
        // nearest allowed centre, plus 100 * 0.1 with the velocity already turned round. On the
        // right, 790 - 10 gives 780 in the same way.
        FallingTestCatchable catchable(c.position, c.velocity, m_log);
        catchable.m_acceleration = 300.0f;
        catchable.Update(0.1);
        EXPECT_NEAR(catchable.GetPosition().x, c.nextPosition.x, 1e-3f);
        // The position moves by the velocity from before the pull: 300 - 50 * 0.1 = 295, while the
        // velocity becomes -50 + 300 * 0.1 = -20.
        EXPECT_NEAR(catchable.GetPosition().y, c.nextPosition.y, 1e-3f);
        EXPECT_NEAR(catchable.GetVelocity().x, c.nextVelocity.x, 1e-3f);
        EXPECT_NEAR(catchable.GetVelocity().y, c.nextVelocity.y, 1e-3f);
    }
}

TEST_F(FallingCatchableTest, IsMissedOnlyBelowTheView)
{
    EventRecorder recorder({"MissCatchable"});
    // The view's bottom lies at 650, 50 below the region's.
    FallingTestCatchable inView(Vector2(400, 655), Vector2::ZERO, m_log);
    // Far above the view is not a miss, as a reward launched upwards may come back down.
    FallingTestCatchable aboveTop(Vector2(400, -500), Vector2::ZERO, m_log);
    // With radius 10 the upper edge lies at 651, just past the view's bottom at 650. The one at
    // 655 still reaches up to 645 and so counts as visible.
    FallingTestCatchable below(Vector2(400, 661), Vector2::ZERO, m_log);
    EXPECT_FALSE(inView.ShouldDestroy());
    EXPECT_FALSE(aboveTop.ShouldDestroy());
    EXPECT_TRUE(inView.CanGameProgress() == false);
    EXPECT_TRUE(recorder.m_events.empty());
    // The query itself sends the miss event: the recorder was still empty one line earlier. Asking
    // is therefore not free of side effects.
    EXPECT_TRUE(below.ShouldDestroy());
    EXPECT_EQ(recorder.Names(), std::vector<std::string>{"MissCatchable"});
}

TEST_F(FallingCatchableTest, ACatchAnnouncesTextEffectKindAndCatchInOrder)
{
    FallingTestCatchable catchable(Vector2(300, 200), Vector2::ZERO, m_log);
    EventRecorder recorder({"DisplayFloatingText", "PlayShooterCatchEffect", "CatchableCaught"});
    // A second listener writes the event into the same log as the OnCatch hook. The recorder alone
    // could not show that the hook runs before the announcement.
    theEventSystem->Register("CatchableCaught", EventSlot(recorder, [this](const NamedParams&) {
                                 m_log.push_back("CatchableCaught");
                             }));
    catchable.OnShooterCollision();
    EXPECT_EQ(m_log, (std::vector<std::string>{"OnCatch", "CatchableCaught"}));
    // Asserted rather than expected, because the code below indexes the first two events.
    ASSERT_EQ(recorder.Names(),
              (std::vector<std::string>{"DisplayFloatingText", "PlayShooterCatchEffect", "CatchableCaught"}));
    const NamedParams& text = recorder.m_events[0].second;
    UnicodeString shown;
    Rgba tint;
    Vector2 position;
    ASSERT_EQ(text.GetParam("Text", &shown), NamedParams::PARAM_FOUND);
    EXPECT_EQ(shown, UnicodeString("caught"));
    ASSERT_EQ(text.GetParam("Tint", &tint), NamedParams::PARAM_FOUND);
    EXPECT_EQ(tint, Rgba(0, 255, 0, 255));
    ASSERT_EQ(text.GetParam("Position", &position), NamedParams::PARAM_FOUND);
    EXPECT_EQ(position, Vector2(300, 200));

    const NamedParams& effect = recorder.m_events[1].second;
    std::string name;
    NamedParams variables;
    ASSERT_EQ(effect.GetParam("EffectName", &name), NamedParams::PARAM_FOUND);
    EXPECT_EQ(name, "Catch");
    ASSERT_EQ(effect.GetParam("EffectVariables", &variables), NamedParams::PARAM_FOUND);
    // The tint is nested inside the effect's own variables and is the catch colour from the
    // constructor, not the green set for the text.
    ASSERT_EQ(variables.GetParam("Tint", &tint), NamedParams::PARAM_FOUND);
    EXPECT_EQ(tint, Rgba(9, 10, 11, 12));
    EXPECT_TRUE(catchable.ShouldDestroy());
}

TEST_F(FallingCatchableTest, AnnouncesItsBirthAndHandsItsEffectsOnAtItsDeath)
{
    EventRecorder recorder({"CatchableSpawned", "TakeEffect"});
    // Created on the heap so that the test picks the moment of death and can look at the events on
    // both sides of it.
    auto* catchable = new FallingTestCatchable(Vector2(300, 200), Vector2::ZERO, m_log);
    ASSERT_EQ(recorder.Names(), std::vector<std::string>{"CatchableSpawned"});
    delete catchable;
    ASSERT_EQ(recorder.Names(), (std::vector<std::string>{"CatchableSpawned", "TakeEffect"}));
    EffectEmitter* emitter = nullptr;
    EXPECT_EQ(recorder.m_events[1].second.GetParam("EffectEmitter", &emitter), NamedParams::PARAM_FOUND);
    EXPECT_NE(emitter, nullptr);
}

TEST_F(FallingCatchableTest, DrawsThroughTheKindInTheOverlayPassAndItsGroup)
{
    FallingTestCatchable catchable(Vector2(300, 200), Vector2::ZERO, m_log);
    RenderQueue queue;
    catchable.EnqueueDraw(queue);
    ASSERT_EQ(queue.GetCommands().size(), 1u);
    const RenderQueue::RenderCommand& command = *queue.GetCommands()[0];
    EXPECT_EQ(command.GetPass(), 12);
    EXPECT_EQ(command.GetDepth(), 0.0f);
    EXPECT_EQ(command.GetTexture(), nullptr);
    EXPECT_STREQ(command.GetGroup(), "FallingCatchable");
    // Rendering the queued command leads back to the reward's own callback, so the reward has to
    // be alive until the queue has been rendered.
    queue.Render();
    EXPECT_EQ(m_log, std::vector<std::string>{"drawn"});
}

TEST(ReflectVectorTest, MirrorsAboutTheNormalMadeUnitLength)
{
    struct Case
    {
        Vector2 normal;
        Vector2 expected;
    };
    const Vector2 v(3.0f, -4.0f);
    // The result is v - 2 * (v . n) * n. A normal of length 2 gives the same as a unit one, and a
    // zero normal leaves the vector as it was. A normal that is almost unit length is used
    // unscaled: with 1.0004, y becomes -4 + 2 * 4.0016 * 1.0004 = 4.0064, where rescaling would
    // give 4.
    for (const Case& c : {Case{{1, 0}, {-3, -4}}, Case{{-1, 0}, {-3, -4}}, Case{{2, 0}, {-3, -4}},
                          Case{{0, 0}, {3, -4}}, Case{{0, 1.0004f}, {3.0f, 4.0064f}}}) {
        const Vector2 reflected = ReflectVector(v, c.normal);
        EXPECT_NEAR(reflected.x, c.expected.x, 1e-4f) << c.normal.x << "," << c.normal.y;
        EXPECT_NEAR(reflected.y, c.expected.y, 1e-4f) << c.normal.x << "," << c.normal.y;
    }
}
}
