/*
 * Checks how the gameplay text that accompanies a track changes the sections, vertices and
 * switches built from it. Most tests hand a small track and its data as strings to Build and then
 * look at the finished track; the error cases go through ErrorOf, which turns an exception into a
 * message to compare. Speeds get most of the attention: set values and defaults come first, then
 * the gaps between them are filled by distance. One test writes both files to disk to check how
 * the data is found.
 */
#include "files/GameDataParser.h"
#include "game/tracks/TrackGameplayDataParser.h"
#include "game/tracks/TrackSwitch.h"
#include "game/tracks/TrackVert.h"
#include "tests/game/tracks/TrackTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using TrackTestSupport::Chain;
using TrackTestSupport::Sections;
using TrackTestSupport::Verts;

namespace
{
// J forks at (100, 0) into L0 (up to (200, -50)) and L1 (down to (200, 50)).
const std::string FORK = Verts({"0 0 0", "100 0 0", "200 50 0", "200 -50 0"}) +
                         Sections({{"J", "0 1"}, {"L0", "1 2"}, {"L1", "1 3"}}) +
                         "NamedPoints { \"Hinge\" (110, 30) }\n";

class TrackGameplayDataTest : public TrackTestSupport::TrackTest
{
protected:
    // The message of the error the gameplay data raises, after the reader's
    // location prefix.
    std::string ErrorOf(const std::string& track, const std::string& data)
    {
        // The validation error is caught first, being the kind the tests expect. Another exception
        // gets the prefix "other: " and a build that succeeds gives "none", so neither can pass
        // for an expected message.
        try {
            Build(track, data);
        } catch (const GameDataParser::ValidationError& error) {
            const std::string& message = error.GetMessage();
            // Keeps what follows the last line break. Without a break rfind gives npos, and npos +
            // 1 wraps to 0, so the whole message is returned.
            return message.substr(message.rfind('\n') + 1);
        } catch (const QuilException& error) {
            return "other: " + error.GetMessage();
        }
        return "none";
    }

    float StartSpeed(const std::string& section) { return Section(section).GetStartTrackVert()->GetSpeed(); }
};

TEST_F(TrackGameplayDataTest, SectionStartsBetweenKnownSpeedsAreInterpolatedByDistance)
{
    Build(Chain({100, 100, 200}), "");
    EXPECT_EQ(StartSpeed("B"), 0.0f);  // without the file nothing is set

    // The start default is 800 and the end default 2, over 400 units. B starts after 100 of them:
    // 800 - 798 x 100/400 = 600.5. C starts after 200: 800 - 399 = 401.
    Build(Chain({100, 100, 200}), "MinScale 1\n");
    EXPECT_FLOAT_EQ(StartSpeed("A"), 800.0f);
    EXPECT_FLOAT_EQ(StartSpeed("B"), 600.5f);
    EXPECT_FLOAT_EQ(StartSpeed("C"), 401.0f);
    EXPECT_FLOAT_EQ(Section("C").GetEndTrackVert()->GetSpeed(), 2.0f);
    // A speed that was filled in does not count as set by the user, which keeps it apart from one
    // given in the data.
    EXPECT_FALSE(Section("B").GetStartTrackVert()->IsSpeedSetByUser());
    EXPECT_TRUE(Section("A").IsSpawnRestrictive());
    EXPECT_FALSE(Section("B").IsSpawnRestrictive());

    // A user speed where the defaults would go is kept; shared vertices may
    // be named from either side with the same value.
    Build(Chain({100, 100, 200}), "StartSpeed A 500\nEndSpeed A 300\nStartSpeed b 300\n");
    // A's end and B's start are one vertex, and the lower-case "b" finds section B. From there 300
    // falls to the end default 2 over 300 units; C starts 100 units on, so it gets 300 x 2/3 + 2 x
    // 1/3, about 200.67.
    EXPECT_FLOAT_EQ(StartSpeed("A"), 500.0f);
    EXPECT_FLOAT_EQ(StartSpeed("B"), 300.0f);
    EXPECT_FLOAT_EQ(StartSpeed("C"), 300.0f * (2.0f / 3.0f) + 2.0f / 3.0f);
}

TEST_F(TrackGameplayDataTest, JunctionDefaultGoesOnlyWhereNoSpeedIsSetYet)
{
    // The joint at the end of J is also the first vertex of both legs, so its default of 100 can
    // be read as the start speed of L0.
    Build(FORK, "MinScale 1\n");
    EXPECT_FLOAT_EQ(StartSpeed("L0"), 100.0f);
    EXPECT_FLOAT_EQ(StartSpeed("J"), 800.0f);

    // A speed the user gave the joint is kept.
    Build(FORK, "EndSpeed J 300\n");
    EXPECT_FLOAT_EQ(StartSpeed("L0"), 300.0f);

    // The junction default is set before the propagation, which treats it
    // as known: Pre and J share the way from 800 down to 100.
    Build(Verts({"-100 0 0", "0 0 0", "100 0 0", "200 50 0", "200 -50 0"}) +
              Sections({{"Pre", "0 1"}, {"J", "1 2"}, {"L0", "2 3"}, {"L1", "2 4"}}),
          "MinScale 1\n");
    // J starts halfway along the 200 units between the two known speeds: (800 + 100) / 2 = 450.
    EXPECT_FLOAT_EQ(StartSpeed("J"), 450.0f);
}

TEST_F(TrackGameplayDataTest, DangerSpreadsAndSetsTheLongestDangerLength)
{
    Build(Chain({100, 100, 200}), "MinScale 1\n");
    EXPECT_EQ(m_track->GetMaxLengthFromStartOfDangerTrackToEnd(), 0.0f);
    // B and C are the dangerous sections, so the length is 100 + 200 = 300. The data names the
    // later one first and in lower case, and neither matters.
    Build(Chain({100, 100, 200}), "Danger c\nDanger B\nUnderwater A\nOccluded A\nUnshootable C\n");
    EXPECT_FLOAT_EQ(m_track->GetMaxLengthFromStartOfDangerTrackToEnd(), 300.0f);
    EXPECT_FALSE(Section("A").IsDangerous());
    EXPECT_TRUE(Section("C").IsDangerous());
    EXPECT_TRUE(Section("A").IsUnderwater());
    EXPECT_TRUE(Section("A").IsOccluded());
    EXPECT_TRUE(Section("C").IsUnshootable());
}

TEST_F(TrackGameplayDataTest, SwitchStateAndGatePointsFromNamesOrNumbers)
{
    // Two blocks describe the same gate. The second replaces the pivot and the tip of leg 0 but
    // says nothing of leg 1, whose tip stays as the first block set it. Coordinates may be written
    // with or without brackets and comma.
    Build(FORK, "SwitchState J L1\n"
                "SwitchGate { Pivot J \"Hinge\"  Leg L0 (110, 30)  Leg L1 \"Hinge\"  Hidden J }\n"
                "SwitchGate { Pivot J 1 2  Leg L0 3 4  Hidden L0 }\n");
    const TrackSwitch& fork = *m_track->GetTrackSwitches()[0];
    EXPECT_EQ(fork.GetCurrentLeg(), 1);
    // Choosing a leg also relinks the track: the section after J is now L1.
    EXPECT_EQ(Section("J").GetNextTrackSection(), &Section("L1"));
    EXPECT_EQ(fork.GetGate().m_pivot, Vector2(1, 2));
    EXPECT_EQ(fork.GetGate().m_leg0Tip, Vector2(3, 4));
    EXPECT_EQ(fork.GetGate().m_leg1Tip, Vector2(110, -30));  // the named point has y negated, numbers do not
    EXPECT_FALSE(fork.IsVisible());
}

TEST_F(TrackGameplayDataTest, DataErrorsAreReportedWithTheirMessages)
{
    // Two plain sections, A and B, with no switch between them. The cases that use it fail because
    // a switch is asked for, a name is unknown, or the one vertex A and B share is given two
    // speeds.
    const std::string chain = Chain({100, 100});
    struct Case
    {
        std::string track;
        std::string data;
        std::string message;
    };
    const Case cases[] = {
        {chain, "Danger Nowhere\n", "Could not find section named 'Nowhere'."},
        {chain, "EndSpeed A 300\nStartSpeed B 200\n",
         "Error when parsing speed for section 'B', speed was already set to value 300, trying to set it to 200."},
        {chain, "SwitchState A B\n", "Section named 'A' is not a switch section."},
        {FORK, "SwitchState J A\n", "Could not find section named 'A'."},
        {FORK, "SwitchState L0 J\n", "Section named 'J' is not a leg section for section 'L0'."},
        {FORK, "SwitchGate { Pivot J \"Nowhere\" Leg L0 1 1 }\n", "Could not find named point 'Nowhere'."},
        {FORK, "SwitchGate { Pivot J 1 1 Leg J 1 1 }\n", "Section named 'J' is not a switch leg."},
        {chain, "SwitchGate { Pivot A 1 1 Leg B 1 1 }\n", "Section named 'A' is not a switch section."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.track, c.data), c.message) << c.data;

    // The reader's own check: a gate block without a leg.
    EXPECT_EQ(ErrorOf(FORK, "SwitchGate { Pivot J 1 1 }\n"), "Required key 'Leg' has not been set!");
    // The pivot and the leg are valid here, so the error can come only from looking up the hidden
    // section's name.
    EXPECT_EQ(ErrorOf(FORK, "SwitchGate { Pivot J 1 1 Leg L0 1 1 Hidden Nowhere }\n"),
              "Could not find section named 'Nowhere'.");
}

TEST_F(TrackGameplayDataTest, TheFileSitsBesideTheTrackFileInItsFolder)
{
    // The data file takes the track file's name without its extension and adds "GamePlayData.txt":
    // path.zr3trk goes with pathGamePlayData.txt. The files are read through TrackParser here and
    // not through Build, so the lookup itself is tested.
    m_data.Write("maps/m1/path.zr3trk", Chain({100}));
    m_data.Write("maps/m1/pathGamePlayData.txt", "StartSpeed A 42\n");
    TrackParser parser(TextureTestSupport::Data("maps/m1/path.zr3trk"));
    const Track track(parser, Track::CREATION_MODE_NORMAL);
    EXPECT_EQ(track.GetTrackSections()[0]->GetStartTrackVert()->GetSpeed(), 42.0f);
}

TEST_F(TrackGameplayDataTest, PropagationEndsOnALoopOfSections)
{
    // Round runs back into itself; no speed but the start default is known.
    Build(Verts({"0 0 0", "100 0 0", "100 -100 0"}) + Sections({{"In", "2 0"}, {"Round", "0 1 0"}}),
          "MinScale 1\n");
    // The real check is that Build returns at all. Round starts and ends on vertex 0, so a
    // propagation that followed the sections without noticing the loop would never stop; the count
    // merely confirms that both sections were made.
    EXPECT_EQ(m_track->GetTrackSections().size(), 2u);
}
}
