/*
 * Builds small tracks and checks where a TrackPos ends up: its section, segment, distance, point,
 * angle and speed after moves within a section, across joints and past the ends of the track.
 * Further tests check lengths between positions and the events fired for a move. Build has to come
 * first, since Section and At look sections up by name in the track it made. Written y coordinates
 * are negated on reading, so a vertex at -50 lies at +50 in the expected points.
 */
#include "game/tracks/Track.h"
#include "game/tracks/TrackPos.h"
#include "tests/game/tracks/TrackTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using TrackTestSupport::Chain;
using TrackTestSupport::EventRecorder;
using TrackTestSupport::Sections;
using TrackTestSupport::Verts;

namespace
{
class TrackPosTest : public TrackTestSupport::TrackTest
{
};

TEST_F(TrackPosTest, AMadePositionIsOffTheTrackOrOnTheSectionsFirstVertex)
{
    const TrackPos off;
    EXPECT_EQ(off.GetTrackSection(), nullptr);
    EXPECT_EQ(off.GetSegment(), 0);
    EXPECT_EQ(off.GetDistance(), 0.0f);
    EXPECT_EQ(off.GetSpeed(), 0.0f);
    EXPECT_TRUE(off.IsOffEnd());

    Build(Verts({"0 0 0", "100 0 0", "100 -50 0"}) + Sections({{"A", "0 1 2"}}));
    TrackPos pos(&Section("A"));
    EXPECT_EQ(pos.GetPosition(), Vector2(0, 0));
    EXPECT_EQ(pos.GetOrientationDegrees(), 0.0f);
    // Distance is counted from the start of the segment, not of the section: the first segment is
    // 100 long, so a move of 120 ends on segment 1 with 20 left over. That segment runs towards
    // positive y, hence the 90 degrees.
    pos.Move(120.0f);
    EXPECT_EQ(pos.GetSegment(), 1);
    EXPECT_FLOAT_EQ(pos.GetDistance(), 20.0f);
    EXPECT_EQ(pos.GetPosition(), Vector2(100, 20));
    EXPECT_FLOAT_EQ(pos.GetOrientationDegrees(), 90.0f);
}

TEST_F(TrackPosTest, BeyondTheEndsThePositionRunsOnAlongTheEndSegmentsWithSpeedNeverBelowZero)
{
    Build(Chain({100}), "StartSpeed A 10\nEndSpeed A 110\n");
    TrackPos pos(&Section("A"));
    pos.Move(-10.0f);
    EXPECT_EQ(pos.GetSegment(), 0);
    EXPECT_FLOAT_EQ(pos.GetDistance(), -10.0f);
    EXPECT_EQ(pos.GetPosition(), Vector2(-10, 0));
    EXPECT_TRUE(pos.IsOffStart());
    EXPECT_FLOAT_EQ(pos.GetSpeed(), 10.0f);  // the slope would give 9, but the fraction is raised to 0

    // From -10 this reaches 120 on a section 100 long. Speed goes on rising past the end along the
    // same slope: 10 + 1.2 * 100 = 130.
    pos.Move(130.0f);
    EXPECT_EQ(TrackTestSupport::Point(pos.GetPosition()), "(120,0)");
    EXPECT_TRUE(pos.IsOffEnd());
    EXPECT_FLOAT_EQ(pos.GetSpeed(), 130.0f);

    // Here speed falls by 1 for each unit, so at 200 the slope gives 110 - 200 = -90, which is
    // raised to 0.
    Track& falling = Build(Chain({100}), "StartSpeed A 110\nEndSpeed A 10\n");
    TrackPos late(&Section("A"));
    late.Move(200.0f);
    EXPECT_EQ(late.GetSpeed(), 0.0f);

    // A track whose caravans roll off the end holds the end's speed beyond
    // it, where the slope would give 9 and then nothing.
    falling.SetHoldsSpeedBeyondTheEnd(true);
    for (const float beyond : {1.0f, 100.0f}) {
        TrackPos held(&Section("A"));
        held.Move(100.0f + beyond);
        EXPECT_TRUE(held.IsOffEnd());
        EXPECT_FLOAT_EQ(held.GetSpeed(), 10.0f) << beyond;
    }
    // The setting changes nothing before the end: halfway along, the speed is still 110 - 50 = 60.
    TrackPos before(&Section("A"));
    before.Move(50.0f);
    EXPECT_FLOAT_EQ(before.GetSpeed(), 60.0f);
}

// A move past the float's range, far beyond either end of a track whose
// speed is the largest float (where single precision gives no number), ends
// at the farthest place the distance holds, with its point and speed still
// numbers; a move that is no number moves nothing.
TEST_F(TrackPosTest, AMovePastTheFloatsRangeEndsAtTheFarthestPlaceTheDistanceHolds)
{
    const float most = std::numeric_limits<float>::max();
    const float infinite = std::numeric_limits<float>::infinity();
    // B is only half a unit long, so any huge move forward runs far beyond it while its constant
    // speed is already the largest float.
    Build(Chain({100, 0.5f}), "StartSpeed A 10\nEndSpeed B 10\n").SetTrackSectionConstantSpeed("B", most);
    const struct
    {
        float move;
        const char* section;
        // Compared exactly. Floats near the largest lie so far apart that taking off A's 100 units
        // leaves the value unchanged, and 0.25 and 100.25 have exact binary forms.
        float distance;
    } cases[] = {{most, "B", most},        {infinite, "B", most},     {-most, "A", -most},
                 {-infinite, "A", -most},  {std::nanf(""), "A", 0.0f}, {100.25f, "B", 0.25f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.move);
        TrackPos pos(&Section("A"));
        pos.Move(c.move);
        EXPECT_EQ(pos.GetTrackSection(), &Section(c.section));
        EXPECT_EQ(pos.GetDistance(), c.distance);
        EXPECT_TRUE(std::isfinite(pos.GetPosition().x) && std::isfinite(pos.GetPosition().y)) << pos.GetPosition();
        EXPECT_TRUE(std::isfinite(pos.GetSpeed())) << pos.GetSpeed();
        // The same move again, now from the farthest place, must not push the distance over to
        // infinity.
        pos.Move(c.move);
        EXPECT_TRUE(std::isfinite(pos.GetDistance())) << pos.GetDistance();
    }
}

TEST_F(TrackPosTest, MovingAlongASectionStopsAtItsEnds)
{
    Build(Chain({80, 150}));
    TrackPos pos = At("B", 40.0f);
    // B runs from x = 80 to x = 230. Unlike Move, this neither crosses into A nor runs on past B's
    // end.
    pos.MoveAlongSection(1000.0f);
    EXPECT_EQ(pos.GetPosition(), Vector2(230, 0));
    EXPECT_EQ(pos.GetTrackSection(), &Section("B"));
    pos = At("B", 40.0f);
    pos.MoveAlongSection(-1000.0f);
    EXPECT_EQ(pos.GetPosition(), Vector2(80, 0));
    EXPECT_EQ(pos.GetTrackSection(), &Section("B"));
}

// On a curve of many segments the segments' lengths summed again round to
// a little more or less than the section's: the ends are still reached
// exactly, never the section before or after by a rounding.
TEST_F(TrackPosTest, AMoveAlongACurvedSectionEndsOnItsOwnEndVertices)
{
    // Vertex 0 belongs to the straight lead-in A, so point i of the curve is vertex i + 1. The
    // curve starts at (0, 0), vertex 1, and ends at vertex SEGMENTS + 1, from where C leads on to
    // the last vertex.
    std::vector<std::string> verts{"-50 0 0"};
    std::string curve;
    constexpr int SEGMENTS = 37;
    for (int i = 0; i <= SEGMENTS; ++i) {
        const double angle = 1.5 * i / SEGMENTS;
        verts.push_back(TrackTestSupport::Number(97.3 * std::sin(angle)) + " " +
                        TrackTestSupport::Number(97.3 * (1.0 - std::cos(angle))) + " 0");
        curve += " " + std::to_string(i + 1);
    }
    verts.push_back("200 200 0");
    Build(Verts(verts) + Sections({{"A", "0 1"}, {"B", curve}, {"C", std::to_string(SEGMENTS + 1) + " " +
                                                                     std::to_string(SEGMENTS + 2)}}));
    const float length = Section("B").GetLength();
    // Starts from many places along the curve, since the rounding of the summed lengths differs
    // from one to the next. Twice the length overshoots the end from any of them.
    for (float offset = 0.0f; offset <= length; offset += length / 23.0f) {
        SCOPED_TRACE(offset);
        TrackPos back = At("B", offset);
        back.MoveAlongSection(-2.0f * length);
        EXPECT_EQ(back.GetTrackSection(), &Section("B"));
        EXPECT_EQ(back.GetPosition(), Vector2(0, 0));
        TrackPos on = At("B", offset);
        on.MoveAlongSection(2.0f * length);
        EXPECT_EQ(on.GetTrackSection(), &Section("B"));
        // The end is compared with the first point of C, which uses the same vertex, and not with
        // a computed point, since the written coordinates are rounded.
        EXPECT_EQ(on.GetPosition(), TrackPos(&Section("C")).GetPosition());
    }
}

TEST_F(TrackPosTest, TheSectionAfterAMoveIsTheOneTheMoveReaches)
{
    Build(Verts({"0 0 0", "30 0 0", "80 0 0", "80 -40 0", "150 -40 0"}) + Sections({{"A", "0 1 2"}, {"B", "2 3 4"}}));
    const TrackPos pos = At("A", 45.0f);
    // From 45 on A, which is 80 long, the joint with B is 35 ahead and the start of A is 45
    // behind. The moves fall just short of both, exactly on them and beyond them; 200 also passes
    // the end of B, 145 ahead.
    const float deltas[] = {0.0f, 34.9f, 35.0f, 35.1f, 75.0f, 200.0f, -44.0f, -45.0f, -60.0f};
    for (const float delta : deltas) {
        // Move changes the position, so each step works on a copy and the prediction is asked of
        // the unmoved original.
        TrackPos moved = pos;
        moved.Move(delta);
        EXPECT_EQ(pos.GetTrackSectionAfterMove(delta), moved.GetTrackSection()) << delta;
    }
    EXPECT_EQ(At("B", 5.0f).GetTrackSectionAfterMove(-5.5f), &Section("A"));
    // B is 110 long, so 5 + 106 = 111 lies past the end of the track, where the last section is
    // kept.
    EXPECT_EQ(At("B", 5.0f).GetTrackSectionAfterMove(106.0f), &Section("B"));
}

TEST_F(TrackPosTest, LengthsToTheEndsAndBetweenPlaces)
{
    Build(Chain({80, 150, 200, 50}));
    const TrackPos pos = At("B", 40.0f);
    // To the end: 110 left on B, then 200 and 50, makes 360. To the start: 40 on B and the 80 of
    // A.
    EXPECT_FLOAT_EQ(pos.GetLengthToEnd(), 360.0f);
    EXPECT_FLOAT_EQ(pos.GetLengthToStart(), 120.0f);

    const TrackPos ahead = At("C", 20.0f);
    // The length is positive when the position passed in lies ahead of the one asked, and negative
    // when it lies behind.
    EXPECT_FLOAT_EQ(pos.GetLengthFrom(At("B", 70.0f), TrackPos::SEARCH_HINT_AHEAD, TrackPos::SEARCH_IGNORE_SWITCHES),
                    30.0f);
    EXPECT_FLOAT_EQ(At("B", 70.0f).GetLengthFrom(pos, TrackPos::SEARCH_HINT_AHEAD, TrackPos::SEARCH_IGNORE_SWITCHES),
                    -30.0f);
    // The position asked is 20 into C, or 250 along the chain, and the other is at 120, so the
    // length is -130.
    EXPECT_FLOAT_EQ(ahead.GetLengthFrom(pos, TrackPos::SEARCH_HINT_BEHIND, TrackPos::SEARCH_IGNORE_SWITCHES), -130.0f);
    EXPECT_EQ(pos.GetLengthFrom(TrackPos(), TrackPos::SEARCH_HINT_AHEAD, TrackPos::SEARCH_IGNORE_SWITCHES),
              TrackPos::NOT_FOUND_LENGTH);

    // The two legs of a fork do not reach each other; a loop has no end.
    Build(Verts({"0 0 0", "100 0 0", "200 -50 0", "200 50 0", "300 0 0", "300 -100 0"}) +
          Sections({{"J", "0 1"}, {"L0", "1 2"}, {"L1", "1 3"}, {"Loop", "4 5 4"}}));
    EXPECT_EQ(At("L0", 10).GetLengthFrom(At("L1", 10), TrackPos::SEARCH_HINT_AHEAD, TrackPos::SEARCH_IGNORE_SWITCHES),
              3.4028235e38f);
    // A loop leads back into itself, so the search must notice that it has come round instead of
    // running on; -1 stands for no end found, and likewise for a section the loop never reaches.
    EXPECT_EQ(At("Loop", 10).GetLengthToEnd(), -1.0f);
    EXPECT_EQ(At("Loop", 10).SearchForwardForLengthFromTrackPos(At("J", 0), true), -1.0f);
}

TEST_F(TrackPosTest, MovesFireTheEventsOfEverySectionLeftPassedAndEntered)
{
    Build(Chain({100, 100, 100}));
    // Listens for the reverse names as well, so that a move backwards that fired a forward event,
    // or the other way round, would show up in the list.
    EventRecorder events({"OnBallEnter", "OnBallExit", "OnBallEnterReverse", "OnBallExitReverse", "OnTrainEnter"});
    const TrackPos a = At("A", 50.0f);
    const TrackPos c = At("C", 50.0f);
    CheckTrackPosMoveForEvent("OnBallEnter", "OnBallExit", a, c);
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"OnBallExit A", "OnBallEnter B", "OnBallExit B",
                                                       "OnBallEnter C"}));
    // Going backwards the sections come in the opposite order, and Reverse is added to the names
    // the caller passes.
    CheckTrackPosMoveForEvent("OnBallEnter", "OnBallExit", c, a);
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"OnBallExitReverse C", "OnBallEnterReverse B",
                                                       "OnBallExitReverse B", "OnBallEnterReverse A"}));

    // A null name leaves out that kind of event, while the other kind still fires for each section
    // entered or left.
    CheckTrackPosMoveForEvent("OnBallEnter", nullptr, a, c);
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"OnBallEnter B", "OnBallEnter C"}));
    CheckTrackPosMoveForEvent(nullptr, "OnBallExit", a, c);
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"OnBallExit A", "OnBallExit B"}));
    // A move within one section fires nothing. The log is taken only after the next call, which
    // starts off the track and so has no section to leave and just enters C; an event from this
    // line would appear in that list too.
    CheckTrackPosMoveForEvent("OnBallEnter", "OnBallExit", a, At("A", 90.0f));
    CheckTrackPosMoveForEvent("OnTrainEnter", nullptr, TrackPos(), c);
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"OnTrainEnter C"}));
}
}
