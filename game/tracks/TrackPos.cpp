/*
 * Moves a place along linked track sections and measures the distance between places. A move
 * changes the segment and distance, then Reevaluate lets the section settle where that falls and
 * refreshes the point, scale, speed and orientation. The measuring methods walk the previous or
 * next links as they stand at that moment, adding up section lengths and remembering the sections
 * met so that a loop ends the walk. The event function uses such a measurement to find the
 * direction of a move, then walks the same links to report sections left and entered.
 */
#include "game/tracks/TrackPos.h"

#include "core/EventSystem.h"
#include "core/FiniteFloat.h"
#include "core/NamedParams.h"
#include "game/tracks/TrackSection.h"
#include "game/tracks/TrackSwitch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

// Lengths behind are negative, so -1 could be a real answer from GetLengthFrom; the largest float
// stands apart from ordinary track lengths.
const float TrackPos::NOT_FOUND_LENGTH = std::numeric_limits<float>::max();

namespace
{
// Sections met by one walk, compared by identity; a handful at most.
class VisitedSections
{
public:
    // False when the section was met before.
    bool Visit(const TrackSection* section)
    {
        if (std::find(m_sections.begin(), m_sections.end(), section) != m_sections.end())
            return false;
        m_sections.push_back(section);
        return true;
    }

private:
    std::vector<const TrackSection*> m_sections;
};

// A move past the float's range ends at the farthest place the distance can
// hold; a move that is no number moves nothing.
float MovedBy(float distance, float delta)
{
    // The sum is made in double, where two floats cannot overflow: 3e38 + 3e38 gives 6e38, beyond
    // the float maximum of about 3.4e38, before it is brought back into range.
    return std::isnan(delta) ? distance : FiniteFloat(static_cast<double>(distance) + delta);
}

void FireSectionEvent(const std::string& name, const TrackSection& section)
{
    NamedParams params;
    params.SetParam("TrackSectionName", section.GetName());
    theEventSystem->Fire(name, &params);
}
}

TrackPos::TrackPos(const TrackSection* section) : m_trackSection(section)
{
    if (!m_trackSection)
        return;
    // Segment and distance start at 0 from their member defaults, which is the section's first
    // vertex.
    m_trackSection = m_trackSection->EvaluatePosFromLength(m_segment, m_distance, m_position, m_scale);
    m_speed = m_trackSection->EvaluateSpeedFromLength(m_segment, m_distance);
    m_orientationDegrees = m_trackSection->GetOrientationDegrees(m_segment);
}

Vector2 TrackPos::GetOrientationDirection() const
{
    return m_trackSection->GetOrientationDirection(m_segment);
}

// A place off the track counts as off the end, and that test also guards the lookup after it. On a
// segment of length 10, a distance of 10 is still on it and 10.5 is off.
bool TrackPos::IsOffEnd() const
{
    return !m_trackSection || m_distance > m_trackSection->GetSegmentLength(m_segment);
}

// With segments of 10 and 20, a distance of 5 in the second gives 10 + 5 = 15. The section must
// not be null.
float TrackPos::GetOffsetInSection() const
{
    return m_trackSection->GetLengthToSegment(m_segment) + m_distance;
}

void TrackPos::Reevaluate()
{
    if (!m_trackSection)
        return;
    // The evaluation may change both section and segment, so the old ones are kept to tell whether
    // the orientation needs looking up again. AdvanceToNextSectionStart and
    // AdvanceToPrevSectionEnd change them before calling, so their own change is not seen here and
    // the orientation stays.
    const int oldSegment = m_segment;
    const TrackSection* oldSection = m_trackSection;
    m_trackSection = m_trackSection->EvaluatePosFromLength(m_segment, m_distance, m_position, m_scale);
    m_speed = m_trackSection->EvaluateSpeedFromLength(m_segment, m_distance);
    if (m_segment != oldSegment || m_trackSection != oldSection)
        m_orientationDegrees = m_trackSection->GetOrientationDegrees(m_segment);
}

void TrackPos::Move(float delta)
{
    m_distance = MovedBy(m_distance, delta);
    Reevaluate();
}

const TrackSection* TrackPos::GetTrackSectionAfterMove(float delta) const
{
    // Works on local copies, so this place stays where it is.
    int segment = m_segment;
    float distance = MovedBy(m_distance, delta);
    return m_trackSection->GetExactSectionSegmentAndLength(segment, distance);
}

// Clamps the move to the current section. At offset 12 in a section of length 30, a delta of -12
// or less lands on the first vertex and one of 18 or more on the last.
void TrackPos::MoveAlongSection(float delta)
{
    const float offset = GetOffsetInSection();
    const float length = m_trackSection->GetLength();
    // An end is set exactly: the segments' lengths summed again round to a
    // little more or less than the section's, and a place a rounding beyond
    // the end would be on the section beside it.
    if (delta <= -offset) {
        m_segment = 0;
        m_distance = 0.0f;
    } else if (delta >= length - offset) {
        m_segment = m_trackSection->GetSegmentCount() - 1;
        // A NaN delta fails both comparisons above and must be kept out of the distance, so it
        // needs its own test below.
        m_distance = m_trackSection->GetSegmentLength(m_segment);
    } else if (!std::isnan(delta)) {
        m_distance += delta;
    }
    Reevaluate();
}

void TrackPos::AdvanceToNextSectionStart()
{
    if (!m_trackSection)
        return;
    // This may be null at the end of the track; Reevaluate then returns at once and the last
    // evaluated point stays.
    m_trackSection = m_trackSection->GetNextTrackSection();
    m_segment = 0;
    m_distance = 0.0f;
    Reevaluate();
}

void TrackPos::AdvanceToPrevSectionEnd()
{
    if (!m_trackSection)
        return;
    m_trackSection = m_trackSection->GetPrevTrackSection();
    // Zeroed first so that a place taken off the track holds no segment or distance from the
    // section it left.
    m_segment = 0;
    m_distance = 0.0f;
    if (m_trackSection) {
        m_segment = m_trackSection->GetSegmentCount() - 1;
        m_distance = m_trackSection->GetSegmentLength(m_segment);
    }
    Reevaluate();
}

float TrackPos::GetLengthToStart() const
{
    VisitedSections visited;
    // The own section is entered first, so a loop is noticed as soon as the walk comes back to it.
    // At offset 5 with sections of 20 and 30 before it, the result is 55.
    visited.Visit(m_trackSection);
    float length = GetOffsetInSection();
    for (const TrackSection* s = m_trackSection->GetPrevTrackSection(); s; s = s->GetPrevTrackSection()) {
        if (!visited.Visit(s))
            return -1.0f;
        length += s->GetLength();
    }
    return length;
}

float TrackPos::GetLengthToEnd() const
{
    VisitedSections visited;
    visited.Visit(m_trackSection);
    // Begins with what remains of this section, then adds each following one whole.
    float length = m_trackSection->GetLength() - GetOffsetInSection();
    for (const TrackSection* s = m_trackSection->GetNextTrackSection(); s; s = s->GetNextTrackSection()) {
        if (!visited.Visit(s))
            return -1.0f;
        length += s->GetLength();
    }
    return length;
}

// Starts at minus the own offset so that whole sections can be added. From offset 5 in a section
// of 30 to offset 8 in the next: -5 + 30 + 8 = 33. In the same section the loop is skipped, and a
// target behind gives a negative result, which GetLengthFrom takes as not found this way.
float TrackPos::SearchForwardForLengthFromTrackPos(const TrackPos& target, bool ignoreSwitches) const
{
    float length = -GetOffsetInSection();
    const TrackSection* s = m_trackSection;
    VisitedSections visited;
    while (s != target.m_trackSection && s) {
        if (!visited.Visit(s))
            return -1.0f;
        length += s->GetLength();
        const TrackSection* next = s->GetNextTrackSection();
        if (!ignoreSwitches && next) {
            const TrackSwitch* nextSwitch = next->GetTrackSwitch();
            // The switch is asked when the walk comes onto it from outside; between two sections
            // of the same switch there is nothing to enter.
            if (nextSwitch && nextSwitch != s->GetTrackSwitch() && !nextSwitch->TestCanEnterSwitch(*next))
                return -1.0f;
        }
        s = next;
    }
    // The links ran out before the target was met. A target off the track ends here too, before
    // its offset is asked for.
    if (!s)
        return -1.0f;
    return length + target.GetOffsetInSection();
}

// The hint decides which way is searched first, and so the answer where both ways lead there. On a
// loop of 100 with the other place 30 ahead on another section, the ahead hint gives 30 and the
// behind hint -70.
float TrackPos::GetLengthFrom(const TrackPos& other, SearchHint hint, SearchSwitchSetting switchSetting) const
{
    if (!m_trackSection || !other.m_trackSection)
        return NOT_FOUND_LENGTH;
    const bool ignoreSwitches = switchSetting == SEARCH_IGNORE_SWITCHES;
    if (hint == SEARCH_HINT_AHEAD) {
        const float ahead = SearchForwardForLengthFromTrackPos(other, ignoreSwitches);
        if (ahead >= 0.0f)
            return ahead;
        const float behind = other.SearchForwardForLengthFromTrackPos(*this, ignoreSwitches);
        if (behind >= 0.0f)
            return -behind;
    } else {
        const float behind = other.SearchForwardForLengthFromTrackPos(*this, ignoreSwitches);
        if (behind >= 0.0f)
            return -behind;
        const float ahead = SearchForwardForLengthFromTrackPos(other, ignoreSwitches);
        if (ahead >= 0.0f)
            return ahead;
    }
    return NOT_FOUND_LENGTH;
}

void CheckTrackPosMoveForEvent(const char* enterName, const char* exitName, const TrackPos& from, const TrackPos& to)
{
    // Coming onto the track from nowhere has no direction and leaves no section, so a single enter
    // event without suffix is fired.
    if (!from.GetTrackSection()) {
        if (enterName)
            FireSectionEvent(enterName, *to.GetTrackSection());
        return;
    }
    if (from.GetTrackSection() == to.GetTrackSection())
        return;

    const float length = from.GetLengthFrom(to, TrackPos::SEARCH_HINT_AHEAD, TrackPos::SEARCH_IGNORE_SWITCHES);
    // NOT_FOUND_LENGTH is positive, so a destination that cannot be reached is treated as a
    // forward move.
    const bool backwards = length < 0.0f;
    const std::string suffix = backwards ? "Reverse" : "";
    const std::string enter = enterName ? enterName + suffix : "";
    const std::string exit = exitName ? exitName + suffix : "";

    // The walk follows the links of the moment; a loop of links that misses
    // the destination must still end.
    VisitedSections visited;
    const TrackSection* s = from.GetTrackSection();
    // Going from A over B to C fires exit A, enter B, exit B here, and enter C after the loop. The
    // start section is left but not entered.
    for (; s && s != to.GetTrackSection() && visited.Visit(s);
         s = backwards ? s->GetPrevTrackSection() : s->GetNextTrackSection()) {
        if (s != from.GetTrackSection() && enterName)
            FireSectionEvent(enter, *s);
        if (exitName)
            FireSectionEvent(exit, *s);
    }
    // The walk may also have ended at a null link or a repeated section; the destination's enter
    // event is then not fired.
    if (enterName && s == to.GetTrackSection())
        FireSectionEvent(enter, *s);
}
