/*
 * Checks the defaults of GameObject and GameObjectCollideable, the end of event handlers on
 * destruction, and the collision geometry of discs. Small subclasses supply a fixed position and
 * velocity or count the events they hear. Discs are placed relative to the object's position, and
 * the bounds, traces and debug drawing are compared with values worked out by hand. A trace yields
 * the fraction of the step's movement done at first contact: 0 for contact at the start, 1 for
 * none.
 */
#include "core/AABB2.h"
#include "core/EventConnection.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "game/tracks/GameObjectCollideable.h"
#include "game/tracks/RenderQueue.h"
#include "graphics/RendererSubsystem.h"
#include "platform/host/GXRecorder.h"
#include "platform/host/SoftwareGX.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
class ListeningObject : public GameObject
{
public:
    explicit ListeningObject(int& heard) : m_heard(heard)
    {
        m_connection = theEventSystem->Register("TestGameObjectPing", EventSlot(this, &ListeningObject::OnPing));
    }
    // Cuts the connection by hand, before the base class destructor runs.
    ~ListeningObject() override { m_connection.Disconnect(); }

    void EnqueueDraw(RenderQueue&) const override {}
    void Update(double) override {}
    void OnPing(const NamedParams&) { ++m_heard; }

private:
    // Refers to the test's own counter, which must outlive the object.
    int& m_heard;
    EventConnection m_connection;
};

// A plain object whose connection is not cut by hand: only the tracking
// base can end it.
class UntidyListener : public GameObject
{
public:
    explicit UntidyListener(int& heard) : m_heard(heard)
    {
        // The returned connection is dropped, yet the handler stays registered: the test below
        // expects the first Fire to reach it.
        theEventSystem->Register("TestGameObjectPing", EventSlot(this, &UntidyListener::OnPing));
    }
    void EnqueueDraw(RenderQueue&) const override {}
    void Update(double) override {}
    void OnPing(const NamedParams&) { ++m_heard; }

private:
    int& m_heard;
};

class TestCollideable : public GameObjectCollideable
{
public:
    explicit TestCollideable(Vector2 position = Vector2::ZERO, Vector2 velocity = Vector2::ZERO)
        : m_position(position), m_velocity(velocity)
    {
    }
    void EnqueueDraw(RenderQueue&) const override {}
    void Update(double) override {}
    Vector2 GetPosition() const override { return m_position; }
    Vector2 GetVelocity() const override { return m_velocity; }

private:
    Vector2 m_position;
    Vector2 m_velocity;
};
}

TEST(GameObject, DefaultsLetTheObjectLiveAndTheGameProgress)
{
    int heard = 0;
    const ListeningObject object(heard);
    EXPECT_FALSE(object.ShouldDestroy());
    EXPECT_TRUE(object.CanGameProgress());
    const TestCollideable collideable;
    EXPECT_FALSE(collideable.ShouldDestroy());
    EXPECT_TRUE(collideable.CanGameProgress());
    EXPECT_FALSE(collideable.ShouldBlockTargetingIndicator());
    EXPECT_EQ(collideable.GetVelocity(), Vector2::ZERO);
}

TEST(GameObject, DestroyingAnObjectThroughItsBaseEndsItsEventHandlers)
{
    int heard = 0;
    // Held by a base pointer so that the delete below goes through GameObject's destructor;
    // UntidyListener declares none of its own.
    GameObject* object = new UntidyListener(heard);
    theEventSystem->Fire("TestGameObjectPing", nullptr);
    EXPECT_EQ(heard, 1);
    delete object;
    // The counter belongs to the test and outlives the object, so it can show that this second
    // event reached no handler.
    theEventSystem->Fire("TestGameObjectPing", nullptr);
    EXPECT_EQ(heard, 1);
}

TEST(GameObjectCollideable, ReactionsDefaultToNothing)
{
    TestCollideable collideable;
    collideable.OnShooterCollision();
    EXPECT_FALSE(collideable.OnLightningBoltColumnCollide());
    EXPECT_FALSE(collideable.OnFireballBlastRadiusCollide());
}

TEST(GameObjectCollideable, WithoutDiscsNothingIsHitAndTheBoxIsInverted)
{
    const TestCollideable collideable(Vector2(3.0f, 4.0f), Vector2(10.0f, 0.0f));
    EXPECT_FALSE(collideable.HasCollision());
    // The box surrounds the object's position, so only the lack of discs can explain the miss.
    EXPECT_EQ(collideable.TraceCollisionWith(AABB2(-100.0f, -100.0f, 100.0f, 100.0f), 1.0f), 1.0f);
    EXPECT_EQ(collideable.TraceCollisionWith(GameObjectCollideable::Disc(Vector2(3.0f, 4.0f), 50.0f),
                                             Vector2::ZERO, 1.0f),
              1.0f);
    // The empty box has its minima above its maxima. The lower limit is written as the negated
    // max(), since min() for a float is the smallest positive normal value, not the most negative
    // one.
    const float largest = std::numeric_limits<float>::max();
    EXPECT_EQ(collideable.GetAABB2FromBounds(), AABB2(largest, largest, -largest, -largest));
}

TEST(GameObjectCollideable, DiscsAreKeptInOrderAndReplacedWhole)
{
    TestCollideable collideable(Vector2(100.0f, 200.0f));
    collideable.AddCollisionDisc(2.0f, Vector2(-10.0f, 0.0f));
    collideable.AddCollisionDisc(1.0f, Vector2(5.0f, -20.0f));
    EXPECT_TRUE(collideable.HasCollision());
    // The first disc is centred on (90, 200) and spans 88 to 92 by 198 to 202; the second, on
    // (105, 180), spans 104 to 106 by 179 to 181. The box joins both.
    EXPECT_EQ(collideable.GetAABB2FromBounds(), AABB2(88.0f, 179.0f, 106.0f, 202.0f));

    // Had the two earlier discs been kept, the box would still begin at 88, 179.
    collideable.SetCollision({GameObjectCollideable::Disc(Vector2(1.0f, 1.0f), 1.0f)});
    EXPECT_EQ(collideable.GetAABB2FromBounds(), AABB2(100.0f, 200.0f, 102.0f, 202.0f));
    collideable.SetCollision({});
    EXPECT_FALSE(collideable.HasCollision());
}

TEST(GameObjectCollideable, BoundsOfNegativeDiscsKeepTheirNegativeMaxima)
{
    TestCollideable collideable;
    collideable.AddCollisionDisc(2.0f, Vector2(-10.0f, -10.0f));
    collideable.AddCollisionDisc(1.0f, Vector2(-5.0f, -20.0f));
    // Maxima that started from zero, or from the smallest positive float, would hide the right
    // answers of -4 and -8.
    EXPECT_EQ(collideable.GetAABB2FromBounds(), AABB2(-12.0f, -21.0f, -4.0f, -8.0f));
}

TEST(GameObjectCollideable, BoxTraceFindsTheEarliestContactOfAnyDisc)
{
    struct Case
    {
        const char* what;
        Vector2 position;
        Vector2 velocity;
        std::vector<Vector2> offsets;  // every disc of radius 1
        AABB2 box;
        float expected;
    };
    // In the first case the disc's front is at x = 1 and the edge at x = 5, so 4 of 10 units pass
    // before contact: 0.4. With a second disc 2 ahead the gap is 2, giving 0.2. A disc wholly
    // inside the box counts as contact at 0 though it meets no edge, and the fast disc ends at x =
    // 100, far beyond the box, but still reports 4 / 100.
    const Case cases[] = {
        {"moving into the near edge", {0, 0}, {10, 0}, {{0, 0}}, {5, -1, 7, 1}, 0.4f},
        {"half the step moves half as far", {0, 0}, {20, 0}, {{0, 0}}, {5, -1, 7, 1}, 0.2f},
        {"the leading disc decides", {0, 0}, {10, 0}, {{0, 0}, {2, 0}}, {5, -1, 7, 1}, 0.2f},
        {"moving up into the bottom edge", {0, 10}, {0, -10}, {{0, 0}}, {-1, 2, 1, 4}, 0.5f},
        {"passing by", {0, 0}, {10, 0}, {{0, 0}}, {5, 3, 7, 5}, 1.0f},
        {"moving away", {0, 0}, {-10, 0}, {{0, 0}}, {5, -1, 7, 1}, 1.0f},
        {"wholly inside, never crossing an edge", {0, 0}, {1, 0}, {{0, 0}}, {-10, -10, 10, 10}, 0.0f},
        {"inside and standing still", {0, 0}, {0, 0}, {{0, 0}}, {-10, -10, 10, 10}, 0.0f},
        {"touching an edge at the start", {4, 0}, {0, 0}, {{0, 0}}, {5, -1, 7, 1}, 0.0f},
        {"a fast disc does not tunnel through", {0, 0}, {100, 0}, {{0, 0}}, {5, -1, 6, 1}, 0.04f},
    };
    for (const Case& test : cases) {
        TestCollideable collideable(test.position, test.velocity);
        for (const Vector2& offset : test.offsets)
            collideable.AddCollisionDisc(1.0f, offset);
        EXPECT_NEAR(collideable.TraceCollisionWith(test.box, 1.0f), test.expected, 1e-5f) << test.what;
    }
    // Shows that the result is a fraction of the step and not a time: 20 units per second over 0.5
    // covers 10 units, and the gap of 4 gives 0.4, where the elapsed time would be 0.2.
    TestCollideable halfStep(Vector2::ZERO, Vector2(20.0f, 0.0f));
    halfStep.AddCollisionDisc(1.0f, Vector2::ZERO);
    EXPECT_NEAR(halfStep.TraceCollisionWith(AABB2(5.0f, -1.0f, 7.0f, 1.0f), 0.5f), 0.4f, 1e-5f);
}

TEST(GameObjectCollideable, DiscTraceMovesBothParties)
{
    struct Case
    {
        const char* what;
        Vector2 ownVelocity;
        GameObjectCollideable::Disc other;
        Vector2 otherVelocity;
        float expected;
    };
    // Contact comes when the centres are 2 apart, the sum of the radii. From 6 apart the gap is 4,
    // closed at 10 for 0.4, at 10 + 10 for 0.2 and at 8 for 0.5. In the last case the centres are
    // nearest at the start, about 7.07 apart, and then separate.
    const Case cases[] = {
        {"own disc moving onto a still one", {10, 0}, {{6, 0}, 1}, {0, 0}, 0.4f},
        {"both closing in", {10, 0}, {{6, 0}, 1}, {-10, 0}, 0.2f},
        {"the other catching up from behind", {0, 0}, {{-6, 0}, 1}, {8, 0}, 0.5f},
        {"already overlapping", {0, 0}, {{1, 0}, 1}, {0, 0}, 0.0f},
        {"too far to meet", {1, 0}, {{6, 0}, 1}, {0, 0}, 1.0f},
        {"crossing paths without touching", {0, 10}, {{5, -5}, 1}, {-10, 0}, 1.0f},
    };
    for (const Case& test : cases) {
        TestCollideable collideable(Vector2(0.0f, 0.0f), test.ownVelocity);
        collideable.AddCollisionDisc(1.0f, Vector2::ZERO);
        EXPECT_NEAR(collideable.TraceCollisionWith(test.other, test.otherVelocity, 1.0f), test.expected, 1e-5f)
            << test.what;
    }
    // The disc added first needs 7 units and would give 0.7; the second starts 5 from the target
    // and needs only 3. The earliest contact must win, not the first disc in the list.
    TestCollideable twoDiscs(Vector2(0.0f, 0.0f), Vector2(10.0f, 0.0f));
    twoDiscs.AddCollisionDisc(1.0f, Vector2(-3.0f, 0.0f));
    twoDiscs.AddCollisionDisc(1.0f, Vector2(1.0f, 0.0f));
    EXPECT_NEAR(twoDiscs.TraceCollisionWith(GameObjectCollideable::Disc(Vector2(6.0f, 0.0f), 1.0f), Vector2::ZERO,
                                            1.0f),
                0.3f, 1e-5f);
}

TEST(GameObjectCollideable, CollisionIsDrawnAsRedCirclesAroundEachDisc)
{
    theRenderer.DoCreate();
    theRenderer->Startup();
    GXRecorder recorder;
    // Set after Startup and removed before Shutdown, so only drawing between the two is recorded.
    // The recorder is a local, so theGX must let go of it before the test returns.
    theGX->SetRecorder(&recorder);

    TestCollideable collideable(Vector2(100.0f, 50.0f));
    collideable.AddCollisionDisc(10.0f, Vector2(5.0f, 0.0f));
    collideable.AddCollisionDisc(100.0f, Vector2(0.0f, -20.0f));
    collideable.DrawCollision();

    theGX->SetRecorder(nullptr);
    // The renderer is taken down before the assertions, because a failing ASSERT_EQ returns at
    // once and would leave it running for later tests.
    theRenderer->Shutdown();
    theRenderer.DoDestroy();

    const std::vector<GXRecorder::Primitive>& strips = recorder.GetPrimitives();
    ASSERT_EQ(strips.size(), 2u);
    // Centres are the object's position plus each offset. Thirteen points make 12 segments, with
    // the first point repeated to close the circle; 29 make 28, so the larger circle gets more
    // segments.
    const struct
    {
        Vector2 centre;
        float radius;
        size_t vertices;  // the segment count that the renderer chose, closed
    } expected[] = {{{105, 50}, 10, 13}, {{100, 30}, 100, 29}};
    for (size_t i = 0; i < strips.size(); ++i) {
        EXPECT_EQ(strips[i].type, GXPrimitive::LineStrip);
        EXPECT_EQ(strips[i].vertices.size(), expected[i].vertices);
        for (const GXRecorder::Vertex& vertex : strips[i].vertices) {
            // Measuring the distance from the centre leaves the starting angle and the drawing
            // direction open.
            EXPECT_NEAR(std::hypot(vertex.x - expected[i].centre.x, vertex.y - expected[i].centre.y),
                        expected[i].radius, 1e-3f);
            EXPECT_EQ(vertex.colour0.r, 255);
            EXPECT_EQ(vertex.colour0.g, 0);
            EXPECT_EQ(vertex.colour0.b, 0);
        }
    }
}
