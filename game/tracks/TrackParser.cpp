/*
 * Builds the linked objects of a track in two stages. The reading stage fills plain lists of
 * positions, section names and vertex index lists; both file forms feed the same lists, while
 * reflectors and named points are stored at once. The indices are then checked against the
 * finished vertex list, vertices and sections are built from the lists, and sections whose end
 * points coincide are linked, with a switch where exactly two meet one. The order matters, as the
 * building stage uses the indices unchecked and linking needs all the sections. A refused track
 * has its objects deleted before the error leaves the constructor.
 */
#include "game/tracks/TrackParser.h"

#include "core/LogSystem.h"
#include "core/Rgba.h"
#include "core/StringUtils.h"
#include "files/SyntaxErrorException.h"
#include "game/tracks/TrackReflector.h"
#include "game/tracks/TrackSection.h"
#include "game/tracks/TrackSwitch.h"
#include "game/tracks/TrackVert.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <tuple>

namespace
{
enum JoinEnd
{
    JOIN_MERGING,
    JOIN_JOINING,
};

// The sections by one of their end points, in section order. Points are
// compared exactly, as equal positions; one with a NaN equals none.
struct PointOrder
{
    bool operator()(const Vector3& a, const Vector3& b) const
    {
        return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
    }
};
using SectionsByPoint = std::map<Vector3, std::vector<TrackSection*>, PointOrder>;

// A NaN is neither less nor greater than a number, so PointOrder would take it as equal to any
// value and the map's ordering would break. Such points are therefore kept out of the index.
bool IsComparable(const Vector3& point)
{
    return !std::isnan(point.x) && !std::isnan(point.y) && !std::isnan(point.z);
}

// Keys each section by its end for JOIN_MERGING and by its start for JOIN_JOINING. Sections
// sharing a point stay in input order, which later decides which of them becomes the plain link.
// With A ending and B ending at P, the merging index holds P -> [A, B].
SectionsByPoint IndexSections(const std::vector<TrackSection*>& sections, JoinEnd end)
{
    SectionsByPoint index;
    for (TrackSection* section : sections) {
        const Vector3 point = end == JOIN_MERGING ? section->GetEndPos() : section->GetStartPos();
        if (IsComparable(point))
            index[point].push_back(section);
    }
    return index;
}

// Merging: the sections (the section itself included) whose end is its
// start; joining: those whose start is its end. Each looked up once, so a
// track of many sections joins in about as many steps.
const std::vector<TrackSection*>& FindJoinedTrackSections(const TrackSection& section, const SectionsByPoint& index,
                                                          JoinEnd end)
{
    // The function returns a reference, so a miss needs a list that outlives the call. A hit
    // refers into the index, which must stay alive while the result is used.
    static const std::vector<TrackSection*> s_none;
    const auto found = index.find(end == JOIN_MERGING ? section.GetStartPos() : section.GetEndPos());
    return found == index.end() ? s_none : found->second;
}

// These are log messages and not refusals. With three or more joined sections no switch is made,
// and the first in section order is linked.
void CheckPrevAndNextSectionIntegrity(const std::vector<TrackSection*>& merging,
                                      const std::vector<TrackSection*>& joining)
{
    if (merging.size() > 2)
        theLog->Printf(Rgba::RED, "More than two merging sections are not allowed for the level path.");
    if (joining.size() > 2)
        theLog->Printf(Rgba::RED, "More than two joining sections are not allowed for the level path.");
}

Vector2 WithYNegated(const Vector2& point)
{
    return Vector2(point.x, -point.y);
}

const char* const TOO_BIG_FOR_THE_GAME = "the track is too big for the game: there is not enough memory to read it.";

// The count includes the item about to be added, so a bound of 1024 lets the 1024th through and
// throws on the 1025th.
void CheckBound(std::size_t count, int most, const char* what)
{
    if (count > static_cast<std::size_t>(most))
        throw SyntaxErrorException("the track is too big: it has more than the " + std::to_string(most) + " " +
                                   what + " a track may have.");
}
}

TrackParser::TrackParser(const QuilPath& path)
    : m_file(path, ParseBuffer::REPORT_EXCEPTION, ParseFile::PREPROCESS_INCLUDES)
{
    // When Parse throws here, the destructor does not run, because construction never finished.
    // Objects held by raw pointers must therefore be deleted before the throw, which Refuse and
    // CheckVertexIndices do.
    m_isRead = Parse();
}

TrackParser::~TrackParser() = default;

bool TrackParser::Parse()
{
    if (!m_file.IsValid()) {
        theLog->Printf(Rgba::RED, "Error reading in path file %s for map.",
                       m_file.GetFileNameWithPath().GetTextForm().c_str());
        return false;
    }
    try {
        if (stricmp(m_file.GetFileNameWithPath().GetExtension(), "obj") == 0) {
            // The OBJ reader already subtracts 1 from its indices; this base is added back when a
            // message quotes the number as written in the file.
            m_indexBase = 1;
            Parse_Zarel2();
        } else {
            Parse_Zarel3();
        }
    } catch (SyntaxErrorException& error) {
        // An OBJ section is parsed from a copy of its line after m_file has moved past it, so
        // m_errorLine takes precedence when set. Otherwise the reader's own position is the right
        // one.
        Refuse(error, m_errorLine >= 0 ? m_errorLine : m_file.GetLineNum());
    } catch (const std::bad_alloc&) {
        SyntaxErrorException error(TOO_BIG_FOR_THE_GAME);
        Refuse(error, m_errorLine >= 0 ? m_errorLine : m_file.GetLineNum());
    }
    // This waits until the whole file is read because a section may come before the vertices it
    // names.
    CheckVertexIndices();

    // Without sections no TrackVert is made either, but reflectors and named points remain and the
    // parse still succeeds.
    if (m_sectionIndexLists.empty())
        return true;
    try {
        ConvertParsedVertsIntoTrackVerts();
        for (std::size_t i = 0; i < m_sectionIndexLists.size(); ++i)
            ConvertLineListIntoTrackSection(m_sectionNames[i], m_sectionIndexLists[i]);
        // Linking compares each section with all the others, so it has to follow the loop that
        // makes them.
        FixPrevAndNextTrackSectionPointers();
    } catch (const std::bad_alloc&) {
        SyntaxErrorException error(TOO_BIG_FOR_THE_GAME);
        // Reading is over by now and no single line is to blame, hence -1.
        Refuse(error, -1);
    }
    return true;
}

// Deletes first, which also gives memory back before the message strings are built when memory ran
// out. The error is changed in place to carry the file and place, logged, and thrown on to the
// code constructing the parser.
void TrackParser::Refuse(SyntaxErrorException& error, int line)
{
    DeleteMadeObjects();
    const std::string where = line >= 0 ? "on line " + std::to_string(line) : "at its end";
    error.SetMessage("Error in track file '" + m_file.GetName() + "' " + where + ": " + error.GetMessage());
    error.LogToConsole();
    throw error;
}

void TrackParser::Parse_Zarel2()
{
    for (char next = m_file.AdvanceToNextToken(); next != '\0'; next = m_file.AdvanceToNextToken()) {
        // Asked only where a section begins: finding a line costs a scan.
        const int line = next == 'l' || next == 'f' ? m_file.GetLineNum() : -1;
        const std::string word = m_file.ParseContiguousString();
        if (word[0] == 'v') {
            CountPoint();
            const Vector3 vert = m_file.ParseVector3();
            m_parsedVerts.emplace_back(vert.x, -vert.y, vert.z);
        } else if (word[0] == 'l' || word[0] == 'f') {
            // Set before the line is consumed, so that a bad number in it is reported on this
            // line. It is cleared after the section is stored; when something throws in between,
            // it stays set for the handler in Parse.
            m_errorLine = line;
            CountSection();
            ParseBuffer rest(m_file.ParseStringToEndOfLine(), m_file.GetName(), ParseBuffer::REPORT_EXCEPTION);
            std::vector<unsigned int> indices;
            while (!rest.IsAtEndOfFile()) {
                CountPoint();
                // File numbers start at 1, so 1 becomes index 0. A written 0 becomes -1, which as
                // unsigned is 4294967295 and fails the later index check.
                indices.push_back(static_cast<unsigned int>(rest.ParseInt() - 1));
            }
            // A face is turned into a path running the other way: "f 1 2 3" gives the indices 2,
            // 1, 0.
            if (word[0] == 'f')
                std::reverse(indices.begin(), indices.end());
            AddSectionIndexList("", std::move(indices), line);
            m_errorLine = -1;
        } else {
            m_file.ParseStringToEndOfLine();
        }
    }
}

// Block names are matched without regard to case. Blocks may come in any order and may repeat,
// since each one adds to what is already held. An unknown block is logged and skipped, and reading
// goes on.
void TrackParser::Parse_Zarel3()
{
    while (m_file.AdvanceToNextToken() != '\0') {
        const std::string word = m_file.ParseWord();
        if (stricmp(word, "Verts") == 0) {
            Parse_Zarel3Verts();
        } else if (stricmp(word, "Sections") == 0) {
            Parse_Zarel3Sections();
        } else if (stricmp(word, "Reflectors") == 0) {
            Parse_Zarel3Reflectors();
        } else if (stricmp(word, "NamedPoints") == 0) {
            Parse_Zarel3NamedPoints();
        } else {
            theLog->Printf(Rgba::RED, "Error while parsing Zarel3 track file, unrecognized block %s.", word.c_str());
            m_file.SkipPastBlock();
        }
    }
}

void TrackParser::Parse_Zarel3Verts()
{
    m_file.ParseExpectedToken('{');
    while (m_file.AdvanceToNextToken() != '}') {
        m_file.ParseExpectedToken("vert");
        // Counted before it is parsed, so a track over the bound stops before the vertex list
        // grows further.
        CountPoint();
        const Vector3 vert = m_file.ParseVector3();
        m_parsedVerts.emplace_back(vert.x, -vert.y, vert.z);
    }
    m_file.ParseExpectedToken('}');
}

void TrackParser::Parse_Zarel3Sections()
{
    m_file.ParseExpectedToken('{');
    while (m_file.AdvanceToNextToken() != '}') {
        // Counted before its contents are known, so a section later left out for having too few
        // vertices still uses up one of the allowed number.
        CountSection();
        // Taken while the reader stands at the section's name; index errors are found after the
        // whole file is read, when this position is gone.
        const int line = m_file.GetLineNum();
        const std::string name = m_file.ParseQuotedString(false);
        m_file.ParseExpectedToken('{');
        std::vector<unsigned int> indices;
        while (m_file.AdvanceToNextToken() != '}') {
            CountPoint();
            // Indices are used as written, from 0. A negative number wraps to a large unsigned
            // value, -1 to 4294967295, and so fails the index check too.
            indices.push_back(static_cast<unsigned int>(m_file.ParseInt()));
        }
        m_file.ParseExpectedToken('}');
        AddSectionIndexList(name, std::move(indices), line);
    }
    m_file.ParseExpectedToken('}');
}

void TrackParser::Parse_Zarel3Reflectors()
{
    m_file.ParseExpectedToken('{');
    while (m_file.AdvanceToNextToken() != '}') {
        // Tested before the reflector is made: with 1024 held, the count passed is 1025 and the
        // track is refused.
        CheckBound(m_trackReflectors.size() + 1, MOST_REFLECTORS, "reflectors");
        const std::string name = m_file.ParseQuotedString(false);
        m_file.ParseExpectedToken('{');
        const Vector2 first = WithYNegated(m_file.ParseVector2());
        m_file.ParseExpectedToken("to");
        const Vector2 second = WithYNegated(m_file.ParseVector2());
        m_file.ParseExpectedToken('}');
        m_trackReflectors.push_back(new TrackReflector(name, first, second));
    }
    m_file.ParseExpectedToken('}');
}

void TrackParser::Parse_Zarel3NamedPoints()
{
    m_file.ParseExpectedToken('{');
    while (m_file.AdvanceToNextToken() != '}') {
        const std::string name = m_file.ParseWord();
        // A repeated name replaces the earlier point and adds no entry, so it is not tested. With
        // 4096 names held, one of them may still be given again.
        if (m_namedPoints.count(name) == 0)
            CheckBound(m_namedPoints.size() + 1, MOST_NAMED_POINTS, "named points");
        m_namedPoints[name] = WithYNegated(m_file.ParseVector2());
    }
    m_file.ParseExpectedToken('}');
}

// Vertices and section points share one counter: 40000 vertices leave room for 25536 section
// points, and the next point is refused.
void TrackParser::CountPoint()
{
    CheckBound(static_cast<std::size_t>(++m_pointCount), MOST_POINTS,
               "points (vertices and section points together)");
}

void TrackParser::CountSection()
{
    CheckBound(static_cast<std::size_t>(++m_sectionCount), MOST_SECTIONS, "sections");
}

void TrackParser::AddSectionIndexList(const std::string& name, std::vector<unsigned int> indices, int line)
{
    // A section needs a segment; one of fewer vertices has no length to run on.
    if (indices.size() < 2) {
        theLog->Printf(Rgba::RED, "Error in track file '%s' on line %d: section '%s' has fewer than two vertices "
                       "and is left out.", m_file.GetName().c_str(), line, name.c_str());
        return;
    }
    // The three lists run in parallel: entry i in each belongs to the same section, so they must
    // grow together.
    m_sectionNames.push_back(name);
    m_sectionIndexLists.push_back(std::move(indices));
    m_sectionLines.push_back(line);
}

// Being unsigned, an index needs one comparison to catch both numbers past the end and negative
// ones that wrapped. The error names the line where the section began.
void TrackParser::CheckVertexIndices()
{
    const unsigned int count = static_cast<unsigned int>(m_parsedVerts.size());
    for (std::size_t i = 0; i < m_sectionIndexLists.size(); ++i) {
        for (unsigned int index : m_sectionIndexLists[i]) {
            if (index < count)
                continue;
            std::string message;
            // Adding the base restores the number from the file: for an OBJ 0, 4294967295 + 1
            // wraps back to 0; in the block form, 4294967295 is shown as -1.
            Sprintf(message, "Error in track file '%s' on line %d: vertex %d of section '%s' is not among the "
                    "file's %u vertices.", m_file.GetName().c_str(), m_sectionLines[i],
                    static_cast<int>(index + m_indexBase), m_sectionNames[i].c_str(), count);
            DeleteMadeObjects();
            const SyntaxErrorException error(message);
            error.LogToConsole();
            throw error;
        }
    }
}

// Keeps the order of the parsed positions, so a section's index picks out the same vertex in
// either list.
void TrackParser::ConvertParsedVertsIntoTrackVerts()
{
    for (const Vector3& position : m_parsedVerts)
        m_trackVerts.push_back(new TrackVert(position));
}

// Looks indices up without a range check and relies on CheckVertexIndices having passed. Sections
// naming the same index share one TrackVert.
void TrackParser::ConvertLineListIntoTrackSection(const std::string& name, const std::vector<unsigned int>& indices)
{
    std::vector<TrackVert*> verts;
    for (unsigned int index : indices)
        verts.push_back(m_trackVerts[index]);
    m_trackSections.push_back(new TrackSection(name, verts));
}

// Both indexes are built once before the loop. Where A ends at P and B and C start there, A finds
// [B, C], gets a switch and has B as its next section; B and C each find [A] and take it as
// previous without a switch.
void TrackParser::FixPrevAndNextTrackSectionPointers()
{
    const SectionsByPoint byEnd = IndexSections(m_trackSections, JOIN_MERGING);
    const SectionsByPoint byStart = IndexSections(m_trackSections, JOIN_JOINING);
    for (TrackSection* section : m_trackSections) {
        const std::vector<TrackSection*>& merging = FindJoinedTrackSections(*section, byEnd, JOIN_MERGING);
        const std::vector<TrackSection*>& joining = FindJoinedTrackSections(*section, byStart, JOIN_JOINING);
        CheckPrevAndNextSectionIntegrity(merging, joining);

        if (!merging.empty()) {
            if (merging.size() == 2)
                CreateTrackSwitch(*section, merging);
            // The first match in section order becomes the link, with or without a switch. Having
            // no match makes the section a starting one.
            section->SetPrevTrackSection(merging.front());
        } else {
            m_startingSections.push_back(section);
        }

        if (!joining.empty()) {
            if (joining.size() == 2)
                CreateTrackSwitch(*section, joining);
            section->SetNextTrackSection(joining.front());
        } else {
            m_endingSections.push_back(section);
        }
    }
}

// Reads two entries, so the caller must pass a list of at least two; both callers test for exactly
// two.
void TrackParser::CreateTrackSwitch(TrackSection& section, const std::vector<TrackSection*>& joined)
{
    m_trackSwitches.push_back(new TrackSwitch(section, *joined[0], *joined[1]));
}

// Switches refer to sections and sections to vertices, so the referring objects go first. The
// starting and ending lists repeat pointers from m_trackSections and are cleared without deleting.
void TrackParser::DeleteMadeObjects()
{
    for (TrackReflector* reflector : m_trackReflectors)
        delete reflector;
    for (TrackSwitch* trackSwitch : m_trackSwitches)
        delete trackSwitch;
    for (TrackSection* section : m_trackSections)
        delete section;
    for (TrackVert* vert : m_trackVerts)
        delete vert;
    m_trackReflectors.clear();
    m_trackSwitches.clear();
    m_trackSections.clear();
    m_trackVerts.clear();
    m_startingSections.clear();
    m_endingSections.clear();
}
