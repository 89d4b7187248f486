/*
 * Writes small tracks in the block form (.zr3trk) and the line form (.obj), has TrackParser read
 * them, and checks the sections, switches, reflectors and named points that come out, or the text
 * of the exception that refuses the file. Where a Track is built it takes over the parser's
 * objects; tests that need only the parser hold it in ParsedOnly, which deletes them. For joining,
 * JoiningOf turns pointers into section numbers, so that the result can be compared with
 * JoinedByComparingEveryPair. Expected line numbers follow from the layout the text helpers write,
 * so a change to that layout moves them.
 */
#include "core/HeapManagerTable.h"
#include "core/WiiHeapManager.h"
#include "files/SyntaxErrorException.h"
#include "game/tracks/EndOfTrackBlockerSwitch.h"
#include "game/tracks/TrackReflector.h"
#include "game/tracks/TrackSwitch.h"
#include "game/tracks/TrackVert.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/tracks/TrackTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using ConsoleTestSupport::LogRecorder;
using ConsoleTestSupport::Red;
using TrackTestSupport::Sections;
using TrackTestSupport::Verts;

namespace
{
// Copies the points out of the vertices, so that a failed comparison is about coordinates and not
// about pointers.
std::vector<Vector3> Positions(const TrackSection& section)
{
    std::vector<Vector3> positions;
    for (const TrackVert* vert : section.GetTrackVerts())
        positions.push_back(vert->GetPosition());
    return positions;
}

std::vector<std::string> Names(const std::vector<TrackSection*>& sections)
{
    std::vector<std::string> names;
    for (const TrackSection* section : sections)
        names.push_back(section->GetName());
    return names;
}

class TrackParserTest : public TrackTestSupport::TrackTest
{
};

TEST_F(TrackParserTest, ObjInCapitalsIsTheLineFormWithYNegatedAndFReversed)
{
    // The extension is in capitals on purpose: the form of the file must be recognized whatever
    // the case of its extension.
    TrackParser parser(QuilPath("GameDataPath", "tracks/lines.OBJ"));
    Track track(parser, Track::CREATION_MODE_DISPLAY_ONLY);

    ASSERT_EQ(track.GetTrackVerts().size(), 3u);
    ASSERT_EQ(track.GetTrackSections().size(), 2u);
    const TrackSection& drawn = *track.GetTrackSections()[0];
    const TrackSection& reversed = *track.GetTrackSections()[1];
    EXPECT_EQ(drawn.GetName(), "");
    EXPECT_EQ(Positions(drawn),
              (std::vector<Vector3>{Vector3(10, -20, 5), Vector3(40, -20, 5), Vector3(70, 10, 5)}));
    EXPECT_EQ(Positions(reversed),
              (std::vector<Vector3>{Vector3(70, 10, 5), Vector3(40, -20, 5), Vector3(10, -20, 5)}));
    // One vertex object per parsed vertex, shared by both sections.
    EXPECT_EQ(drawn.GetStartTrackVert(), reversed.GetEndTrackVert());
    // The drawn section ends at (70, 10, 5), where the reversed one starts, and the reversed one
    // ends at (10, -20, 5), where the drawn one starts. Each is therefore the other's next
    // section, and the two form a ring.
    EXPECT_EQ(drawn.GetNextTrackSection(), &reversed);
    EXPECT_EQ(reversed.GetNextTrackSection(), &drawn);
}

TEST_F(TrackParserTest, TwoSectionsEndingAtAThirdsStartMakeAMergeWithTheThirdAsJunction)
{
    // The merging sections come before and after the junction in file
    // order; the first in file order becomes its previous section.
    Track& track = Build(Verts({"0 0 0", "100 0 0", "0 -50 0", "200 0 0"}) +
                         Sections({{"Upper", "0 1"}, {"Out", "1 3"}, {"Lower", "2 1"}}));
    ASSERT_EQ(track.GetTrackSwitches().size(), 2u);  // the merge and the exit's end blocker
    const TrackSwitch& merge = *track.GetTrackSwitches()[0];
    EXPECT_EQ(merge.GetJunction(), &Section("Out"));
    // Legs are numbered in file order: Upper is written before Out and Lower after it, yet Upper
    // is leg 0 and Lower leg 1.
    EXPECT_EQ(merge.GetLeg(0), &Section("Upper"));
    EXPECT_EQ(merge.GetLeg(1), &Section("Lower"));
    EXPECT_FALSE(merge.IsFork());
    EXPECT_EQ(Section("Out").GetPrevTrackSection(), &Section("Upper"));
    EXPECT_EQ(Section("Upper").GetNextTrackSection(), &Section("Out"));
    EXPECT_EQ(Section("Lower").GetNextTrackSection(), &Section("Out"));
    EXPECT_EQ(Section("Upper").GetTrackSwitch(), &merge);
    // A section is a starting one when no other ends at its first point. Out is not, since two
    // sections lead into it, and it alone ends where nothing begins.
    EXPECT_EQ(Names(track.GetStartingTrackSections()), (std::vector<std::string>{"Upper", "Lower"}));
    EXPECT_EQ(Names(track.GetEndingTrackSections()), (std::vector<std::string>{"Out"}));
    // The end blocker replaces the ending section's switch.
    EXPECT_NE(dynamic_cast<EndOfTrackBlockerSwitch*>(Section("Out").GetTrackSwitch()), nullptr);
}

TEST_F(TrackParserTest, JoiningComparesAllThreeCoordinatesAndALoopIsItsOwnNeighbour)
{
    // Low ends at (100, 0, 0) and High starts at (100, 0, 10), so only the third coordinate keeps
    // them apart; a comparison in the plane would join them. Loop begins and ends at vertex 4 and
    // so meets only itself.
    Track& track = Build(Verts({"0 0 0", "100 0 0", "100 0 10", "200 0 0", "300 0 0", "300 -100 0", "400 0 0"}) +
                         Sections({{"Low", "0 1"}, {"High", "2 3"}, {"Loop", "4 5 6 4"}}));
    EXPECT_EQ(Section("Low").GetNextTrackSection(), nullptr);
    EXPECT_EQ(Section("High").GetPrevTrackSection(), nullptr);
    EXPECT_EQ(Section("Loop").GetPrevTrackSection(), &Section("Loop"));
    EXPECT_EQ(Section("Loop").GetNextTrackSection(), &Section("Loop"));
    // Loop is no starting section, because a section does end at its first point: Loop itself.
    EXPECT_EQ(Names(track.GetStartingTrackSections()), (std::vector<std::string>{"Low", "High"}));
}

TEST_F(TrackParserTest, VertsWithoutSectionsKeepReflectorsAndNamedPointsAndUnknownBlocksAreSkipped)
{
    LogRecorder log;
    // The unknown block holds nested braces, so skipping it must match them in pairs: stopping at
    // the first closing brace would leave the rest to be read as further blocks. The named points
    // are written with and without brackets and commas, and with and without quotes.
    Track& track = Build(Verts({"0 0 0", "10 0 0"}) +
                         "Decorations { \"tree\" { nested { deeper } } }\n"
                         "Reflectors { \"Wall\" { (0, 10) to (150, 10) } }\n"
                         "NamedPoints { Gate (5, 7) \"Far Point\" 1 -2 Gate 3 4 }\n");
    EXPECT_TRUE(track.GetTrackVerts().empty());
    EXPECT_TRUE(track.GetTrackSections().empty());
    ASSERT_EQ(track.GetTrackReflectors().size(), 1u);
    EXPECT_EQ(track.GetTrackReflectors()[0]->GetName(), "Wall");
    // The reflector written from (0, 10) to (150, 10) comes out with y negated and its ends
    // exchanged, so it starts at the written end, (150, 10), as (150, -10).
    EXPECT_EQ(track.GetTrackReflectors()[0]->GetLineSegment().start, Vector2(150, -10));
    // The log is taken before the file is read a second time below, so just the first reading's
    // single message is in it.
    EXPECT_EQ(log.Take(),
              (std::vector<ConsoleTestSupport::LogEntry>{
                  Red("Error while parsing Zarel3 track file, unrecognized block Decorations.")}));

    TrackParser parser(TextureTestSupport::Data("path.zr3trk"));
    // This Track is made to take over the objects of the second parser, which would not be deleted
    // otherwise.
    const Track again(parser, Track::CREATION_MODE_DISPLAY_ONLY);
    // A name given twice keeps its last point: Gate is first (5, 7), then 3 4, which is stored as
    // (3, -4) once y is negated.
    EXPECT_EQ(parser.GetNamedPoints(),
              (std::map<std::string, Vector2>{{"Far Point", Vector2(1, 2)}, {"Gate", Vector2(3, -4)}}));
}

struct BadFile
{
    const char* name;
    std::string text;
    // The beginning of the expected message. Where it stops after the line number, the wording
    // that follows is left open.
    const char* message;
};

TEST_F(TrackParserTest, BadFilesNameTheFileAndLine)
{
    const BadFile cases[] = {
        {"index.zr3trk", Verts({"0 0 0", "1 0 0"}) + "Sections\n{\n \"A\" { 0 1 }\n \"B\" { 1 2 }\n}\n",
         "Error in track file 'index.zr3trk' on line 9: vertex 2 of section 'B' is not among the file's 2 vertices."},
        {"zero.obj", "v 0 0 0\nv 1 0 0\nl 1 2\n\nl 0 1\n",
         "Error in track file 'zero.obj' on line 5: vertex 0 of section '' is not among the file's 2 vertices."},
        {"later.obj", "l 1 2 3\nv 0 0 0\nv 1 0 0\n",
         "Error in track file 'later.obj' on line 1: vertex 3 of section '' is not among the file's 2 vertices."},
        {"brace.zr3trk", "Verts\n{\n Vert 0 0 0\n Vert 1 x 0\n}\n",
         "Error in track file 'brace.zr3trk' on line 4: "},
        {"to.zr3trk", "Reflectors\n{\n \"W\" { 0 0 1 1 }\n}\n", "Error in track file 'to.zr3trk' on line 3: "},
        {"letters.obj", "v 0 0 0\nv 1 0 0\nl 1 two\n", "Error in track file 'letters.obj' on line 3: "},
    };
    for (const BadFile& bad : cases) {
        m_data.Write(bad.name, bad.text);
        try {
            TrackParser parser(TextureTestSupport::Data(bad.name));
            // Reached only when the constructor did not throw. Without this a bad file that is
            // accepted would pass unnoticed.
            ADD_FAILURE() << bad.name << " was read";
        } catch (const SyntaxErrorException& error) {
            // rfind with position 0 can match only at the very beginning, so this asks whether the
            // message starts with the expected text.
            EXPECT_EQ(error.GetMessage().rfind(bad.message, 0), 0u) << error.GetMessage();
        }
    }
}

// A track of a million points ran the heap out and was refused only as
// std::bad_alloc. Each bound, just met and just passed, in both forms.
TEST_F(TrackParserTest, ATrackPastItsBoundsIsRefusedAsTooBigWithItsFileAndLine)
{
    // Alternates two texts, so that neighbouring section points name different vertices and no
    // segment has length zero.
    const auto repeated = [](int count, const std::string& first, const std::string& second) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += i % 2 ? second : first;
        return text;
    };
    const auto blockSection = [&](int points) {
        return Verts({"0 0 0", "1 0 0"}) + "Sections\n{\n \"Long\" { " + repeated(points - 2, "0 ", "1 ") + "}\n}\n";
    };
    const auto lineSection = [&](int points) { return "v 0 0 0\nv 1 0 0\nl " + repeated(points - 2, "1 ", "2 ") + "\n"; };
    const auto reflectors = [&](int count) {
        return "Reflectors\n{\n" + repeated(count, " \"R\" { 0 0 to 1 1 }\n", " \"S\" { 2 0 to 3 1 }\n") + "}\n";
    };
    const auto namedPoints = [](int count) {
        std::string text = "NamedPoints\n{\n";
        for (int i = 0; i < count; ++i)
            text += " P" + std::to_string(i) + " 1 2\n";
        return text + "}\n";
    };
    const int most = TrackParser::MOST_POINTS;
    const struct
    {
        const char* name;
        std::string text;
        std::size_t made; // sections' vertices, reflectors or named points
        // Null when the file is at its bound and must be read; otherwise the beginning of the
        // message that refuses it.
        const char* refusal;
    } cases[] = {
        {"points.zr3trk", blockSection(most), most - 2, nullptr},
        {"points.zr3trk", blockSection(most + 1), 0,
         "Error in track file 'points.zr3trk' on line 8: the track is too big: it has more than the 65536 points "
         "(vertices and section points together) a track may have."},
        {"points.obj", lineSection(most), most - 2, nullptr},
        {"points.obj", lineSection(most + 1), 0,
         "Error in track file 'points.obj' on line 3: the track is too big: it has more than the 65536 points"},
        {"reflectors.zr3trk", reflectors(TrackParser::MOST_REFLECTORS), TrackParser::MOST_REFLECTORS, nullptr},
        {"reflectors.zr3trk", reflectors(TrackParser::MOST_REFLECTORS + 1), 0,
         "Error in track file 'reflectors.zr3trk' on line 1027: the track is too big: it has more than the 1024 "
         "reflectors a track may have."},
        {"named.zr3trk", namedPoints(TrackParser::MOST_NAMED_POINTS), TrackParser::MOST_NAMED_POINTS, nullptr},
        {"named.zr3trk", namedPoints(TrackParser::MOST_NAMED_POINTS + 1), 0,
         "Error in track file 'named.zr3trk' on line 4099: the track is too big: it has more than the 4096 named "
         "points a track may have."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + std::string(c.refusal ? " past its bound" : " at its bound"));
        m_data.Write(c.name, c.text);
        try {
            const TrackParser parser(TextureTestSupport::Data(c.name));
            // Takes over the parser's objects, so it has to live until the counts below are read
            // through the parser's lists.
            const Track track(parser, Track::CREATION_MODE_DISPLAY_ONLY);
            EXPECT_EQ(c.refusal, nullptr);
            // Each file fills one kind of thing only, so the first list that is not empty is the
            // one being counted: the section's vertices, then the reflectors, then the named
            // points. For points.zr3trk at its bound that is 65536 - 2 = 65534.
            const std::size_t made = !parser.GetTrackSections().empty()
                                         ? parser.GetTrackSections().front()->GetTrackVerts().size()
                                     : !parser.GetTrackReflectors().empty() ? parser.GetTrackReflectors().size()
                                                                            : parser.GetNamedPoints().size();
            EXPECT_EQ(made, c.made);
        } catch (const SyntaxErrorException& error) {
            // An exception for a file at its bound ends the test here, before the null refusal
            // would be used as text.
            ASSERT_NE(c.refusal, nullptr) << error.GetMessage();
            EXPECT_EQ(error.GetMessage().rfind(c.refusal, 0), 0u) << error.GetMessage();
        }
    }
}

TEST_F(TrackParserTest, AnUnreadableFileAndASectionWithoutASegmentAreLoggedAndLeftOut)
{
    LogRecorder log;
    // A file that cannot be opened throws nothing: the parser comes out empty and the failure is
    // only logged.
    TrackParser missing(TextureTestSupport::Data("nothing.zr3trk"));
    EXPECT_TRUE(missing.GetTrackSections().empty());

    // Dot has a single vertex and so no segment to travel along. Unlike a vertex index out of
    // range, this does not refuse the file: Line, which follows it, is still read.
    Track& track = Build(Verts({"0 0 0", "1 0 0"}) + Sections({{"Dot", "0"}, {"Line", "0 1"}}), "",
                         Track::CREATION_MODE_DISPLAY_ONLY);
    EXPECT_EQ(Names(track.GetTrackSections()), (std::vector<std::string>{"Line"}));
    EXPECT_EQ(log.Take(), (std::vector<ConsoleTestSupport::LogEntry>{
                              Red("Error reading in path file GameDataPath:/nothing.zr3trk for map."),
                              Red("Error in track file 'path.zr3trk' on line 8: section 'Dot' has fewer than two "
                                  "vertices and is left out.")}));
}
}

namespace
{
// The text of a shipped file of the game's data.
std::string ShippedText(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// A parser's objects, deleted with it: no Track takes them over here.
struct ParsedOnly
{
    explicit ParsedOnly(const QuilPath& path) : parser(path) {}
    // The parser member is destroyed only after this body, so its lists can still be walked here.
    // If the parser's constructor throws, no ParsedOnly exists and this does not run.
    ~ParsedOnly()
    {
        for (TrackSwitch* trackSwitch : parser.GetTrackSwitches())
            delete trackSwitch;
        for (TrackSection* section : parser.GetTrackSections())
            delete section;
        for (TrackVert* vert : parser.GetTrackVerts())
            delete vert;
        for (TrackReflector* reflector : parser.GetTrackReflectors())
            delete reflector;
    }
    TrackParser parser;
};

// A joined track as section numbers: each section's previous and next
// (-1: none), each switch's junction and legs in the order made, and the
// starting and ending sections.
struct Joining
{
    // One pair for each section, in file order: the previous section's number first, then the next
    // one's.
    std::vector<std::pair<int, int>> neighbours;
    // Three numbers for each switch: junction, leg 0, leg 1. The order of the switches counts in
    // the comparison, so two joinings with the same switches made in another order are unequal.
    std::vector<std::vector<int>> switches;
    std::vector<int> starting;
    std::vector<int> ending;
    // Compares the four lists element by element, order included.
    bool operator==(const Joining&) const = default;
};

// The section's place in the list, or -1 when it is not there, which is also how a null neighbour
// comes out.
int NumberOf(const std::vector<TrackSection*>& sections, const TrackSection* section)
{
    const auto found = std::find(sections.begin(), sections.end(), section);
    return found == sections.end() ? -1 : static_cast<int>(found - sections.begin());
}

Joining JoiningOf(const TrackParser& parser)
{
    const std::vector<TrackSection*>& sections = parser.GetTrackSections();
    Joining joining;
    for (const TrackSection* section : sections)
        joining.neighbours.emplace_back(NumberOf(sections, section->GetPrevTrackSection()),
                                        NumberOf(sections, section->GetNextTrackSection()));
    // The list expected from JoinedByComparingEveryPair has merges and forks only, so a switch of
    // another kind in the parser's own list would show as a difference.
    for (const TrackSwitch* trackSwitch : parser.GetTrackSwitches())
        joining.switches.push_back({NumberOf(sections, trackSwitch->GetJunction()),
                                    NumberOf(sections, trackSwitch->GetLeg(0)),
                                    NumberOf(sections, trackSwitch->GetLeg(1))});
    for (const TrackSection* section : parser.GetStartingTrackSections())
        joining.starting.push_back(NumberOf(sections, section));
    for (const TrackSection* section : parser.GetEndingTrackSections())
        joining.ending.push_back(NumberOf(sections, section));
    return joining;
}

// The joining as the track was joined before sections were looked up by
// their end points: every section compared with every other.
Joining JoinedByComparingEveryPair(const std::vector<TrackSection*>& sections)
{
    Joining joining;
    // The inner loop does not leave out the section itself, so a loop finds itself as its own
    // neighbour. Going through the sections in file order puts the lower number first in both
    // lists, which settles the legs and the neighbours.
    for (std::size_t i = 0; i < sections.size(); ++i) {
        std::vector<int> merging;
        std::vector<int> joined;
        for (std::size_t j = 0; j < sections.size(); ++j) {
            if (sections[j]->GetEndPos() == sections[i]->GetStartPos())
                merging.push_back(static_cast<int>(j));
            if (sections[j]->GetStartPos() == sections[i]->GetEndPos())
                joined.push_back(static_cast<int>(j));
        }
        const int self = static_cast<int>(i);
        // Exactly two sections make a switch. With three or more none is made, yet the first of
        // them still becomes the neighbour below. A section's merge is listed before its fork, in
        // the order the parser must make them.
        if (merging.size() == 2)
            joining.switches.push_back({self, merging[0], merging[1]});
        if (merging.empty())
            joining.starting.push_back(self);
        if (joined.size() == 2)
            joining.switches.push_back({self, joined[0], joined[1]});
        if (joined.empty())
            joining.ending.push_back(self);
        // No section at that end gives -1, the number NumberOf gives for a null neighbour.
        joining.neighbours.emplace_back(merging.empty() ? -1 : merging.front(), joined.empty() ? -1 : joined.front());
    }
    return joining;
}

std::string Describe(const Joining& joining)
{
    return testing::PrintToString(joining.neighbours) + "\nswitches " + testing::PrintToString(joining.switches) +
           "\nstarting " + testing::PrintToString(joining.starting) + "\nending " +
           testing::PrintToString(joining.ending);
}

// Every track the game ships is joined as it was when each section was
// compared with every other, and so are tracks made to meet at one point
// three and four times over (where no switch is made).
TEST_F(TrackParserTest, EveryShippedTrackIsJoinedExactlyAsBefore)
{
    LogRecorder log;
    int tracks = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(QUIL_SOURCE_DIR) /
                                                                          "data/maps")) {
        // The extension is kept in the copy's name, since it tells the parser which form to read.
        // Each copy overwrites the one before it.
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".zr3trk" && extension != ".obj"))
            continue;
        SCOPED_TRACE(entry.path().string());
        m_data.Write("shipped" + extension, ShippedText(entry.path()));
        const ParsedOnly parsed(TextureTestSupport::Data("shipped" + extension));
        // Two empty joinings are equal, so a track read as nothing would pass the comparison if
        // this did not stop it.
        ASSERT_FALSE(parsed.parser.GetTrackSections().empty());
        const Joining expected = JoinedByComparingEveryPair(parsed.parser.GetTrackSections());
        EXPECT_EQ(JoiningOf(parsed.parser), expected) << Describe(JoiningOf(parsed.parser)) << "\nwas\n"
                                                      << Describe(expected);
        ++tracks;
    }
    // Guards against a wrong or empty directory, where the loop would compare nothing and still
    // succeed.
    EXPECT_GE(tracks, 20);

    // Numbered from A = 0, A starts at vertex 0, where E ends, and H too by way of vertex 5, which
    // is the same point written with -0. Zeros of either sign compare equal as floats, so a lookup
    // by bits would miss H. A thus has the merge {0, 4, 7}, the fork {0, 1, 4} with B and E, and
    // the neighbours 4 and 1. B starts at vertex 1, where A, C and D end: three, so no merge, and
    // A is its previous section. Vertex 4 differs in its third coordinate alone, so F is a
    // starting section.
    m_data.Write("crowded.zr3trk", Verts({"0 0 0", "10 0 0", "20 0 0", "30 0 0", "10 0 1", "0 -0 0"}) +
                                       Sections({{"A", "0 1"}, {"B", "1 2"}, {"C", "2 1"}, {"D", "3 1"},
                                                 {"E", "1 0"}, {"F", "4 2"}, {"G", "5 3"}, {"H", "2 5"}}));
    const ParsedOnly crowded(TextureTestSupport::Data("crowded.zr3trk"));
    const Joining expected = JoinedByComparingEveryPair(crowded.parser.GetTrackSections());
    EXPECT_EQ(JoiningOf(crowded.parser), expected) << Describe(JoiningOf(crowded.parser)) << "\nwas\n"
                                                   << Describe(expected);
}

// A track within its point bound, but of thousands of sections, ran the
// heap out and took minutes to join. The first section past the bound is
// refused as the other bounds are: the file, its line, "too big".
TEST_F(TrackParserTest, ATrackOfTooManySectionsIsRefusedAsTooBigWithItsFileAndLine)
{
    const std::string gentle = ShippedText(std::filesystem::path(QUIL_SOURCE_DIR) / "data/maps/geb/gentle.zr3trk");
    // The place just after the brace that opens the Sections block. Extra sections put in there
    // come before the track's own.
    const std::size_t sectionsOpen = gentle.find('{', gentle.find("Sections")) + 1;
    // The brace stands on line linesBefore + 1. The extra text begins with a line break, so the
    // first extra section is on linesBefore + 2 and number 1025 on linesBefore + 2 + 1024.
    const int linesBefore = static_cast<int>(std::count(gentle.begin(), gentle.begin() + sectionsOpen, '\n'));
    const auto withExtraSections = [&](int count) {
        std::string extra = "\n";
        for (int i = 0; i < count; ++i)
            extra += "    \"Extra" + std::to_string(i) + "\" { 0 1 }\n";
        return gentle.substr(0, sectionsOpen) + extra + gentle.substr(sectionsOpen);
    };
    const auto blockSections = [](int count) {
        std::string text = Verts({"0 0 0", "1 0 0"}) + "Sections\n{\n";
        for (int i = 0; i < count; ++i)
            text += " \"S" + std::to_string(i) + "\" { 0 1 }\n";
        return text + "}\n";
    };
    const auto lineSections = [](int count) {
        std::string text = "v 0 0 0\nv 1 0 0\n";
        for (int i = 0; i < count; ++i)
            text += "l 1 2\n";
        return text;
    };
    const int most = TrackParser::MOST_SECTIONS;
    const std::string tooMany = "the track is too big: it has more than the 1024 sections a track may have.";
    const struct
    {
        const char* name;
        std::string text;
        // Empty when the file must be read.
        std::string refusal;
    } cases[] = {
        {"gentle.zr3trk", withExtraSections(10000),
         // The extra sections come first: the 1,025th section of the file is the 1,025th of them.
         "Error in track file 'gentle.zr3trk' on line " + std::to_string(linesBefore + 2 + most) + ": " + tooMany},
        {"block.zr3trk", blockSections(most), ""},
        {"block.zr3trk", blockSections(most + 1),
         "Error in track file 'block.zr3trk' on line " + std::to_string(8 + most) + ": " + tooMany},
        {"lines.obj", lineSections(most), ""},
        {"lines.obj", lineSections(most + 1),
         "Error in track file 'lines.obj' on line " + std::to_string(3 + most) + ": " + tooMany},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + std::string(c.refusal.empty() ? " at its bound" : " past its bound"));
        m_data.Write(c.name, c.text);
        LogRecorder log;
        try {
            const ParsedOnly parsed(TextureTestSupport::Data(c.name));
            EXPECT_EQ(c.refusal, "");
            EXPECT_EQ(parsed.parser.GetTrackSections().size(), static_cast<std::size_t>(most));
        } catch (const SyntaxErrorException& error) {
            // The whole message is compared here, not just its beginning. For a file at its bound
            // the expected text is empty, so an exception fails the test at this place.
            EXPECT_EQ(error.GetMessage(), c.refusal);
            // The refusal is also logged, once and with the same text as the exception.
            EXPECT_EQ(log.Take(), (std::vector<ConsoleTestSupport::LogEntry>{Red(c.refusal)}));
        }
    }
}

#if QUIL_REPLACE_GLOBAL_NEW
// Memory running out while a track is read, past the reading of its text
// (the first region's heap told to have no block as large as its vertex
// list grows), refuses it with its file and line as too big for the game.
TEST_F(TrackParserTest, MemoryRunningOutWhileATrackIsReadRefusesItAsTooBigForTheGame)
{
    // Each vertex line is 8 bytes, so the text is about 48,000 bytes and stays below the 80,000 at
    // which requests begin to fail.
    std::string text;
    for (int i = 0; i < 6000; ++i)
        text += "v 0 0 0\n";
    m_data.Write("many.obj", text + "l 1 2\n");
    LogRecorder log;
    try {
        // Sets the fault for the reading alone. It is a local of the try block, so unwinding runs
        // its destructor before the handler is entered, and the handler's own strings and log
        // entries are made with the fault lifted.
        struct Fault
        {
            Fault() { Wii::g_heapManagers[Wii::MEM1]->FailRequestsOfAtLeast(80000); }
            ~Fault() { Wii::g_heapManagers[Wii::MEM1]->FailRequestsOfAtLeast(0); }
        } fault;
        const ParsedOnly parsed(TextureTestSupport::Data("many.obj"));
        ADD_FAILURE() << "read";
    } catch (const SyntaxErrorException& error) {
        // The list of 4,096 vertices (48 KiB) could not grow to hold the next.
        EXPECT_EQ(error.GetMessage().rfind("Error in track file 'many.obj' on line 409", 0), 0u) << error.GetMessage();
        const std::string tooBig = ": the track is too big for the game: there is not enough memory to read it.";
        EXPECT_EQ(error.GetMessage().substr(error.GetMessage().size() - tooBig.size()), tooBig);
        EXPECT_EQ(log.Take(), (std::vector<ConsoleTestSupport::LogEntry>{Red(error.GetMessage())}));
    }
}
#endif
}
