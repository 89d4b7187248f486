/*
 * Checks a track's arithmetic, lookups and event handling on tiny tracks written as text, from
 * height scales and starting order to long walks around a ring. A second Build in the same test
 * destroys the earlier track, so references to it or its sections must not be used afterwards.
 * Walks take a segment and a distance by reference, change both and return the section reached.
 * The file's y is negated on reading, which decides the expected angles.
 */
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "game/tracks/TrackSwitch.h"
#include "game/tracks/TrackVert.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/tracks/TrackTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ConsoleTestSupport::LogEntry;
using ConsoleTestSupport::LogRecorder;
using ConsoleTestSupport::Red;
using TrackTestSupport::Chain;
using TrackTestSupport::Sections;
using TrackTestSupport::Verts;

namespace
{
class TrackCoreTest : public TrackTestSupport::TrackTest
{
};

// A null entry becomes the word null, so a list with a gap can still be compared and printed.
std::vector<std::string> TrackNames(const std::vector<TrackSection*>& sections)
{
    std::vector<std::string> names;
    for (const TrackSection* section : sections)
        names.push_back(section ? section->GetName() : "null");
    return names;
}

TEST_F(TrackCoreTest, HeightsScaleBetweenTheTracksLowestAndHighestVertexWithinTheRange)
{
    // Height 0 is fixed at scale 1, with a straight line on either side: -5 is halfway down to -10
    // and gives 0.75, 10 is halfway up to 20 and gives 1.25.
    const std::string track = Verts({"0 0 -10", "100 0 20"}) + Sections({{"A", "0 1"}});
    Build(track, "MinScale 0.5\nMaxScale 1.5\n");
    const float heights[] = {-10, -5, 0, 10, 20};
    const float scales[] = {0.5f, 0.75f, 1.0f, 1.25f, 1.5f};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(m_track->ConvertVertZIntoScale(heights[i]), scales[i]) << heights[i];

    // The range no longer contains 1, so height 0 takes the nearest limit, 1.2.
    Build(track, "MinScale 1.2\nMaxScale 2.0\n");
    EXPECT_FLOAT_EQ(m_track->ConvertVertZIntoScale(0.0f), 1.2f);

    // A lone vertex does not give its own place as the bounds; both corners come out as (1, 1, 1).
    Build(Verts({"5 5 5"}));
    EXPECT_EQ(m_track->GetBoundsMin(), Vector3(1, 1, 1));
    EXPECT_EQ(m_track->GetBoundsMax(), Vector3(1, 1, 1));
}

TEST_F(TrackCoreTest, StartingOrderTakesKnownStartingSectionsInTurn)
{
    Track& track = Build(Verts({"0 0 0", "10 0 0", "0 -50 0", "10 -50 0"}) + Sections({{"A", "0 1"}, {"B", "2 3"}}));
    LogRecorder log;
    // The name b finds B in spite of its case, x is reported and skipped, and the four requests
    // below go round the two that are left.
    track.SetTrackSectionStartingOrder({"b", "x", "A"});
    EXPECT_EQ(log.Take(), (std::vector<LogEntry>{Red(
                              "Error when creating starting track section order, could not find section named x.")}));
    std::vector<TrackSection*> handedOut;
    for (int i = 0; i < 4; ++i)
        handedOut.push_back(track.GetNextStartingTrackSection());
    EXPECT_EQ(TrackNames(handedOut), (std::vector<std::string>{"B", "A", "B", "A"}));

    // An order without a single known name falls back to A, B, not to the B, A set before.
    track.SetTrackSectionStartingOrder({"nowhere"});
    EXPECT_EQ(TrackNames(track.GetStartingTrackSectionList()), (std::vector<std::string>{"A", "B"}));

    // A track without starting sections hands out nothing.
    Build(Verts({"0 0 0"}));
    EXPECT_EQ(m_track->GetNextStartingTrackSection(), nullptr);
}

TEST_F(TrackCoreTest, SectionsAreFoundWithoutRegardToCaseAndCanRunAtOneSpeed)
{
    Track& track = Build(Verts({"0 0 0", "10 0 0", "20 0 0", "30 0 0", "40 0 0"}) +
                         Sections({{"Section1", "0 1 2 3 4"}}));
    TrackSection* section = track.GetTrackSectionByName("SECTION1");
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(track.GetTrackSectionByName("Section2"), nullptr);

    track.SetTrackSectionConstantSpeed("section1", 300.0f);
    for (const TrackVert* vert : section->GetTrackVerts())
        EXPECT_EQ(vert->GetSpeed(), 300.0f);

    LogRecorder log;
    // Zero is refused with a message, and the vertices keep the 300 set before.
    track.SetTrackSectionConstantSpeed("section1", 0.0f);
    EXPECT_EQ(log.Take(), (std::vector<LogEntry>{Red("Section Section1 speed not set at start.")}));
    EXPECT_EQ(section->GetTrackVerts()[2]->GetSpeed(), 300.0f);
    track.SetTrackSectionConstantSpeed("unknown", 5.0f);
}

TEST_F(TrackCoreTest, PlacesNormaliseAcrossSegmentsAndSections)
{
    // P's last segment is 40 long; S has segments of 50 and 60.
    Build(Verts({"-40 0 0", "0 0 0", "30 -40 0", "30 -100 0"}) + Sections({{"P", "0 1"}, {"S", "1 2 3"}}));
    const TrackSection& s = Section("S");
    EXPECT_FLOAT_EQ(s.GetSegmentLength(0), 50.0f);
    EXPECT_FLOAT_EQ(s.GetSegmentLength(1), 60.0f);
    EXPECT_FLOAT_EQ(s.GetLength(), 110.0f);

    struct Case
    {
        int segment;
        float distance;
        const char* section;
        int expectedSegment;
        float expectedDistance;
    };
    // S has lengths 50 and 60, P has 40: 70 - 50 leaves 20 on the next segment, and -5 + 40 gives
    // 35 on P. With no neighbour to pass to, 70 stays as it is and -50 + 40 stays at -10.
    const Case cases[] = {
        {0, 70.0f, "S", 1, 20.0f},
        {0, -5.0f, "P", 0, 35.0f},
        {1, 70.0f, "S", 1, 70.0f},   // beyond the end of the track it stays on the last segment
        {0, -50.0f, "P", 0, -10.0f}, // before its start on the first
    };
    for (const Case& c : cases) {
        int segment = c.segment;
        float distance = c.distance;
        EXPECT_EQ(s.GetExactSectionSegmentAndLength(segment, distance)->GetName(), c.section) << c.distance;
        EXPECT_EQ(segment, c.expectedSegment) << c.distance;
        EXPECT_FLOAT_EQ(distance, c.expectedDistance) << c.distance;
    }

    EXPECT_FLOAT_EQ(s.GetOrientationDegrees(1), 90.0f);
    EXPECT_FLOAT_EQ(Section("P").GetOrientationDegrees(0), 0.0f);
}

TEST_F(TrackCoreTest, AMoveOfAnySizeRoundARingEndsWithinAFewLaps)
{
    // A square ring of 20-unit sides (a lap of 80), a lead of two 10-unit
    // segments into it and an exit out of it, all at the ring's corner. A
    // float of 1e9 cannot tell 1e9 from 1e9 - 20: a walk that subtracted
    // one segment at a time would never end.
    Build(Verts({"0 0 0", "20 0 0", "20 20 0", "0 20 0", "-20 0 0", "-10 0 0", "0 -10 0", "0 -20 0"}) +
          Sections({{"Ring", "0 1 2 3 0"}, {"Lead", "4 5 0"}, {"Exit", "0 6 7"}}));
    const int segmentsOfTheTrack = 8;
    struct Case
    {
        const char* section;
        float distance;
        const char* expectedSection;
        int expectedSegment;
        float expectedDistance; // < 0: anywhere on the segment
    };
    // Lead's 55 uses up its own 20 units and goes 35 into the ring, which is 15 along side 1. Of
    // 1e7 + 5, 9999985 remain after the lead: 124999 laps and 65 more, so side 3 at 5. Floats near
    // 1e9 lie 64 apart, so those rows only ask for some place on the ring.
    const Case cases[] = {
        {"Lead", 55.0f, "Ring", 1, 15.0f},           // within a lap: as far as it says
        {"Ring", 150.0f, "Ring", 3, 10.0f},          // a lap and 70 more
        {"Lead", 1e7f + 5.0f, "Ring", 3, 5.0f},      // 125,000 laps, all in whole numbers
        {"Lead", 1e9f, "Ring", -1, -1.0f},           // from before the ring
        {"Exit", -1e9f, "Ring", -1, -1.0f},          // backwards, from after it
        {"Ring", 1e9f, "Ring", -1, -1.0f},           // from on it
        {"Ring", -1e9f, "Ring", -1, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + std::to_string(c.distance));
        int segment = 0;
        float distance = c.distance;
        const TrackSection* reached = Section(c.section).GetExactSectionSegmentAndLength(segment, distance);
        // The count is static and belongs to the last walk, so it is read before another one
        // starts. The limit is 24 segments, however many laps the distance covers.
        EXPECT_LE(TrackSection::GetSegmentsLastWalked(), 3 * segmentsOfTheTrack);
        EXPECT_EQ(reached->GetName(), c.expectedSection);
        if (c.expectedSegment >= 0) {
            EXPECT_EQ(segment, c.expectedSegment);
        }
        if (c.expectedDistance >= 0.0f) {
            EXPECT_FLOAT_EQ(distance, c.expectedDistance);
        }
        EXPECT_GE(distance, 0.0f);
        EXPECT_LE(distance, reached->GetSegmentLength(segment));
    }

    // A ring of no length never uses a move up: the walk stops where it
    // came round, as far past the ring's start as the move said.
    Build(Verts({"5 5 0"}) + Sections({{"Dot", "0 0"}}));
    int segment = 0;
    float distance = 30.0f;
    EXPECT_EQ(Section("Dot").GetExactSectionSegmentAndLength(segment, distance)->GetName(), "Dot");
    EXPECT_LE(TrackSection::GetSegmentsLastWalked(), 1);
    EXPECT_EQ(distance, 30.0f);
}

TEST_F(TrackCoreTest, OrientationAndLengthsBetweenSegments)
{
    Build(Verts({"0 0 0", "0 10 0", "10 10 0", "10 30 0", "10 60 0"}) + Sections({{"A", "0 1 2 3 4"}}));
    const TrackSection& a = Section("A");
    EXPECT_FLOAT_EQ(a.GetOrientationDegrees(0), 270.0f);  // towards -y once the file's y is negated
    EXPECT_FLOAT_EQ(a.GetOrientationDegrees(1), 0.0f);
    // Only segments strictly between the two count, in either order, and -1 stands before the
    // first. With lengths 10, 10, 20 and 30, {0, 3} gives 10 + 20 and {-1, 2} gives 10 + 10.
    const int pairs[][2] = {{2, 2}, {1, 2}, {0, 3}, {-1, 0}, {3, 0}, {-1, 2}};
    const float lengths[] = {0.0f, 0.0f, 30.0f, 0.0f, 30.0f, 20.0f};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(a.GetLengthBetweenSegments(pairs[i][0], pairs[i][1]), lengths[i]) << i;
}

TEST_F(TrackCoreTest, TheLengthFromASectionsStartIsItsSegmentsSummedFromTheFirstToTheBit)
{
    // Lengths of mixed magnitudes: summed in another order they differ in the last bit.
    Build(Verts({"0 0 0", "0.3 0 0", "1000.1 0 0", "1000.7 0 0", "1001.9 0 0", "3000.35 0 0", "3000.4 0 0"}) +
          Sections({{"A", "0 1 2 3 4 5 6"}}));
    const TrackSection& a = Section("A");
    // These checks use exact equality, so a stored or shortened sum must be added up in this same
    // order. A segment's own length joins the sum after its checks, since the length runs only to
    // its start.
    float sum = 0.0f;
    for (int segment = 0; segment < a.GetSegmentCount(); ++segment) {
        EXPECT_EQ(a.GetLengthBetweenSegments(-1, segment), sum) << segment;
        EXPECT_EQ(a.GetLengthBetweenSegments(segment, -1), sum) << segment;
        EXPECT_EQ(a.GetLengthToSegment(segment), sum) << segment;
        sum += a.GetSegmentLength(segment);
    }
    EXPECT_EQ(a.GetLength(), sum);
}

TEST_F(TrackCoreTest, ASegmentOfNoLengthIsEvaluatedAtItsStart)
{
    Build(Verts({"0 0 0", "10 0 0", "10 0 0", "20 0 0"}) + Sections({{"A", "0 1 2 3"}}),
          "StartSpeed A 100\nEndSpeed A 100\n");
    // Vertices 1 and 2 coincide, so dividing the distance by the length would be 0/0 here, and a
    // NaN in the result would fail the comparisons.
    int segment = 1;
    float distance = 0.0f;
    Vector3 position;
    float scale = 0.0f;
    Section("A").EvaluatePosFromLength(segment, distance, position, scale);
    EXPECT_EQ(position, Vector3(10, 0, 0));
    EXPECT_EQ(scale, 1.0f);
    EXPECT_EQ(Section("A").EvaluateSpeedFromLength(1, 0.0f), 100.0f);
}

TEST_F(TrackCoreTest, MarksSpreadDownTheTrackAndStopOnALoop)
{
    // A forks into B and C; B and C end apart.
    Build(Verts({"0 0 0", "100 0 0", "200 -50 0", "200 50 0", "300 0 0"}) +
          Sections({{"Start", "4 0"}, {"A", "0 1"}, {"B", "1 2"}, {"C", "1 3"}}));
    // Both legs must be marked, whichever one the fork's gate leads to, while Start lies behind A
    // and stays unmarked.
    Section("A").MarkDangerous();
    EXPECT_FALSE(Section("Start").IsDangerous());
    EXPECT_TRUE(Section("A").IsDangerous());
    EXPECT_TRUE(Section("B").IsDangerous());
    EXPECT_TRUE(Section("C").IsDangerous());

    Build(Verts({"0 0 0", "100 0 0", "100 -100 0"}) + Sections({{"Round", "0 1 2 0"}}));
    // Round leads back into itself, so a spread that did not notice this would never return. The
    // second mark must go through although the first is already set.
    Section("Round").MarkDangerous();
    Section("Round").MarkSpawnRestrictive();
    EXPECT_TRUE(Section("Round").IsDangerous());
    EXPECT_TRUE(Section("Round").IsSpawnRestrictive());
}

TEST_F(TrackCoreTest, EventsSteerTheSpeedFactorsReverseAndGameLost)
{
    Track& track = Build(Chain({100}));
    track.SetDifficultySpeedMultiplier(1.2f);
    NamedParams speed;
    speed.SetParam("SpeedModifier", 0.5f);
    theEventSystem->Fire("SetTrackSpeedModifier", &speed);
    // The event's 0.5 is multiplied by the difficulty's 1.2.
    EXPECT_FLOAT_EQ(track.GetSpeedModifier(), 0.6f);

    NamedParams asInt;
    asInt.SetParam("Reverse", 1);
    // Only a bool Reverse counts: an int of 1 and an event without parameters both leave the
    // direction alone.
    theEventSystem->Fire("SetTrackReverse", &asInt);
    theEventSystem->Fire("SetTrackReverse", nullptr);
    EXPECT_FALSE(track.IsInReverse());
    NamedParams asBool;
    asBool.SetParam("Reverse", true);
    theEventSystem->Fire("SetTrackReverse", &asBool);
    EXPECT_TRUE(track.IsInReverse());

    // A display-only track neither reacts to a lost game nor has switches, while the same chain
    // built in normal mode below does react.
    Track& display = Build(Chain({100}), "", Track::CREATION_MODE_DISPLAY_ONLY);
    theEventSystem->Fire("OnGameLostBegin", nullptr);
    EXPECT_FALSE(display.IsGameLost());
    EXPECT_EQ(display.GetTrackSwitches().size(), 0u);
    Track& normal = Build(Chain({100}));
    theEventSystem->Fire("OnGameLostBegin", nullptr);
    EXPECT_TRUE(normal.IsGameLost());
}
}
