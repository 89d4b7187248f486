#pragma once
// A named polyline of the track through shared vertices, with its segment
// lengths, its neighbours, the switch it belongs to and its gameplay marks.
// Lengths and directions are measured in x and y only; z is a height that
// only drives the drawing scale.
//
// A place on a section is a segment index and a distance from that
// segment's start. Normalising a place walks into neighbouring sections
// through the prev and next links only, so at a switch it follows the leg
// the switch selects at that moment. Beyond either end of the track the
// distance leaves the segment's range and the end segments extend in a
// straight line.
#include "core/Vector2.h"
#include "core/Vector3.h"

#include <string>
#include <vector>

class Rgba;
class Track;
class TrackSwitch;
class TrackVert;

class TrackSection
{
public:
    // The loader guarantees at least two vertices.
    TrackSection(const std::string& name, const std::vector<TrackVert*>& verts);

    const std::string& GetName() const { return m_name; }
    float GetLength() const { return m_length; }
    Track* GetTrack() const { return m_track; }
    void SetTrack(Track* track) { m_track = track; }

    TrackSection* GetPrevTrackSection() const { return m_prevTrackSection; }
    TrackSection* GetNextTrackSection() const { return m_nextTrackSection; }
    void SetPrevTrackSection(TrackSection* section) { m_prevTrackSection = section; }
    void SetNextTrackSection(TrackSection* section) { m_nextTrackSection = section; }
    TrackSwitch* GetTrackSwitch() const { return m_trackSwitch; }
    void SetTrackSwitch(TrackSwitch* trackSwitch) { m_trackSwitch = trackSwitch; }

    const std::vector<TrackVert*>& GetTrackVerts() const { return m_verts; }
    TrackVert* GetStartTrackVert() const { return m_verts.front(); }
    TrackVert* GetEndTrackVert() const { return m_verts.back(); }
    Vector3 GetStartPos() const;
    Vector3 GetEndPos() const;
    int GetSegmentCount() const { return static_cast<int>(m_segmentLengths.size()); }
    float GetSegmentLength(int segment) const { return m_segmentLengths[segment]; }

    bool IsDangerous() const { return m_isDangerous; }
    bool IsSpawnRestrictive() const { return m_isSpawnRestrictive; }
    bool IsOccluded() const { return m_isOccluded; }
    bool IsUnshootable() const { return m_isUnshootable; }
    bool IsUnderwater() const { return m_isUnderwater; }
    bool AreSpeedsPropagated() const { return m_speedsPropagated; }
    void MarkSpeedsPropagated() { m_speedsPropagated = true; }

    // Danger runs from here along the next links to the end of the track,
    // into both legs at a fork and on past a merge.
    void MarkDangerous();
    // Spawn restriction runs back along the prev links to the start of the
    // track, into both legs of a merge.
    void MarkSpawnRestrictive();
    void MarkUnderwater() { m_isUnderwater = true; }
    void MarkOccluded() { m_isOccluded = true; }
    void MarkUnshootable() { m_isUnshootable = true; }

    // With the segments' orientations: a place asks for its segment's
    // whenever it moves onto another.
    void CalcSegmentLengths();
    // Fills the inner vertices' speeds by distance between the first and the
    // last vertex's speed.
    void PropagateStartEndTrackVertSpeeds();

    const TrackSection* GetExactSectionSegmentAndLength(int& segment, float& distance) const;
    // How many segment ends the last normalisation on this thread crossed:
    // how far a walk went is seen without waiting for it.
    static int GetSegmentsLastWalked();
    // Normalises, then evaluates the point and (on a section of a track) the
    // drawing scale there.
    const TrackSection* EvaluatePosFromLength(int& segment, float& distance, Vector3& position,
                                              float& scale) const;
    // Never negative; extrapolated beyond the ends of the track, but beyond
    // its end never below the end's speed on a track that holds it there.
    float EvaluateSpeedFromLength(int segment, float distance) const;
    // In [0, 360).
    float GetOrientationDegrees(int segment) const;
    // The unit direction; unchanged for a segment of no length.
    Vector2 GetOrientationDirection(int segment) const;
    // The lengths of the segments strictly between the two; (-1, k) is the
    // length from the section's start to the start of segment k.
    float GetLengthBetweenSegments(int first, int second) const;
    // GetLengthBetweenSegments(-1, segment), kept from the load (the same
    // sum, added in the same order); every place asks for it when it moves.
    float GetLengthToSegment(int segment) const { return m_lengthsBefore[segment]; }

    // Passed on to the section's switch when that is an end blocker.
    void SetIsBlocked(bool isBlocked);

    void DebugDraw(const Rgba& colour) const;

private:
    Track* m_track = nullptr;
    std::string m_name;
    std::vector<TrackVert*> m_verts;
    std::vector<float> m_segmentLengths;
    // [k]: the lengths of segments 0 to k - 1 summed from the first.
    std::vector<float> m_lengthsBefore;
    std::vector<float> m_orientationsDegrees;
    TrackSwitch* m_trackSwitch = nullptr;
    TrackSection* m_prevTrackSection = nullptr;
    TrackSection* m_nextTrackSection = nullptr;
    bool m_isDangerous = false;
    bool m_isSpawnRestrictive = false;
    bool m_isOccluded = false;
    bool m_isUnshootable = false;
    bool m_isUnderwater = false;
    bool m_speedsPropagated = false;
    float m_length = 0.0f;
};
