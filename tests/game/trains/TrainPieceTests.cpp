/*
 * Checks what a ball and a hovering pusher do as train pieces: the glow they enqueue, the delayed
 * reveal of a hidden piece and the state a piece starts in. Each test places pieces on a small
 * track built in SetUp and drives them by hand through Update and EnqueueDraw. Results are read
 * from outside, either as primitives caught by a graphics recorder or as "PlayEffect" events
 * caught by an event recorder.
 */
#include "core/EventSystem.h"
#include "core/EventTrackable.h"
#include "core/NamedParams.h"
#include "game/tracks/RenderQueue.h"
#include "game/trains/TrainBall.h"
#include "game/trains/TrainPiece.h"
#include "game/trains/TrainPusherThatHovers.h"
#include "graphics/RendererSubsystem.h"
#include "platform/host/GXRecorder.h"
#include "platform/host/SoftwareGX.h"
#include "tests/game/trains/PieceTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using TrackTestSupport::Chain;

namespace
{
struct PlayedEffect
{
    Vector2 position;
    std::string name;
    Rgba tint;
};

// The "PlayEffect"s fired while it lives.
class EffectRecorder : public EventTrackable
{
public:
    EffectRecorder()
    {
        // The slot is registered with this object as its trackable because the handler writes to
        // m_effects through the captured this.
        theEventSystem->Register("PlayEffect", EventSlot(*this, [this](const NamedParams& params) {
                                     PlayedEffect effect;
                                     NamedParams variables;
                                     params.GetParam("Position", &effect.position);
                                     params.GetParam("EffectName", &effect.name);
                                     // The tint is nested one level down, in a bag of its own
                                     // inside the event's bag, so it takes two lookups.
                                     params.GetParam("EffectVariables", &variables);
                                     variables.GetParam("Tint", &effect.tint);
                                     m_effects.push_back(effect);
                                 }));
    }

    std::vector<PlayedEffect> m_effects;
};

class TrainPieceTest : public PieceTestSupport::PieceTest
{
protected:
    void SetUp() override
    {
        PieceTest::SetUp();
        // Two sections of 100 units along the x axis: offset 50 on A is (50, 0), and offset 10 on
        // B is (110, 0).
        Build(Chain({100.0f, 100.0f}));
    }

    std::unique_ptr<TrainBall> Ball(const std::string& flavor, float offset = 50.0f)
    {
        auto ball = std::make_unique<TrainBall>(Flavor(flavor));
        ball->SetTrackPos(At("A", offset));
        return ball;
    }
};

TEST_F(TrainPieceTest, AVisiblePieceEnqueuesItsGlowBeneathTheBallsEveryFrameAndAHiddenOneNothing)
{
    theRenderer->Startup();
    GXRecorder recorder;
    theGX->SetRecorder(&recorder);

    TrainPusherThatHovers pusher;
    pusher.SetTrackPos(At("A", 20.0f));
    const std::unique_ptr<TrainBall> ball = Ball("red");
    // The glow first, then the mover's effects, its picture and, for a ball,
    // its mirror image.
    const std::pair<TrainPiece*, size_t> pieces[] = {{&pusher, 3u}, {ball.get(), 4u}};
    for (const auto& [piece, commands] : pieces) {
        // Two frames, each with a fresh queue, show that the glow is enqueued again and not just
        // once.
        for (int frame = 0; frame < 2; ++frame) {
            RenderQueue queue;
            piece->EnqueueDraw(queue);
            ASSERT_EQ(queue.GetCommands().size(), commands);
            const RenderQueue::RenderCommand& glow = *queue.GetCommands().front();
            EXPECT_EQ(glow.GetPass(), RENDER_PASS_FOREGROUND_BALLS);
            EXPECT_EQ(glow.GetDepth(), -2.7222588e38f);
            EXPECT_EQ(glow.GetTexture(), nullptr);
            EXPECT_STREQ(glow.GetGroup(), "");
            recorder.Clear();
            glow.Draw();
            // The glow command is queued even without a highlight; drawing it then emits no
            // primitives.
            EXPECT_TRUE(recorder.GetPrimitives().empty()) << "not highlighted";
            queue.Clear();
        }
    }

    // Highlighted: a quad of the glow's size (48) times the draw scale, at
    // the piece, in the ball's tint or white.
    const struct
    {
        TrainPiece* piece;
        Vector2 centre;
        GXColor colour;
    } cases[] = {{&pusher, {20, 0}, {255, 255, 255, 255}}, {ball.get(), {50, 0}, {200, 0, 0, 255}}};
    for (const auto& c : cases) {
        // The highlight is set before EnqueueDraw, so the queued command is drawn for a piece
        // already highlighted.
        c.piece->SetHighlighted(true);
        RenderQueue queue;
        c.piece->EnqueueDraw(queue);
        recorder.Clear();
        queue.GetCommands().front()->Draw();
        queue.Clear();
        ASSERT_EQ(recorder.GetPrimitives().size(), 1u);
        const std::vector<GXRecorder::Vertex>& quad = recorder.GetPrimitives().front().vertices;
        ASSERT_FALSE(quad.empty());
        // The extremes are searched for so that the check does not depend on vertex order. For the
        // ball at x 50 the edges must be 26 and 74: centre 50, width 48.
        const auto [left, right] = std::minmax_element(quad.begin(), quad.end(), [](auto& a, auto& b) { return a.x < b.x; });
        const auto [top, bottom] = std::minmax_element(quad.begin(), quad.end(), [](auto& a, auto& b) { return a.y < b.y; });
        EXPECT_FLOAT_EQ((left->x + right->x) / 2.0f, c.centre.x);
        EXPECT_FLOAT_EQ((top->y + bottom->y) / 2.0f, c.centre.y);
        EXPECT_FLOAT_EQ(right->x - left->x, 48.0f);
        EXPECT_FLOAT_EQ(bottom->y - top->y, 48.0f);
        // Each vertex must carry the same red, green and blue, so the quad is evenly tinted.
        for (const GXRecorder::Vertex& vertex : quad) {
            EXPECT_EQ(vertex.colour0.r, c.colour.r);
            EXPECT_EQ(vertex.colour0.g, c.colour.g);
            EXPECT_EQ(vertex.colour0.b, c.colour.b);
        }
    }

    // The ball is still highlighted from the cases above, so hiding must win over the highlight as
    // well.
    ball->Hide();
    RenderQueue queue;
    ball->EnqueueDraw(queue);
    EXPECT_TRUE(queue.GetCommands().empty());
    // The recorder is a local, so theGX has to let go of its address before the test returns.
    theGX->SetRecorder(nullptr);
}

TEST_F(TrainPieceTest, TheShowTimerCountsOnlyAHiddenPieceWithADelayAndShowsItWithItsEffect)
{
    const struct
    {
        const char* what;
        bool hidden;
        double delay;  // below 0: never armed
        // With steps of 0.2, a delay of 0.5 has 0.1 left after two updates and runs out on the
        // third. A delay of 0.4 is used up exactly on the second, which already counts as over.
        int shownOnUpdate;  // 0: never within five updates
    } cases[] = {
        {"a delay of 0 never counts down", true, 0.0, 0},
        {"never armed", true, -2.0, 0},
        {"0.5 in steps of 0.2", true, 0.5, 3},
        {"a delay ending on a step", true, 0.4, 2},
        {"a visible piece", false, 0.5, 0},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<TrainBall> ball = Ball("blue");
        if (c.hidden)
            ball->Hide();
        if (c.delay >= 0.0)
            ball->ShowAfterSecondsWithEffect(c.delay, "BallAppear");
        // Created after hiding and arming, so what it notes comes from the updates alone.
        EffectRecorder effects;
        int shownOn = 0;
        for (int update = 1; update <= 5; ++update) {
            ball->Update(0.2);
            // Notes the first update that finds the piece visible. Without the test of c.hidden,
            // the piece that was visible all along would count as shown on update 1. The effect
            // must arrive in that same update.
            if (!ball->IsHidden() && c.hidden && !shownOn) {
                shownOn = update;
                EXPECT_EQ(effects.m_effects.size(), 1u) << c.what;
            }
        }
        EXPECT_EQ(shownOn, c.shownOnUpdate) << c.what;
        EXPECT_EQ(ball->IsHidden(), c.hidden && !c.shownOnUpdate) << c.what;
        // Still one effect after all five updates, so the timer does not fire again. This is an
        // ASSERT because the lines below read the first element.
        ASSERT_EQ(effects.m_effects.size(), c.shownOnUpdate ? 1u : 0u) << c.what;
        if (c.shownOnUpdate) {
            EXPECT_EQ(effects.m_effects[0].name, "BallAppear");
            EXPECT_EQ(effects.m_effects[0].position, Vector2(50, 0));
            EXPECT_EQ(effects.m_effects[0].tint, Rgba(0, 0, 200, 255));
        }
    }

    // A piece without a colour shows itself in white.
    TrainPusherThatHovers pusher;
    pusher.SetTrackPos(At("B", 10.0f));
    pusher.Hide();
    pusher.ShowAfterSecondsWithEffect(0.1, "PusherAppear");
    EffectRecorder effects;
    pusher.Update(0.2);
    ASSERT_EQ(effects.m_effects.size(), 1u);
    EXPECT_EQ(effects.m_effects[0].tint, Rgba::WHITE);
    EXPECT_EQ(effects.m_effects[0].position, Vector2(110, 0));
}

TEST_F(TrainPieceTest, APieceStartsShootableUncoupledAndWithoutAColour)
{
    TrainPusherThatHovers pusher;
    EXPECT_TRUE(pusher.IsShootable());
    EXPECT_FALSE(pusher.IsCoupledToPrevious() || pusher.IsGapBall() || pusher.IsHidden() || pusher.IsHighlighted());
    EXPECT_FALSE(pusher.GetFlavor().IsValid());
    EXPECT_EQ(pusher.GetDrawOffset(), Vector2::ZERO);
    // The mover's placement tells it whether shots may hit it.
    Section("A").MarkUnshootable();
    // Placed after the section is marked and with no Update in between: SetTrackPos alone must
    // bring the change.
    pusher.SetTrackPos(At("A", 50.0f));
    EXPECT_FALSE(pusher.IsShootable());
}
}
