/*
 * Exercises the object that rolls along a track: its turning, the animation that rolls with it,
 * its shadow, its render pass, its mirror image and the effect it carries. Nearly everything
 * happens when a mover gets a new track position, so the tests place one, read its fields and take
 * the calls it reported since the last look. What is drawn is checked either as commands in a
 * render queue or as primitives caught by a recorder. A fixture with marked sections supplies
 * shade, water and unshootable stretches. Many expected numbers rest on the default game
 * variables, which the last test pins down.
 */
#include "animation/AnimInstance.h"
#include "console/GameVarBool.h"
#include "console/GameVar.h"
#include "console/GameVarManagerSubsystem.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "game/tracks/MaskCover.h"
#include "game/tracks/RenderQueue.h"
#include "game/tracks/TrackMover.h"
#include "graphics/FontSystem.h"
#include "graphics/RendererSubsystem.h"
#include "platform/host/GXRecorder.h"
#include "platform/host/SoftwareGX.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/graphics/FontTestSupport.h"
#include "tests/graphics/TextureTestSupport.h"
#include "tests/game/tracks/MoverTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using ConsoleTestSupport::LogRecorder;
using MoverTestSupport::SetGameStep;
using MoverTestSupport::TestMover;
using TrackTestSupport::Chain;
using TrackTestSupport::Sections;
using TrackTestSupport::Verts;

namespace
{
using Calls = std::vector<std::string>;

class TrackMoverTest : public MoverTestSupport::MoverTest
{
protected:
    void SetUp() override
    {
        // The base fixture has to be set up before an animation can be added to its services.
        MoverTest::SetUp();
        AddRollingAnim("roll");
    }

    // A mover of radius 10 on the rolling animation, at its first frame.
    std::unique_ptr<TestMover> Rolling(const std::string& effect = "")
    {
        auto mover = std::make_unique<TestMover>(effect);
        mover->SetAnimation("roll");
        // Starting from time 0 lets the tests read the animation's time directly as distance
        // rolled divided by radius.
        mover->m_animInstance->SetTime(0.0);
        return mover;
    }
};

// S climbs at 10 degrees; T runs level after it.
const std::string SLOPE = Verts({"0 0 0", "98.4808 -17.3648 0", "198.4808 -17.3648 0"}) +
                          Sections({{"S", "0 1"}, {"T", "1 2"}});

TEST_F(TrackMoverTest, TurningTakesTheShorterWayAndSnapsOntoTheTrack)
{
    Build(SLOPE);
    // S rises 17.3648 over 98.4808, which is 100 units at 10 degrees. Up is negative y, yet the
    // orientation reads +10; the cases below rest on that sign.
    ASSERT_NEAR(At("S", 10).GetOrientationDegrees(), 10.0f, 1e-3f);
    const struct
    {
        // The turn is speed x deviation factor x distance factor. From 350 to 10 the shorter way
        // is 20 degrees: 120 x 20/25 = 96, times 3/30 for 3 units travelled, gives 9.6 and so
        // 359.6. Over 30 units it would be 96, more than the 20 left, so it stops at 10.
        float from, travelled, expected;
    } cases[] = {
        {350, 3, 359.6f},   // up through 360: 120 x 20/25 x 3/30
        {30, 3, 20.4f},     // down
        {30, -3, 20.4f},    // backwards turns the same way
        {350, 30, 10.0f},   // a step past the track's orientation snaps onto it
        {2, 3, 5.84f},      // a smaller deviation turns slower: 120 x 8/25 x 3/30
    };
    for (const auto& c : cases) {
        auto mover = Rolling();
        mover->SetTrackPos(At("S", 40));
        // The first placement takes over the track's orientation, so the wanted starting angle can
        // only be written after it. The second placement is the one that turns.
        mover->m_rotation = c.from;
        mover->SetTrackPos(At("S", 40 + c.travelled));
        EXPECT_NEAR(mover->m_rotation, c.expected, 1e-3f) << c.from << " by " << c.travelled;
        // The picture is drawn a quarter turn ahead of the rotation along the track.
        EXPECT_NEAR(mover->GetDrawRotation(), 90.0f + c.expected, 1e-3f);
    }

    // Without an animation the first placement's rotation stays.
    TestMover still;
    // T is level, yet the rotation stays at the 10 degrees of S after two placements on T. Only
    // the explicit alignment brings it to 0.
    still.SetTrackPos(At("S", 40));
    still.SetTrackPos(At("T", 40));
    still.SetTrackPos(At("T", 60));
    EXPECT_NEAR(still.m_rotation, 10.0f, 1e-3f);
    still.ForceAlignToTrackOrientation();
    EXPECT_NEAR(still.m_rotation, 0.0f, 1e-3f);
}

TEST_F(TrackMoverTest, TheAnimationRollsByDistanceAndReportsEachLoopForwards)
{
    Build(Chain({100, 100}));
    auto mover = Rolling();
    EXPECT_FLOAT_EQ(mover->GetRadius(), 10.0f);
    EXPECT_FALSE(mover->m_animInstance->IsPlaying());
    mover->SetTrackPos(At("A", 10));  // from off the track: no distance, no roll
    EXPECT_EQ(mover->m_animInstance->GetTime(), 0.0);

    // Throws away what the first placement reported, so each row below sees only its own calls.
    mover->Take();

    // Four frames, one a second: the frame is the whole seconds modulo 4.
    const struct
    {
        // Measured from the start of A, so 120 means 20 units into B. The rows build on each
        // other: each starts where the one before ended.
        float to;
        // The distance from 10 divided by the radius: (120 - 10) / 10 = 11. Rolling back past the
        // starting place makes it negative, as (5 - 10) / 10 = -0.5.
        double time;
        Calls calls;
    } steps[] = {
        {35, 2.5, {"shootable"}},              // 25 units at radius 10: 2.5 s
        {50, 4.0, {"looped", "shootable"}},    // frame 2 to frame 0
        {120, 11.0, {"shootable"}},            // across sections; frame 0 to 3 is no drop
        {140, 13.0, {"looped", "shootable"}},  // frame 3 to 1
        {60, 5.0, {"shootable"}},              // backwards never loops
        {45, 3.5, {"shootable"}},
        {5, -0.5, {"shootable"}},              // back across the start of the frames
    };
    for (const auto& step : steps) {
        mover->SetTrackPos(step.to > 100 ? At("B", step.to - 100) : At("A", step.to));
        EXPECT_NEAR(mover->m_animInstance->GetTime(), step.time, 1e-4) << step.to;
        EXPECT_EQ(mover->Take(), step.calls) << step.to;
    }

    // The modifier scales the roll.
    mover->m_modifier = 2.0f;
    mover->SetTrackPos(At("A", 25));
    EXPECT_NEAR(mover->m_animInstance->GetTime(), 0.5, 1e-4);
}

TEST_F(TrackMoverTest, TheRollIsMeasuredInRadiiAtTheNewPlacesScale)
{
    // Rising from height 0 (scale 1) to 10 (scale 2).
    Build(Verts({"0 0 0", "100 0 10"}) + Sections({{"A", "0 1"}}), "MinScale 1\nMaxScale 2\n");
    auto mover = Rolling();
    mover->SetTrackPos(At("A", 10));
    // Height 6 of 10 gives scale 1.6, so the 50 units travelled are 50 / 16 = 3.125 seconds. The
    // scale of the place left behind, 1.1, would have given about 4.5.
    const TrackPos next = At("A", 60);
    ASSERT_FLOAT_EQ(next.GetScale(), 1.6f);
    mover->SetTrackPos(next);
    EXPECT_NEAR(mover->m_animInstance->GetTime(), 50.0 / (1.6 * 10.0), 1e-4);
    EXPECT_FLOAT_EQ(mover->GetRadius(), 16.0f);
}

TEST_F(TrackMoverTest, AnUnknownAnimationIsReportedAndTheMoverRunsWithoutOne)
{
    Build(Chain({100}));
    LogRecorder log;
    TestMover mover;
    mover.SetAnimation("nowhere");
    EXPECT_EQ(mover.m_animInstance, nullptr);
    EXPECT_EQ(log.Take(), (std::vector<ConsoleTestSupport::LogEntry>{
                              ConsoleTestSupport::Red("Track mover: unknown animation 'nowhere'.\n")}));
    // A mover that already has an animation keeps it when the new name is unknown, and one more
    // message is logged.
    auto rolling = Rolling();
    rolling->m_animInstance->SetTime(1.5);
    rolling->SetAnimation("nowhere");
    EXPECT_EQ(rolling->m_animInstance->GetSequence()->GetName(), "roll");
    EXPECT_EQ(log.Take().size(), 1u);

    // Switching keeps the time and the stillness.
    AddRollingAnim("spin", 2, 40);
    rolling->SetAnimation("spin");
    EXPECT_EQ(rolling->m_animInstance->GetSequence()->GetName(), "spin");
    EXPECT_EQ(rolling->m_animInstance->GetTime(), 1.5);
    EXPECT_FALSE(rolling->m_animInstance->IsPlaying());
    // The radius follows the new picture: half of the 40 that "spin" was added with.
    EXPECT_FLOAT_EQ(rolling->m_radius, 20.0f);
}

// A, B, C, D, E of 100 units: B shadowed, C under water, D and E unshootable.
class MarkedTrackTest : public TrackMoverTest
{
protected:
    void SetUp() override
    {
        TrackMoverTest::SetUp();
        Build(Chain({100, 100, 100, 100, 100}));
        // The marks are set on the finished sections, without going through gameplay data. The
        // track runs from 0 to 500 with a border at every 100, and the cases place movers 5 units
        // from a border so that one sample falls into the neighbour.
        Section("B").MarkOccluded();
        Section("C").MarkUnderwater();
        Section("D").MarkUnshootable();
        Section("E").MarkUnshootable();
    }
};

TEST_F(MarkedTrackTest, ThreeSamplesChooseThePassTheShadowAndShootability)
{
    const struct
    {
        const char* section;
        float offset;
        // Follows from where the samples lie. Shade ahead is enough to leave the foreground pass,
        // as at A 95. Water wins over shade, as at C 5, where the sample behind is still in B. At
        // D 5 the sample behind lies in the water, but the mover is in the foreground pass again.
        int pass;
        // The share of the three samples that lie in shade, so one of them gives 1/3.
        float target;
        // One sample on a shootable section is enough: D 95 has D and E around it and is
        // unshootable, D 5 still touches C and is shootable.
        const char* shootable;
        // The effect, the mirror image and the picture make three; under water the mirror image is
        // missing.
        size_t commands;  // with a mirror image
    } cases[] = {
        {"A", 50, RENDER_PASS_FOREGROUND_BALLS, 0.0f, "shootable", 3},
        {"A", 95, RENDER_PASS_MIDGROUND_BALLS, 1.0f / 3.0f, "shootable", 3},  // ahead is in B
        {"B", 50, RENDER_PASS_MIDGROUND_BALLS, 1.0f, "shootable", 3},
        {"C", 95, RENDER_PASS_BACKGROUND_BALLS, 0.0f, "shootable", 2},  // under water: no mirror
        {"C", 5, RENDER_PASS_BACKGROUND_BALLS, 1.0f / 3.0f, "shootable", 2},
        {"D", 50, RENDER_PASS_FOREGROUND_BALLS, 0.0f, "unshootable", 3},
        {"D", 95, RENDER_PASS_FOREGROUND_BALLS, 0.0f, "unshootable", 3},
        {"D", 5, RENDER_PASS_FOREGROUND_BALLS, 0.0f, "shootable", 3},  // behind is in C
    };
    for (const auto& c : cases) {
        const std::string where = std::string(c.section) + " " + std::to_string(c.offset);
        auto mover = Rolling();
        mover->m_reflection = true;
        mover->SetTrackPos(At(c.section, c.offset));
        EXPECT_EQ(mover->m_renderPass, c.pass) << where;
        EXPECT_FLOAT_EQ(mover->m_targetOcclusion, c.target) << where;
        // The first placement is no change of layers.
        EXPECT_EQ(mover->Take(), Calls{c.shootable}) << where;
        RenderQueue queue;
        mover->EnqueueDraw(queue);
        ASSERT_EQ(queue.GetCommands().size(), c.commands) << where;
        // The picture is enqueued last, so the back of the list carries the mover's own pass.
        EXPECT_EQ(queue.GetCommands().back()->GetPass(), c.pass);
        queue.Clear();
    }
}

TEST_F(MarkedTrackTest, TheShadowEasesOverAQuarterRadiusOfTravel)
{
    const struct
    {
        // Each placement closes a share of the gap to the target: |velocity| x step / (radius /
        // 4), at most 1. For 25 that is 25 x 0.05 / 2.5 = 0.5; for 1000 it would be 20 and is cut
        // to 1.
        float velocity;
        float occlusion;
    } cases[] = {
        {0.0f, 0.0f},      // standing still keeps the shadow
        {25.0f, 0.5f},     // a quarter radius takes 0.1 s; the step is 0.05 s
        {-25.0f, 0.5f},    // backwards alike
        {1000.0f, 1.0f},   // faster jumps
    };
    for (const auto& c : cases) {
        auto mover = Rolling();
        mover->SetVelocity(c.velocity);
        mover->SetTrackPos(At("B", 40));
        EXPECT_FLOAT_EQ(mover->m_occlusion, c.occlusion) << c.velocity;
        // Placed on the same spot again, so no distance is travelled, and still the shadow eases
        // on from 0.5 to 0.75. It goes by velocity and step and not by the distance between
        // placements.
        mover->SetTrackPos(At("B", 40));
        EXPECT_FLOAT_EQ(mover->m_occlusion, c.velocity == 0.0f ? 0.0f : c.velocity == 1000.0f ? 1.0f : 0.75f);
    }
    // Half the step closes half the share: 25 x 0.025 / 2.5 = 0.25. The step is shared by all
    // movers, so it is set back afterwards.
    SetGameStep(0.025);
    auto mover = Rolling();
    mover->SetVelocity(25.0f);
    mover->SetTrackPos(At("B", 40));
    EXPECT_FLOAT_EQ(mover->m_occlusion, 0.25f);
    SetGameStep(0.05);

    // Without a drawn size nothing eases (and nothing becomes not-a-number).
    TestMover sizeless;
    // Without an animation the radius is 0 and the share above would divide by it. The shadow
    // stays at 0, while the pass is still chosen from the samples.
    sizeless.SetVelocity(30.0f);
    sizeless.SetTrackPos(At("B", 40));
    EXPECT_EQ(sizeless.m_occlusion, 0.0f);
    EXPECT_EQ(sizeless.m_renderPass, RENDER_PASS_MIDGROUND_BALLS);
}

TEST_F(MarkedTrackTest, ALaterChangeOfLayersHandsTheEffectToTheSceneAndReplaysIt)
{
    // The effect files of the fixtures are known by name even where this
    // program cannot read their particles.
    theEffectSystem->ThreadedLoadAfterStartup();
    // Stands in for the scene that adopts effects. Together with the list of events it is declared
    // before the listener, because the slot holds references to both.
    EffectEmitter scene(Vector2::ZERO, 0.0);
    Calls events;
    struct Listener : EventTrackable
    {
    } listener;
    theEventSystem->Register("TakeEffect", EventSlot(listener, [&](const NamedParams& params) {
                                 EffectEmitter* emitter = nullptr;
                                 params.GetParam("EffectEmitter", &emitter);
                                 // The count is noted before the scene takes the effects, as the
                                 // mover's emitter gives them up in the next line.
                                 events.push_back("TakeEffect " + std::to_string(emitter->GetEffectCount()));
                                 scene.TakeOwnershipOfEffectsFromEmitter(*emitter);
                             }));
    {
        // The block ends the mover's life before the checks that follow it, because its
        // destruction hands over the effect a second time.
        auto mover = Rolling("Sparkle");
        mover->SetTrackPos(At("A", 40));
        EXPECT_EQ(mover->m_emitter.GetEffectCount(), 0u);  // the effect starts with the first update
        mover->Update(0.0);
        // A second update must not start the effect again, so the count below stays at 1.
        mover->Update(0.0);
        EXPECT_EQ(mover->m_emitter.GetEffectCount(), 1u);
        EXPECT_EQ(mover->m_emitter.GetPosition(), Vector2(40, 0));
        mover->SetTrackPos(At("A", 45));
        EXPECT_TRUE(events.empty());

        // Moving from A into the shaded B changes the pass from foreground to midground. The
        // running effect goes to the scene and a new one starts at the new place, so both emitters
        // hold one; 50 units into B is x = 150.
        mover->SetTrackPos(At("B", 50));
        // One report of shootability for each of the three placements. The change of layers is
        // reported after that of its own placement.
        EXPECT_EQ(mover->Take(), (Calls{"shootable", "shootable", "shootable", "change layers"}));
        EXPECT_EQ(events, Calls{"TakeEffect 1"});
        EXPECT_EQ(scene.GetEffectCount(), 1u);
        EXPECT_EQ(mover->m_emitter.GetEffectCount(), 1u);
        EXPECT_EQ(mover->m_emitter.GetPosition(), Vector2(150, 0));
    }
    EXPECT_EQ(events, (Calls{"TakeEffect 1", "TakeEffect 1"}));
    EXPECT_EQ(scene.GetEffectCount(), 2u);

    // Without an effect name nothing is handed over.
    events.clear();
    {
        // The same change of layers with no effect: the mover still reports it, but no event is
        // fired, neither then nor on its destruction.
        auto plain = Rolling();
        plain->SetTrackPos(At("A", 40));
        plain->Update(0.0);
        plain->SetTrackPos(At("B", 40));
        EXPECT_EQ(plain->Take(), (Calls{"shootable", "shootable", "change layers"}));
    }
    EXPECT_TRUE(events.empty());
}

TEST_F(MarkedTrackTest, AnUnplacedMoverEnqueuesOnlyItsEffectCommand)
{
    auto mover = Rolling();
    mover->m_reflection = true;
    RenderQueue queue;
    mover->EnqueueDraw(queue);
    // An ASSERT, because the first command is read right after. The effect's command is there even
    // for a mover that was never placed; the picture and the mirror image are not.
    ASSERT_EQ(queue.GetCommands().size(), 1u);
    const RenderQueue::RenderCommand& command = *queue.GetCommands()[0];
    EXPECT_EQ(command.GetPass(), RENDER_PASS_TRACK_EFFECTS);
    EXPECT_EQ(command.GetDepth(), 0.0f);
    EXPECT_STREQ(command.GetGroup(), "");
    EXPECT_EQ(command.GetTexture(), nullptr);
    queue.Clear();

    // Off the end of the track it is not drawn either.
    mover->SetTrackPos(At("E", 100));
    // A copy of the position is pushed 30 units past the end of E, the last section, so the mover
    // sits on no section and again only the effect is enqueued.
    TrackPos beyond = mover->GetTrackPos();
    beyond.Move(30.0f);
    mover->SetTrackPos(beyond);
    mover->EnqueueDraw(queue);
    EXPECT_EQ(queue.GetCommands().size(), 1u);
    queue.Clear();
}

// The recorded quad's corners, with its centre.
struct Quad
{
    std::vector<Vector2> corners;
    Vector2 centre;
    GXColor colour;
};

// Turns each recorded primitive into a Quad. The colour is read from the first vertex alone, so
// this suits primitives of a single colour.
std::vector<Quad> Quads(const GXRecorder& recorder)
{
    std::vector<Quad> quads;
    for (const GXRecorder::Primitive& primitive : recorder.GetPrimitives()) {
        Quad quad;
        for (const GXRecorder::Vertex& vertex : primitive.vertices) {
            quad.corners.push_back(Vector2(vertex.x, vertex.y));
            // Each corner adds its share, so the sum ends as the mean of the corners, which is the
            // centre of a turned square too.
            quad.centre = quad.centre + Vector2(vertex.x, vertex.y) / float(primitive.vertices.size());
        }
        quad.colour = primitive.vertices.front().colour0;
        quads.push_back(quad);
    }
    return quads;
}

// Draws the mover as a frame does, recording what reaches the GX.
void DrawRecorded(TrackMover& mover, GXRecorder& recorder)
{
    // The recorder is set only for the time of the drawing. It belongs to the caller, so the GX
    // must let go of the pointer before the caller's recorder is gone.
    theGX->SetRecorder(&recorder);
    RenderQueue queue;
    mover.EnqueueDraw(queue);
    queue.Sort();
    queue.Render();
    queue.Clear();
    theGX->SetRecorder(nullptr);
}

TEST_F(MarkedTrackTest, TheMirrorImageIsFaintOffsetAndFlipped)
{
    theRenderer->Startup();
    auto mover = Rolling();
    mover->m_reflection = true;
    mover->SetTrackPos(At("A", 40));
    // Writes the full shadow directly and so skips the easing. With the default shadow power of
    // 0.6 about 0.4 of the brightness is left, which gives 101 of 255.
    mover->m_occlusion = 1.0f;
    EXPECT_EQ(mover->GetTint(false), Rgba(101, 101, 101, 255));
    EXPECT_EQ(mover->GetTint(true), Rgba(101, 101, 101, 128));

    GXRecorder recorder;
    DrawRecorded(*mover, recorder);
    // Shut down before the checks, since a failing ASSERT leaves the test at once and would skip
    // it.
    theRenderer->Shutdown();

    const std::vector<Quad> quads = Quads(recorder);
    ASSERT_EQ(quads.size(), 2u);
    const Quad& mirror = quads[0];  // the reflection pass draws first
    const Quad& picture = quads[1];
    EXPECT_EQ(picture.colour.r, 101);
    EXPECT_EQ(picture.colour.a, 255);
    EXPECT_EQ(mirror.colour.r, 101);
    // One less than the 128 of GetTint(true): the tint and the colour that reaches the GX are each
    // checked where they are read.
    EXPECT_EQ(mirror.colour.a, 127);
    EXPECT_NEAR(picture.centre.x, 40.0f, 1e-3f);
    EXPECT_NEAR(picture.centre.y, 0.0f, 1e-3f);
    EXPECT_NEAR(mirror.centre.x, 40.0f, 1e-3f);
    // The offset is a share of the drawn size: 0.333 x 20 = 6.66 units, downwards on the screen.
    EXPECT_NEAR(mirror.centre.y, 0.333f * 20.0f, 1e-3f);
    ASSERT_EQ(mirror.corners.size(), picture.corners.size());
    for (size_t i = 0; i < picture.corners.size(); ++i) {
        // Mirroring a corner through the centre of its own image has to give the matching corner
        // of the picture. The image is thus flipped in both directions, which equals half a turn.
        const Vector2 flipped = mirror.centre - (mirror.corners[i] - mirror.centre);
        EXPECT_NEAR(flipped.x - mirror.centre.x, picture.corners[i].x - picture.centre.x, 1e-3f) << i;
        EXPECT_NEAR(flipped.y - mirror.centre.y, picture.corners[i].y - picture.centre.y, 1e-3f) << i;
    }
}

// A ground picture that tells where it is translucent, as the console's
// textures tell from their texels.
class MoverCoverTexture : public TextureTestSupport::RecordingTexture
{
public:
    MoverCoverTexture(const std::string& name, bool known, IntVector2 mins, IntVector2 maxs)
        : RecordingTexture(TextureTestSupport::Data(name), QuilPath(), TextureConfiguration()), m_known(known),
          m_mins(mins), m_maxs(maxs)
    {
    }
    // Hands out the box of translucent texels fixed in the constructor. The box is filled in even
    // when the result is false, which lets a case pair a harmless-looking box with an unknown
    // translucency.
    bool FindTranslucentTexels(IntVector2& mins, IntVector2& maxs) const override
    {
        mins = m_mins;
        maxs = m_maxs;
        return m_known;
    }

private:
    bool m_known;
    IntVector2 m_mins, m_maxs;
};

TEST_F(MarkedTrackTest, AMirrorImageIsLeftOutWhereTheGroundPictureWillCoverIt)
{
    // The picture's 70 x 20 texels over (-100, -100) to (600, 100): ten
    // units a texel. The mirror image is centred at (40, 6.7), 20 across.
    WriteTexture("maps/cover", 70, 20);
    const AABB2 region(-100.0f, -100.0f, 600.0f, 100.0f);
    const struct
    {
        bool known;
        // The bounds are in texels. Mins above maxs, as in {1, 1} and {0, 0}, describe an empty
        // box: no texel is translucent.
        IntVector2 mins, maxs;
        AABB2 region;
        // One quad means the picture alone, two mean the mirror image was drawn as well. It spans
        // x from 30 to 50, texels 13 to 15 of the cover, so a box starting at texel 17 still
        // counts as near. In the last case the region starts at x = 32, to the right of the
        // image's edge.
        size_t quads;
    } cases[] = {
        {true, {60, 2}, {65, 4}, region, 1},                         // see-through far away
        {true, {1, 1}, {0, 0}, region, 1},                           // opaque everywhere
        {true, {17, 12}, {30, 15}, region, 2},                       // see-through a texel or two away
        {true, {13, 10}, {13, 10}, region, 2},                       // see-through under it
        {false, {60, 2}, {65, 4}, region, 2},                        // translucency not known
        {true, {60, 2}, {65, 4}, AABB2(32.0f, -100.0f, 600.0f, 100.0f), 2}, // reaching out of the region
    };
    theRenderer->Startup();
    auto mover = Rolling();
    mover->m_reflection = true;
    mover->SetTrackPos(At("A", 40));
    for (const auto& test : cases) {
        MoverCoverTexture picture("maps/cover", test.known, test.mins, test.maxs);
        MaskCover cover(picture);
        // The cover counts only between Begin and End, so the whole drawing has to happen in
        // between. The check after End makes sure that no cover stays active for the next case.
        cover.Begin(test.region);
        GXRecorder recorder;
        DrawRecorded(*mover, recorder);
        cover.End();
        EXPECT_EQ(MaskCover::GetActive(), nullptr);
        EXPECT_EQ(Quads(recorder).size(), test.quads) << test.mins.x << "," << test.mins.y << " " << test.known;
    }
    theRenderer->Shutdown();
}

TEST_F(MarkedTrackTest, TheDebugTextShowsTheVelocityInEveryPassDrawn)
{
    // The game's engine font is the default font.
    for (const char* file : {"Engine_Common.fontdef", "Engine_Common0.tpl"})
        m_data.Write(std::string("locale/fonts/") + file,
                     FontTestSupport::ReadBytes(std::string(QUIL_SOURCE_DIR "/data/locale/fonts/") + file));
    // The font files have to be in the test's data folder before the font system starts. This
    // fixture does not bring a font system, so the test creates it and destroys it itself.
    theFontSystem.Create();
    theFontSystem->Startup();
    theRenderer->Startup();
    auto mover = Rolling();
    mover->m_reflection = true;
    mover->SetVelocity(-12.34f);
    mover->SetTrackPos(At("A", 40));

    std::vector<size_t> quads;
    // Draws the same mover without and with the text, so entry 0 is the plain count and entry 1
    // the one with debug output.
    for (bool debug : {false, true}) {
        theGameVarManager->FindGameVar("ShowMoverDebug")->SetFromString(debug ? "true" : "false");
        GXRecorder recorder;
        DrawRecorded(*mover, recorder);
        quads.push_back(recorder.GetPrimitives().size());
    }
    // Game variables outlive the test, so the text is switched off again before anything else
    // draws a mover.
    theGameVarManager->FindGameVar("ShowMoverDebug")->SetFromString("false");
    theRenderer->Shutdown();
    theFontSystem->Shutdown();
    theFontSystem.DoDestroy();

    // "-12.3" is five glyphs, printed with the mirror image and the picture.
    EXPECT_EQ(quads[0], 2u);
    // The velocity of -12.34 is printed with one decimal. Two drawn passes of five glyphs each
    // come on top of the two quads: 2 + 2 x 5 = 12.
    EXPECT_EQ(quads[1], 2u + 2u * 5u);
}

// Uses no fixture, so the variables have to be registered without any set-up by a test. Changing a
// default here also shifts results above: 25, 30 and 120 enter the turning cases, 0.6 the shadow's
// tint, 0.5 and 0.333 the mirror image.
TEST(TrackMoverGameVars, RegisterWithTheirDefaultsAndArchiveFlags)
{
    const struct
    {
        const char* name;
        // Compared as text, so the way a number is printed counts too: "0.6" must not come out as
        // "0.600000".
        const char* value;
        bool archived;
    } vars[] = {
        {"ShadowPower", "0.6", true},
        {"ShowMoverDebug", "false", false},
        {"BallReflectionAlpha", "0.5", true},
        {"BallReflectionOffset", "0.333", true},
        {"AngleSpeedMultiplierMaxAngle", "25", true},
        {"VelocityTurnSpeedMultiplierNormalSpeed", "30", true},
        {"MaxTurnSpeedInDegreesPerSecond", "120", true},
    };
    for (const auto& var : vars) {
        GameVar* gameVar = theGameVarManager->FindGameVar(var.name);
        // An ASSERT, as the pointer is used in the next lines; a missing variable ends the test
        // there and its name is printed.
        ASSERT_NE(gameVar, nullptr) << var.name;
        EXPECT_EQ(gameVar->ToString(), var.value) << var.name;
        EXPECT_EQ(gameVar->IsArchived(), var.archived) << var.name;
    }
}
}
