/*
 * Fills a track with the values of a text file, then completes the vertex speeds that the file
 * leaves open. Parse binds keywords to handlers, and each handler resolves the section names it
 * reads through the track before it marks a section, sets a vertex speed or adjusts a switch.
 * Defaults and interpolation wait until the whole file has been read, because a speed from the
 * file takes precedence wherever it stands. An error is thrown as soon as it is met, so the
 * entries handled before it have already changed the track.
 */
#include "game/tracks/TrackGameplayDataParser.h"

#include "console/GameVarStreamableType.h"
#include "core/StringUtils.h"
#include "files/FileSystem.h"
#include "files/GameDataParser.h"
#include "files/ParseFile.h"
#include "files/QuilPath.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackPos.h"
#include "game/tracks/TrackSection.h"
#include "game/tracks/TrackSwitch.h"
#include "game/tracks/TrackVert.h"

#include <algorithm>
#include <limits>
#include <sstream>

// Fallbacks for vertices that the file gives no speed: the first at the start of starting
// sections, the second at the end of the ending sections, the third at switch junctions whose
// speed is still 0.
GameVarFloat gv_defaultTrackStartSpeed("DefaultTrackStartSpeed", 800.0f, GameVar::ARCHIVE, "(No description)");
GameVarFloat gv_defaultTrackEndSpeed("DefaultTrackEndSpeed", 2.0f, GameVar::ARCHIVE, "(No description)");
GameVarFloat gv_defaultTrackSwitchJunctionSpeed("DefaultTrackSwitchJunctionSpeed", 100.0f, GameVar::ARCHIVE,
                                                "(No description)");

namespace
{
// Beyond these a train's steps along the track outgrow the precision of
// its position, and it stops advancing while the frame waits for it.
constexpr float LOWEST_SCALE = 0.1f;
constexpr float HIGHEST_SCALE = 10.0f;
constexpr float HIGHEST_SPEED = 10000.0f;

// The stream's default of six significant digits applies, so 0.1f reads as 0.1 in a message, and
// two speeds that differ only beyond those digits print alike.
std::string FloatText(float value)
{
    std::ostringstream stream;
    stream << value;
    return stream.str();
}

// NaN fails both comparisons and is refused with the rest.
void ExpectWithin(float value, float lowest, float highest, const char* what)
{
    if (!(value >= lowest && value <= highest))
        throw GameDataParser::ValidationError(std::string(what) + " " + FloatText(value) + " is out of range: it must be from " +
                                              FloatText(lowest) + " to " + FloatText(highest) + ".");
}

void ExpectScale(const float& scale)
{
    ExpectWithin(scale, LOWEST_SCALE, HIGHEST_SCALE, "The scale");
}
}

// The track, the list and the map are all held by reference, so they must outlive the parser.
TrackGameplayDataParser::TrackGameplayDataParser(Track& track, const std::vector<TrackSection*>& endingSections,
                                                 const std::map<std::string, Vector2>& namedPoints)
    : m_track(track), m_endingSections(endingSections), m_namedPoints(namedPoints)
{
}

bool TrackGameplayDataParser::Parse(const QuilPath& path)
{
    // Tested before the file check: a folder that does not count as a file would otherwise pass
    // for a missing one and return false.
    if (theFileSystem->DoesDirectoryExist(path))
        throw GameDataParser::ValidationError("'" + path.GetStringVersion() + "' could not be read: it is a folder.");
    if (!theFileSystem->DoesFileExist(path))
        return false;

    // A level's datum: one that is there but cannot be read refuses the
    // level, as a damaged one does, rather than ending the program.
    ParseFile file(path, ParseBuffer::REPORT_EXCEPTION, ParseFile::PREPROCESS_INCLUDES);
    if (!file.IsValid())
        throw GameDataParser::ValidationError("'" + path.GetStringVersion() + "' could not be read: " +
                                              (file.GetReadFailure().empty() ? std::string("it could not be read")
                                                                              : file.GetReadFailure()) +
                                              ".");
    // Starting from the track's present range means that a file naming just one limit hands the
    // other back unchanged to SetScaleRange.
    float minScale = m_track.GetMinScale();
    float maxScale = m_track.GetMaxScale();
    GameDataParser parser(file);
    parser.AddOptionalValue<float>("MinScale", &minScale, ExpectScale)
        .AddOptionalValue<float>("MaxScale", &maxScale, ExpectScale)
        .AddOptionalHandler("Danger", [this](ParseBuffer& b) { CallOnSection(b, &TrackSection::MarkDangerous); })
        .AddOptionalHandler("SpawnRestrictive",
                            [this](ParseBuffer& b) { CallOnSection(b, &TrackSection::MarkSpawnRestrictive); })
        .AddOptionalHandler("Underwater", [this](ParseBuffer& b) { CallOnSection(b, &TrackSection::MarkUnderwater); })
        .AddOptionalHandler("Occluded", [this](ParseBuffer& b) { CallOnSection(b, &TrackSection::MarkOccluded); })
        .AddOptionalHandler("Unshootable",
                            [this](ParseBuffer& b) { CallOnSection(b, &TrackSection::MarkUnshootable); })
        .AddOptionalHandler("EndSpeed", [this](ParseBuffer& b) { ParseTrackSpeed(b, true); })
        .AddOptionalHandler("StartSpeed", [this](ParseBuffer& b) { ParseTrackSpeed(b, false); })
        .AddOptionalHandler("SwitchState", [this](ParseBuffer& b) { ParseSwitchState(b); })
        .AddOptionalHandler("SwitchGate", [this](ParseBuffer& b) { ParseSwitchGate(b); });
    // The scale values are written through the pointers registered above while this runs, so they
    // are read only afterwards.
    parser.ParseToEndOfFile();
    m_track.SetScaleRange(minScale, maxScale);

    ConfigureSpeedsBasedOnUserData();
    return true;
}

// Consumes one word from the buffer, so a handler that needs several values must call this in the
// order in which the file gives them.
TrackSection& TrackGameplayDataParser::ExpectNextTokenToBeTrackSection(ParseBuffer& buffer)
{
    const std::string name = buffer.ParseWord();
    TrackSection* section = m_track.GetTrackSectionByName(name);
    if (!section)
        throw GameDataParser::ValidationError("Could not find section named '" + name + "'.");
    return *section;
}

// Turns a missing switch into an error, so callers can use the result unchecked.
// ParseSwitchGateHiddenFlag asks the track directly because it tolerates a section without a
// switch.
TrackSwitch& TrackGameplayDataParser::ExpectSwitchOfSection(const TrackSection& section)
{
    TrackSwitch* trackSwitch = m_track.GetSwitchForSection(section);
    if (!trackSwitch)
        throw GameDataParser::ValidationError("Section named '" + section.GetName() + "' is not a switch section.");
    return *trackSwitch;
}

// The mark is a pointer to a TrackSection method, which lets one body serve five keywords. Another
// mark of the same signature needs just one more handler in Parse.
void TrackGameplayDataParser::CallOnSection(ParseBuffer& buffer, SectionMark mark)
{
    (ExpectNextTokenToBeTrackSection(buffer).*mark)();
}

void TrackGameplayDataParser::ParseTrackSpeed(ParseBuffer& buffer, bool atEnd)
{
    const TrackSection& section = ExpectNextTokenToBeTrackSection(buffer);
    TrackVert& vert = atEnd ? *section.GetEndTrackVert() : *section.GetStartTrackVert();
    const float speed = buffer.ParseFloat();
    ExpectWithin(speed, 0.0f, HIGHEST_SPEED, "The speed");
    // A vertex may be given its speed twice if both values are exactly equal: 50 and then 50
    // passes, 50 and then 60 throws.
    if (vert.IsSpeedSetByUser()) {
        if (vert.GetSpeed() != speed)
            throw GameDataParser::ValidationError("Error when parsing speed for section '" + section.GetName() +
                                                  "', speed was already set to value " + FloatText(vert.GetSpeed()) +
                                                  ", trying to set it to " + FloatText(speed) + ".");
        return;
    }
    vert.UserSetSpeed(speed);
}

// Reads the junction's name first and the leg's second. Both are resolved before the switch is
// touched, so a misspelt leg leaves the switch as it was.
void TrackGameplayDataParser::ParseSwitchState(ParseBuffer& buffer)
{
    const TrackSection& junction = ExpectNextTokenToBeTrackSection(buffer);
    const TrackSection& leg = ExpectNextTokenToBeTrackSection(buffer);
    if (!ExpectSwitchOfSection(junction).SetLegToTravelOn(leg))
        throw GameDataParser::ValidationError("Section named '" + leg.GetName() +
                                              "' is not a leg section for section '" + junction.GetName() + "'.");
}

// Runs a nested parser over the same buffer for one gate's block. The block itself carries no
// section: each entry in it names one and finds the switch from that.
void TrackGameplayDataParser::ParseSwitchGate(ParseBuffer& buffer)
{
    GameDataParser(buffer)
        .AddRequiredHandler("Pivot", [this](ParseBuffer& b) { ParseSwitchGatePivot(b); })
        .AddRequiredHandler("Leg", [this](ParseBuffer& b) { ParseSwitchGateLeg(b); })
        .AddOptionalHandler("Hidden", [this](ParseBuffer& b) { ParseSwitchGateHiddenFlag(b); })
        .ParseBlock();
}

void TrackGameplayDataParser::ParseSwitchGatePivot(ParseBuffer& buffer)
{
    const TrackSection& section = ExpectNextTokenToBeTrackSection(buffer);
    const Vector2 pivot = GetPositionFromNextToken(buffer);
    ExpectSwitchOfSection(section).SetGatePivot(pivot);
}

void TrackGameplayDataParser::ParseSwitchGateLeg(ParseBuffer& buffer)
{
    const TrackSection& section = ExpectNextTokenToBeTrackSection(buffer);
    const Vector2 tip = GetPositionFromNextToken(buffer);
    TrackSwitch& trackSwitch = ExpectSwitchOfSection(section);
    // A section can belong to a switch without being one of its legs, as the junction does, so
    // finding the switch is not enough. A negative index means that the section is no leg.
    const int leg = trackSwitch.FindLegSectionIndex(&section);
    if (leg < 0) {
        buffer.SkipPastBlock();
        throw GameDataParser::ValidationError("Section named '" + section.GetName() + "' is not a switch leg.");
    }
    trackSwitch.SetGateLegTip(leg, tip);
}

void TrackGameplayDataParser::ParseSwitchGateHiddenFlag(ParseBuffer& buffer)
{
    const TrackSection& section = ExpectNextTokenToBeTrackSection(buffer);
    // A section without a switch is passed over here, while an unknown section name has already
    // thrown.
    if (TrackSwitch* trackSwitch = m_track.GetSwitchForSection(section))
        trackSwitch->SetVisible(false);
}

Vector2 TrackGameplayDataParser::GetPositionFromNextToken(ParseBuffer& buffer)
{
    // The first character of the next token picks the form: a quote leads to a named point,
    // anything else is read as two numbers.
    if (buffer.AdvanceToNextToken() != '"')
        return buffer.ParseVector2();
    const std::string name = buffer.ParseQuotedString(false);
    // The map compares strings exactly, so case counts for a point's name although it does not for
    // a section's.
    const auto found = m_namedPoints.find(name);
    if (found == m_namedPoints.end())
        throw GameDataParser::ValidationError("Could not find named point '" + name + "'.");
    return found->second;
}

// The order matters. Defaults must be in place before the walks look for known speeds, and the
// pass over all sections follows the walks so that it sees the vertex speeds they derived.
void TrackGameplayDataParser::ConfigureSpeedsBasedOnUserData()
{
    for (TrackSection* section : m_track.GetStartingTrackSections())
        if (!section->GetStartTrackVert()->IsSpeedSetByUser())
            section->GetStartTrackVert()->SetDerivedSpeed(gv_defaultTrackStartSpeed.Get());
    for (TrackSection* section : m_endingSections)
        if (!section->GetEndTrackVert()->IsSpeedSetByUser())
            section->GetEndTrackVert()->SetDerivedSpeed(gv_defaultTrackEndSpeed.Get());
    for (TrackSwitch* trackSwitch : m_track.GetTrackSwitches()) {
        TrackVert* junction = trackSwitch->GetJunctionPointTrackVert();
        // The test for 0 keeps a speed derived just above when the junction vertex is also a
        // track's start or end: a default of 800 stays 800. A speed of 0 from the file stays too,
        // because of the first test.
        if (!junction->IsSpeedSetByUser() && junction->GetSpeed() == 0.0f)
            junction->SetDerivedSpeed(gv_defaultTrackSwitchJunctionSpeed.Get());
    }

    for (TrackSection* section : m_track.GetStartingTrackSections())
        PropagateSpeedsAlongBranch(section);
    for (TrackSection* section : m_track.GetTrackSections())
        section->PropagateStartEndTrackVertSpeeds();
    // Starting sections get this mark whether or not the file asks for it.
    for (TrackSection* section : m_track.GetStartingTrackSections())
        section->MarkSpawnRestrictive();
    ComputeMaxLengthFromStartOfDangerTrackToEnd();
}

// Walks to the first section whose end speed is known, has the vertices between interpolated, then
// recurses into what follows. With sections A, B and C where only C's end is known, it
// interpolates from A to C and goes on behind C. Null is accepted, so the calls below can pass on
// a missing successor.
void TrackGameplayDataParser::PropagateSpeedsAlongBranch(TrackSection* section)
{
    if (!section || section->AreSpeedsPropagated() ||
        std::find(m_branchesBegun.begin(), m_branchesBegun.end(), section) != m_branchesBegun.end())
        return;
    m_branchesBegun.push_back(section);

    // Stops the walk in a ring of sections without a known speed: it ends before stepping onto a
    // section already listed.
    std::vector<const TrackSection*> walked{section};
    TrackSection* end = section;
    while (!end->GetEndTrackVert()->IsSpeedKnown() && end->GetNextTrackSection() &&
           std::find(walked.begin(), walked.end(), end->GetNextTrackSection()) == walked.end()) {
        end = end->GetNextTrackSection();
        walked.push_back(end);
    }
    // A single section has no inner vertex to fill, and PropagateSpeeds would run past its end.
    if (end != section)
        PropagateSpeeds(section, end);

    // At a fork reached through its junction both legs are followed, whichever is set for travel.
    // At a merge reached by a leg the walk goes on at the junction. Every other case takes the
    // next section.
    TrackSwitch* trackSwitch = end->GetTrackSwitch();
    if (trackSwitch && trackSwitch->IsFork() && trackSwitch->GetJunction() == end) {
        PropagateSpeedsAlongBranch(trackSwitch->GetLeg(0));
        PropagateSpeedsAlongBranch(trackSwitch->GetLeg(1));
    } else if (trackSwitch && !trackSwitch->IsFork() && trackSwitch->GetJunction() != end) {
        PropagateSpeedsAlongBranch(trackSwitch->GetJunction());
    } else {
        PropagateSpeedsAlongBranch(end->GetNextTrackSection());
    }
}

// Interpolates linearly by length. Lengths of 100, 100 and 200 with speeds of 800 and 400 at the
// outer ends give the second section a start speed of 700 (t = 0.25) and the third 600 (t = 0.5).
// The end must differ from the start and be reachable from it through GetNextTrackSection, or the
// loops run off the track.
void TrackGameplayDataParser::PropagateSpeeds(TrackSection* start, TrackSection* end)
{
    const float startSpeed = start->GetStartTrackVert()->GetSpeed();
    const float endSpeed = end->GetEndTrackVert()->GetSpeed();
    float total = start->GetLength();
    for (TrackSection* s = start; s != end;) {
        s = s->GetNextTrackSection();
        total += s->GetLength();
    }
    float along = start->GetLength();
    for (TrackSection* s = start->GetNextTrackSection();; s = s->GetNextTrackSection()) {
        // Sections without length would divide zero by zero; they take the start speed instead.
        const float t = total > 0.0f ? along / total : 0.0f;
        s->GetStartTrackVert()->SetDerivedSpeed(startSpeed * (1.0f - t) + endSpeed * t);
        // Keeps a later walk from beginning at this section. The start is not marked here, but
        // PropagateSpeedsAlongBranch has already listed it in m_branchesBegun.
        s->MarkSpeedsPropagated();
        if (s == end)
            break;
        along += s->GetLength();
    }
}

// Keeps the greatest length to the end over the dangerous sections: 300 and 700 give 700. Without
// such a section the member keeps its 0, instead of taking the lowest float that the search starts
// from.
void TrackGameplayDataParser::ComputeMaxLengthFromStartOfDangerTrackToEnd()
{
    float longest = std::numeric_limits<float>::lowest();
    bool anyDangerous = false;
    for (const TrackSection* section : m_track.GetTrackSections()) {
        if (!section->IsDangerous())
            continue;
        anyDangerous = true;
        longest = std::max(longest, TrackPos(section).GetLengthToEnd());
    }
    if (anyDangerous)
        m_maxLengthFromStartOfDangerTrackToEnd = longest;
}
