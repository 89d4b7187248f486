#pragma once
// Reads a track's gameplay data file (the track file's path without its
// extension, then "GamePlayData.txt") into the track while it is built:
// speeds at section starts and ends, danger and other section marks, the
// scale range, the switches' starting legs and gate points. It then works
// out every vertex speed the file does not give, by defaults and by
// interpolation along the sections, and measures the danger length.
//
// Section names match without regard to case. A position is a quoted named
// point of the track file (already in game coordinates) or two numbers,
// taken as they stand. Data errors raise GameDataParser::ValidationError,
// as does a file that is there but cannot be read (a folder of its name
// too): the level is refused, not played without it.
#include "core/Vector2.h"

#include <map>
#include <string>
#include <vector>

class ParseBuffer;
class QuilPath;
class Track;
class TrackSection;
class TrackSwitch;

class TrackGameplayDataParser
{
public:
    TrackGameplayDataParser(Track& track, const std::vector<TrackSection*>& endingSections,
                            const std::map<std::string, Vector2>& namedPoints);

    // False, changing nothing, when there is no such file or folder.
    bool Parse(const QuilPath& path);
    // 0 when no section is dangerous.
    float GetMaxLengthFromStartOfDangerTrackToEnd() const { return m_maxLengthFromStartOfDangerTrackToEnd; }

private:
    using SectionMark = void (TrackSection::*)();

    void CallOnSection(ParseBuffer& buffer, SectionMark mark);
    void ParseTrackSpeed(ParseBuffer& buffer, bool atEnd);
    void ParseSwitchState(ParseBuffer& buffer);
    void ParseSwitchGate(ParseBuffer& buffer);
    void ParseSwitchGatePivot(ParseBuffer& buffer);
    void ParseSwitchGateLeg(ParseBuffer& buffer);
    void ParseSwitchGateHiddenFlag(ParseBuffer& buffer);
    TrackSection& ExpectNextTokenToBeTrackSection(ParseBuffer& buffer);
    TrackSwitch& ExpectSwitchOfSection(const TrackSection& section);
    Vector2 GetPositionFromNextToken(ParseBuffer& buffer);

    void ConfigureSpeedsBasedOnUserData();
    void PropagateSpeedsAlongBranch(TrackSection* section);
    void PropagateSpeeds(TrackSection* start, TrackSection* end);
    void ComputeMaxLengthFromStartOfDangerTrackToEnd();

    Track& m_track;
    const std::vector<TrackSection*>& m_endingSections;
    const std::map<std::string, Vector2>& m_namedPoints;
    float m_maxLengthFromStartOfDangerTrackToEnd = 0.0f;
    // Sections a branch's propagation began from, so a loop of links ends.
    std::vector<const TrackSection*> m_branchesBegun;
};
