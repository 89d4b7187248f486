#include "game/tracks/TrackSection.h"

#include "core/FiniteFloat.h"
#include "core/LogSystem.h"
#include "core/Rgba.h"
#include "core/StringUtils.h"
#include "core/UnicodeString.h"
#include "game/tracks/EndOfTrackBlockerSwitch.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackSwitch.h"
#include "game/tracks/TrackVert.h"
#include "graphics/RendererSubsystem.h"

#include <cmath>

namespace
{
thread_local int s_segmentsLastWalked = 0;

Vector2 FlatDifference(const TrackVert& from, const TrackVert& to)
{
    return Vector2(to.GetPosition().x - from.GetPosition().x, to.GetPosition().y - from.GetPosition().y);
}

// A segment of no length is evaluated at its start, never divided by.
float FractionAlong(float distance, float length)
{
    return length > 0.0f ? distance / length : 0.0f;
}

bool IsFinite(const Vector3& point)
{
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

// A value that far along from one vertex's to the next's, in double
// precision and then at most the largest float: far beyond the end of the
// track, or between speeds near the float's top, single precision runs past
// its range and comes back no number.
float FarAlong(float from, float to, float distance, float length)
{
    const double t = length > 0.0f ? static_cast<double>(distance) / length : 0.0;
    return FiniteFloat(from + (static_cast<double>(to) - from) * t);
}

Vector3 FarAlong(const Vector3& start, const Vector3& end, float distance, float length)
{
    return Vector3(FarAlong(start.x, end.x, distance, length), FarAlong(start.y, end.y, distance, length),
                   FarAlong(start.z, end.z, distance, length));
}

// In [0, 360).
float DegreesOf(const Vector2& direction)
{
    float degrees = std::atan2(direction.y, direction.x) * 57.29578f;
    if (degrees < 0.0f)
        degrees += 360.0f;
    return degrees;
}
}

TrackSection::TrackSection(const std::string& name, const std::vector<TrackVert*>& verts)
    : m_name(name), m_verts(verts)
{
    CalcSegmentLengths();
}

Vector3 TrackSection::GetStartPos() const
{
    return m_verts.front()->GetPosition();
}

Vector3 TrackSection::GetEndPos() const
{
    return m_verts.back()->GetPosition();
}

void TrackSection::MarkDangerous()
{
    // A section already marked has already spread its mark: stopping there
    // changes nothing and ends a walk round a loop of links.
    for (TrackSection* section = this; section && !section->m_isDangerous;
         section = section->m_nextTrackSection) {
        section->m_isDangerous = true;
        if (section->m_trackSwitch)
            section->m_trackSwitch->MarkDangerous(*section);
    }
}

void TrackSection::MarkSpawnRestrictive()
{
    for (TrackSection* section = this; section && !section->m_isSpawnRestrictive;
         section = section->m_prevTrackSection) {
        section->m_isSpawnRestrictive = true;
        if (section->m_trackSwitch)
            section->m_trackSwitch->MarkSpawnRestrictive(*section);
    }
}

void TrackSection::CalcSegmentLengths()
{
    m_segmentLengths.clear();
    m_orientationsDegrees.clear();
    m_length = 0.0f;
    m_lengthsBefore.assign(1, m_length);
    for (std::size_t i = 1; i < m_verts.size(); ++i) {
        const Vector2 d = FlatDifference(*m_verts[i - 1], *m_verts[i]);
        const float length = d.CalcLength();
        m_segmentLengths.push_back(length);
        m_orientationsDegrees.push_back(DegreesOf(d));
        m_length += length;
        m_lengthsBefore.push_back(m_length);
    }
}

void TrackSection::PropagateStartEndTrackVertSpeeds()
{
    if (!m_verts.front()->IsSpeedKnown()) {
        theLog->Printf(Rgba::RED, "Section %s speed not set at start.", m_name.c_str());
        return;
    }
    if (!m_verts.back()->IsSpeedKnown()) {
        theLog->Printf(Rgba::RED, "Section %s speed not set at end.", m_name.c_str());
        return;
    }
    const float first = m_verts.front()->GetSpeed();
    const float last = m_verts.back()->GetSpeed();
    float before = 0.0f;
    for (std::size_t i = 1; i + 1 < m_verts.size(); ++i) {
        before += m_segmentLengths[i - 1];
        const float t = FractionAlong(before, m_length);
        m_verts[i]->SetDerivedSpeed(FiniteFloat(first * (1.0f - t) + last * t));
    }
}

const TrackSection* TrackSection::GetExactSectionSegmentAndLength(int& segment, float& distance) const
{
    const TrackSection* section = this;
    // A move longer than the track must run round a ring. The links hold
    // still during a walk, so from any place the walk goes on the same way
    // each time it is there. A mark is left at the places reached after 1,
    // 2, 4, 8... steps; once the walk is on a ring it meets its latest mark
    // again within twice the ring's segments, and the length walked since
    // the mark is a whole lap. The laps are then taken off at once, so that
    // a move of any size ends within a few laps of where the ring begins (a
    // move far longer than a lap would otherwise walk the ring for as long as
    // the float it is held in can tell the laps apart, and for ever once it
    // cannot).
    const TrackSection* markSection = section;
    int markSegment = segment;
    float walkedSinceMark = 0.0f;
    int stepsSinceMark = 0;
    int stepsToNextMark = 1;
    bool areLapsTakenOff = false;
    int steps = 0;
    const auto takeOffLaps = [&](float length) {
        ++steps;
        if (areLapsTakenOff)
            return false;
        walkedSinceMark += length;
        if (section == markSection && segment == markSegment) {
            areLapsTakenOff = true;
            // A ring of no length never uses a move up: the walk stays where
            // it came round.
            if (walkedSinceMark == 0.0f)
                return true;
            distance = std::fmod(distance, walkedSinceMark);
        } else if (++stepsSinceMark == stepsToNextMark) {
            markSection = section;
            markSegment = segment;
            walkedSinceMark = 0.0f;
            stepsSinceMark = 0;
            stepsToNextMark *= 2;
        }
        return false;
    };
    for (;;) {
        const float length = section->m_segmentLengths[segment];
        if (distance > length) {
            distance -= length;
            if (segment + 1 < section->GetSegmentCount()) {
                ++segment;
            } else if (section->m_nextTrackSection) {
                section = section->m_nextTrackSection;
                segment = 0;
            } else {
                distance += length;
                break;
            }
            if (takeOffLaps(length))
                break;
        } else if (distance < 0.0f) {
            if (segment > 0) {
                --segment;
            } else if (section->m_prevTrackSection) {
                section = section->m_prevTrackSection;
                segment = section->GetSegmentCount() - 1;
            } else {
                break;
            }
            distance += section->m_segmentLengths[segment];
            if (takeOffLaps(section->m_segmentLengths[segment]))
                break;
        } else {
            break;
        }
    }
    s_segmentsLastWalked = steps;
    return section;
}

int TrackSection::GetSegmentsLastWalked()
{
    return s_segmentsLastWalked;
}

const TrackSection* TrackSection::EvaluatePosFromLength(int& segment, float& distance, Vector3& position,
                                                        float& scale) const
{
    const TrackSection* section = GetExactSectionSegmentAndLength(segment, distance);
    const float t = FractionAlong(distance, section->m_segmentLengths[segment]);
    const Vector3& start = section->m_verts[segment]->GetPosition();
    const Vector3& end = section->m_verts[segment + 1]->GetPosition();
    position = start * (1.0f - t) + end * t;
    if (!IsFinite(position))
        position = FarAlong(start, end, distance, section->m_segmentLengths[segment]);
    if (section->m_track)
        scale = section->m_track->ConvertVertZIntoScale(position.z);
    return section;
}

float TrackSection::EvaluateSpeedFromLength(int segment, float distance) const
{
    const TrackSection* section = GetExactSectionSegmentAndLength(segment, distance);
    const float t = std::max(0.0f, FractionAlong(distance, section->m_segmentLengths[segment]));
    const float startSpeed = section->m_verts[segment]->GetSpeed();
    const float endSpeed = section->m_verts[segment + 1]->GetSpeed();
    float speed = startSpeed * (1.0f - t) + endSpeed * t;
    // Speeds near the float's top, or far past the end, leave its range.
    if (!std::isfinite(speed))
        speed = FarAlong(startSpeed, endSpeed, std::max(0.0f, distance), section->m_segmentLengths[segment]);
    if (t > 1.0f && section->m_track && section->m_track->HoldsSpeedBeyondTheEnd())
        return std::max(speed, endSpeed);
    return std::max(0.0f, speed);
}

float TrackSection::GetOrientationDegrees(int segment) const
{
    return m_orientationsDegrees[segment];
}

Vector2 TrackSection::GetOrientationDirection(int segment) const
{
    const Vector2 d = FlatDifference(*m_verts[segment], *m_verts[segment + 1]);
    const float length = d.CalcLength();
    return length == 0.0f ? d : d / length;
}

float TrackSection::GetLengthBetweenSegments(int first, int second) const
{
    if (first == second)
        return 0.0f;
    const int low = std::min(first, second);
    const int high = std::max(first, second);
    if (low == -1)
        return GetLengthToSegment(high);
    float length = 0.0f;
    for (int segment = low + 1; segment < high; ++segment)
        length += m_segmentLengths[segment];
    return length;
}

void TrackSection::SetIsBlocked(bool isBlocked)
{
    if (auto* blocker = dynamic_cast<EndOfTrackBlockerSwitch*>(m_trackSwitch))
        blocker->SetIsBlocking(isBlocked);
}

void TrackSection::DebugDraw(const Rgba& colour) const
{
    if (m_verts.empty())
        return;
    const float speedModifier = m_track ? m_track->GetSpeedModifier() : 1.0f;
    std::vector<Vector2> points;
    std::vector<float> speeds;
    std::vector<Vector2> lines;
    for (std::size_t i = 0; i < m_verts.size(); ++i) {
        const Vector2 point(m_verts[i]->GetPosition().x, m_verts[i]->GetPosition().y);
        points.push_back(point);
        speeds.push_back(m_verts[i]->GetSpeed() * speedModifier);
        lines.push_back(point);
        if (i > 0 && i + 1 < m_verts.size())
            lines.push_back(point);
    }

    std::string text;
    if (g_drawPathSections) {
        theRenderer->DrawPoints(points.data(), static_cast<int>(points.size()), 10.0f, Rgba::GREEN);
        theRenderer->DrawLines(lines.data(), static_cast<int>(lines.size()), 5, colour);
        Sprintf(text, "%.2f", speeds.front());
        theRenderer->XYPrintString(points.front() + Vector2(0.0f, -10.0f), text, Rgba::WHITE, 16.0f, 0.0f);
        if (!m_nextTrackSection) {
            Sprintf(text, "%.2f", speeds.back());
            theRenderer->XYPrintString(points.back() + Vector2(0.0f, -10.0f), text, Rgba::WHITE, 16.0f, 0.0f);
        }
    }

    const char* marks = m_isSpawnRestrictive && m_isDangerous ? " (SR,D)"
                        : m_isSpawnRestrictive               ? " (SR)"
                        : m_isDangerous                      ? " (D)"
                                                             : "";
    theRenderer->XYPrintString(points.front() + Vector2(0.0f, -25.0f), m_name + marks, colour, 16.0f, 0.0f);
}
