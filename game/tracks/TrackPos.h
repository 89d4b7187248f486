#pragma once
// A place on a track: the section, the segment within it, the distance from
// the segment's start, and the point, drawing scale, segment orientation and
// track speed evaluated there. A plain value, copied freely; it must not
// outlive its track.
//
// Forward means along the next links (towards the exits). A move crosses
// sections on its own and, at a switch, follows the leg the switch selects
// at that moment; it ignores locks and blocked exits. Beyond either end of
// the track the position runs on along the end segment's line.
#include "core/Vector2.h"
#include "core/Vector3.h"

class TrackSection;

class TrackPos
{
public:
    enum SearchHint
    {
        SEARCH_HINT_AHEAD = 0,
        SEARCH_HINT_BEHIND = 1,
    };

    enum SearchSwitchSetting
    {
        SEARCH_IGNORE_SWITCHES = 0,
        // A search stops at a switch that refuses the section entered.
        SEARCH_RESPECT_SWITCHES = 1,
    };

    // The answer of GetLengthFrom when the other place cannot be reached.
    static const float NOT_FOUND_LENGTH;

    // Off the track.
    TrackPos() = default;
    // On the first vertex of the section (off the track for null).
    explicit TrackPos(const TrackSection* section);

    const TrackSection* GetTrackSection() const { return m_trackSection; }
    int GetSegment() const { return m_segment; }
    float GetDistance() const { return m_distance; }
    float GetSpeed() const { return m_speed; }
    float GetScale() const { return m_scale; }
    float GetOrientationDegrees() const { return m_orientationDegrees; }
    Vector2 GetPosition() const { return Vector2(m_position.x, m_position.y); }
    const Vector3& GetPosition3() const { return m_position; }
    // The position must be on a section.
    Vector2 GetOrientationDirection() const;

    bool IsOffStart() const { return m_distance < 0.0f; }
    bool IsOffEnd() const;

    void Move(float delta);
    // The section Move(delta) would reach, without evaluating the place
    // there. The position must be on a section.
    const TrackSection* GetTrackSectionAfterMove(float delta) const;
    // Stops at the section's first or last vertex. The position must be on
    // a section.
    void MoveAlongSection(float delta);
    // Either may take the position off the track; the orientation is kept.
    void AdvanceToNextSectionStart();
    void AdvanceToPrevSectionEnd();

    // -1 when the links run round a loop; negative before the track's start.
    float GetLengthToStart() const;
    // -1 when the links run round a loop; negative beyond the track's end.
    float GetLengthToEnd() const;
    // Positive when the other place lies ahead, negative when behind.
    float GetLengthFrom(const TrackPos& other, SearchHint hint, SearchSwitchSetting switchSetting) const;
    // -1 when the target cannot be reached forward (or the links loop).
    float SearchForwardForLengthFromTrackPos(const TrackPos& target, bool ignoreSwitches) const;

private:
    float GetOffsetInSection() const;
    void Reevaluate();

    int m_segment = 0;
    const TrackSection* m_trackSection = nullptr;
    float m_distance = 0.0f;
    Vector3 m_position;
    float m_scale = 1.0f;
    float m_orientationDegrees = 0.0f;
    float m_speed = 0.0f;
};

// Fires the enter and exit events (either name may be null) for every
// section left, passed over and entered by a move from one place to the
// other, in travel order, with the parameter "TrackSectionName". Moving
// backwards, "Reverse" is appended to the names. `to` must be on a section.
void CheckTrackPosMoveForEvent(const char* enterName, const char* exitName, const TrackPos& from, const TrackPos& to);
