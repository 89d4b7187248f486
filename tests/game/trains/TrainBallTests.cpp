/*
 * Covers a single ball of a train apart from any train: what it matches, what pulls it, how the
 * track scales it, which section events it fires and how a shot ball slides into its place. Balls
 * are made directly from a flavour or from a projectile and moved with SetTrackPos or
 * AdvanceInsertion. A ball has a place on the track and, while it is being inserted, a separate
 * draw offset from that place. Flavours come from the current ball set, so the set has to be
 * chosen before a ball is made.
 */
#include "animation/AnimInstance.h"
#include "animation/AnimSequence.h"
#include "game/shooter/BallProjectile.h"
#include "game/trains/TrainBall.h"
#include "game/trains/TrainPusher.h"
#include "game/trains/TrainPusherThatHovers.h"
#include "tests/game/trains/PieceTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using TrackTestSupport::Chain;
using TrackTestSupport::EventRecorder;
using TrackTestSupport::Sections;
using TrackTestSupport::Verts;

namespace
{
using Events = std::vector<std::string>;

class TrainBallTest : public PieceTestSupport::PieceTest
{
};

TEST_F(TrainBallTest, BallsMatchByFlavourUnlessOrphanedAndArePulledByMatchingBallsAndPushers)
{
    // The set is switched just for this ball and then put back, so otherRed shares its name with
    // red but comes from another set.
    ChangeBallSet("treasure");
    TrainBall otherRed(Flavor("RED"));
    ChangeBallSet("normal");
    TrainBall red(Flavor("red"));
    TrainBall wild(Flavor("wild"));
    TrainBall blue(Flavor("blue"));
    TrainBall orphan(Flavor("red"));
    orphan.OrphanFromPusher();
    TrainPusherThatHovers pusher;

    // The first piece is a TrainPiece so that the pusher fits in as well; the second must be a
    // ball, since balls are what gets pulled.
    const struct
    {
        const char* what;
        const TrainPiece& first;
        const TrainBall& second;
        bool matches;
        bool pulls;
    } cases[] = {
        {"red, red of the other set", red, otherRed, true, true},
        {"red, wild", red, wild, true, true},
        {"wild, blue", wild, blue, true, true},
        {"red, blue", red, blue, false, false},
        {"red, orphaned red", red, orphan, false, true},
        {"orphaned red, red", orphan, red, false, true},
        {"orphaned red, blue", orphan, blue, false, false},
        {"pusher, red", pusher, red, false, true},
    };
    for (const auto& c : cases) {
        // The cast selects the overload that takes a piece and therefore looks at the orphan
        // state, not at the flavour alone.
        EXPECT_EQ(c.first.DoesMatch(static_cast<const TrainPiece&>(c.second)), c.matches) << c.what;
        EXPECT_EQ(c.second.DoesMatch(c.first), c.matches) << c.what << ", the other way";
        EXPECT_EQ(c.first.DoesPullBall(c.second), c.pulls) << c.what;
        EXPECT_EQ(c.second.IsBeingPulled(c.first), c.pulls) << c.what;
    }
    EXPECT_TRUE(red.DoesMatch(Flavor("wild")));
    EXPECT_FALSE(red.DoesMatch(Flavor("blue")));
    EXPECT_FALSE(pusher.DoesMatch(Flavor("red")));

    // Being an orphan is a state that can be lifted, after which the flavour decides again.
    orphan.NoLongerOrphanedFromPusher();
    EXPECT_TRUE(orphan.DoesMatch(static_cast<const TrainPiece&>(red)));
}

TEST_F(TrainBallTest, ABallInPlaceTakesTheTrackScaleAndRollsInItsFlavoursAnimation)
{
    // The height of the vertices sets the track's scale.
    Build(Verts({"0 0 0", "100 0 0", "200 0 100"}) + Sections({{"A", "0 1"}, {"B", "1 2"}}), "MaxScale 1.5\n");
    // Section B climbs from height 0 to 100, so a ball halfway along it gets a scale that differs
    // from that of flat track.
    TrainBall ball(Flavor("red"));
    ball.SetTrackPos(At("B", 50.0f));
    const float trackScale = ball.GetTrackPos().GetScale();
    // With a scale of 1 the comparisons below would pass even if the ball ignored the track, so
    // the test stops here in that case.
    ASSERT_NE(trackScale, 1.0f);
    EXPECT_TRUE(ball.IsDoneInserting());
    EXPECT_FLOAT_EQ(ball.GetScale(), trackScale);
    EXPECT_FLOAT_EQ(ball.GetDrawScale(), trackScale);
    EXPECT_FLOAT_EQ(ball.GetRadius(), 16.0f * trackScale);
    // The value is pi with no track scale in it, although the radius just above is scaled.
    EXPECT_FLOAT_EQ(ball.GetAnimationRadiusMovementModifier(), 3.1415927f);
    EXPECT_EQ(ball.GetNumReflectorsHit(), 0);
    EXPECT_EQ(ball.GetHighlightColor(), Rgba(200, 0, 0, 255));
    EXPECT_EQ(ball.GetReflectionTexture(), ball.GetDrawTexture());

    // A change of flavour on a living ball must replace the highlight colour and the animation
    // together, or the ball would look like one colour and match as another.
    ball.SetFlavor(Flavor("blue"));
    EXPECT_EQ(ball.GetFlavor().GetName(), "blue");
    EXPECT_EQ(ball.GetHighlightColor(), Rgba(0, 0, 200, 255));
    EXPECT_NE(ball.GetDrawTexture()->GetColourPath().GetStringVersion().find("BallRoll_blue"), std::string::npos);
}

TEST_F(TrainBallTest, AVisibleBallFiresTheSectionsItEntersAndLeaves)
{
    Build(Chain({100.0f, 100.0f, 100.0f}));
    EventRecorder events({"OnBallEnter", "OnBallExit", "OnBallEnterReverse", "OnBallExitReverse"});
    TrainBall ball(Flavor("red"));

    // The moves build on each other, as the events depend on where the ball was before. From A to
    // C the ball skips over B, and B still gets its enter and exit. Moving back uses the Reverse
    // events, and a move within a section fires none.
    const struct
    {
        const char* section;
        float offset;
        bool hidden;
        Events expected;
    } moves[] = {
        {"A", 90.0f, false, {"OnBallEnter A"}},
        {"A", 95.0f, false, {}},
        {"C", 10.0f, false, {"OnBallExit A", "OnBallEnter B", "OnBallExit B", "OnBallEnter C"}},
        {"B", 50.0f, false, {"OnBallExitReverse C", "OnBallEnterReverse B"}},
        {"A", 50.0f, false, {"OnBallExitReverse B", "OnBallEnterReverse A"}},
        {"B", 50.0f, true, {}},
        {"C", 50.0f, true, {}},
    };
    for (const auto& move : moves) {
        // Hide is not undone, so the hidden moves have to come last in the table.
        if (move.hidden)
            ball.Hide();
        ball.SetTrackPos(At(move.section, move.offset));
        EXPECT_EQ(events.Take(), move.expected) << move.section << " " << move.offset;
    }
    // The hidden ball fired nothing but still moved, so its position is up to date.
    EXPECT_EQ(ball.GetTrackPos().GetTrackSection(), &Section("C"));
}

// A shot ball at a point.
class ShotAt : public BallProjectile
{
public:
    // Sets the protected members directly, which places the shot without having to fire and fly
    // it.
    ShotAt(const GamePieceFlavor& flavor, const Vector2& position, int reflectors) : BallProjectile(flavor)
    {
        m_position = position;
        m_numReflectorsHit = reflectors;
    }
};

TEST_F(TrainBallTest, ABallFromAShotSlidesInAtTwoHundredAndGrowsOverItsLastDiameter)
{
    Build(Chain({1000.0f}));
    const TrackPos place = At("A", 500.0f);
    // Registered before the ball is made, because the constructor already fires OnBallEnter.
    EventRecorder events({"OnBallEnter"});
    // 100 straight below its place.
    TrainBall ball(ShotAt(Flavor("blue"), place.GetPosition() + Vector2(0.0f, 100.0f), 2), place, 2);
    EXPECT_EQ(events.Take(), Events{"OnBallEnter A"});
    EXPECT_EQ(ball.GetFlavor().GetName(), "blue");
    EXPECT_EQ(ball.GetNumReflectorsHit(), 2);
    // The ball holds its final place from the start; the distance still to slide is kept in the
    // draw offset alone. Its scale begins at 0, so it takes up no room yet, while it is drawn at
    // full size.
    EXPECT_EQ(ball.GetPos(), place.GetPosition());
    EXPECT_EQ(ball.GetScale(), 0.0f);
    EXPECT_EQ(ball.GetDrawScale(), 1.0f);
    EXPECT_FALSE(ball.IsDoneInserting());

    // At 200 per second, 0.05 s covers 10 of the 100, leaving 90, and 0.37 s covers 74 more,
    // leaving 16. The scale is 1 minus the offset over the diameter of 32, not below 0: 16 gives
    // 0.5, 8 gives 0.75 and 0 gives 1.
    const struct
    {
        float step;
        float offset;
        float scale;
    } steps[] = {{0.05f, 90.0f, 0.0f}, {0.37f, 16.0f, 0.5f}, {0.04f, 8.0f, 0.75f}, {0.04f, 0.0f, 1.0f}};
    for (const auto& step : steps) {
        ball.AdvanceInsertion(step.step);
        EXPECT_NEAR(ball.GetDrawOffset().y, step.offset, 1e-4f) << step.offset;
        EXPECT_EQ(ball.GetDrawOffset().x, 0.0f);
        EXPECT_NEAR(ball.GetScale(), step.scale, 1e-5f) << step.offset;
    }
    EXPECT_TRUE(ball.IsDoneInserting());
    EXPECT_EQ(ball.GetDrawOffset(), Vector2::ZERO);

    // Struck exactly at its place: in at once, even without time.
    TrainBall exact(ShotAt(Flavor("red"), place.GetPosition(), 0), place, 0);
    exact.AdvanceInsertion(0.0f);
    EXPECT_TRUE(exact.IsDoneInserting());
    // The full radius shows that the ball is completely grown, with no sliding phase in between.
    EXPECT_EQ(exact.GetRadius(), 16.0f);
}
}
