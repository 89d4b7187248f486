#pragma once
// The level's track: a graph of named sections through shared vertices,
// joined end to start, with switches where a section forks or two merge.
// A track is built from a TrackParser that has read the track file, reads
// its gameplay data file beside it while it is made, and owns every vertex,
// section, switch and reflector from then on.
//
// The level's track is built on the scene loading thread and registers its
// event handlers there; everything else (events, drawing, moving, locking)
// runs on the main thread. The graph never changes once built.
#include "core/BasicCaseInsensitiveString.h"
#include "core/EventTrackable.h"
#include "core/FiniteFloat.h"
#include "core/Vector3.h"

#include <map>
#include <string>
#include <vector>

class NamedParams;
class RenderQueue;
class TrackParser;
class TrackPos;
class TrackReflector;
class TrackSection;
class TrackSwitch;
class TrackSwitchLocker;
class TrackVert;

// Whether the sections' debug drawing shows points, lines and speeds (the
// names are always drawn); flipped by "TogglePathSections".
extern bool g_drawPathSections;

class Track : public EventTrackable
{
public:
    enum CreationMode
    {
        CREATION_MODE_NORMAL = 0,
        // No end blockers and no event handlers.
        CREATION_MODE_DISPLAY_ONLY = 1,
    };

    enum SweepLockingMode
    {
        SWEEP_TRY_LOCK = 0,
        SWEEP_LEAVE_UNLOCK = 1,
        SWEEP_TEST_ONLY = 2,
    };

    Track(const TrackParser& parser, CreationMode mode);
    ~Track();
    Track(const Track&) = delete;
    Track& operator=(const Track&) = delete;

    const std::vector<TrackVert*>& GetTrackVerts() const { return m_verts; }
    const std::vector<TrackSection*>& GetTrackSections() const { return m_sections; }
    const std::vector<TrackSwitch*>& GetTrackSwitches() const { return m_switches; }
    const std::vector<TrackReflector*>& GetTrackReflectors() const { return m_reflectors; }
    const std::vector<TrackSection*>& GetStartingTrackSections() const { return m_startingSections; }
    const std::vector<TrackSection*>& GetEndingTrackSections() const { return m_endingSections; }
    const std::vector<TrackSection*>& GetStartingTrackSectionList() const { return m_startingOrder; }

    // Names match the starting sections without regard to case; an unknown
    // name is logged and skipped, and an order left empty becomes every
    // starting section in file order.
    void SetTrackSectionStartingOrder(const std::vector<std::string>& names);
    void CreateTrackSectionStartingOrder(const std::vector<std::string>& names);
    // Round-robin through the starting order; null when it is empty.
    TrackSection* GetNextStartingTrackSection();

    TrackSection* GetTrackSectionByName(std::string name) const;
    // The section's end vertices take the speed and the section runs at it
    // throughout; an unknown name does nothing.
    void SetTrackSectionConstantSpeed(std::string name, float speed);
    TrackSwitch* GetSwitchForSection(const TrackSection& section);

    void TransferSwitchLocks(const TrackSwitchLocker& newLocker, const TrackSwitchLocker& oldLocker);
    void ReleaseAllSwitchLocks(const TrackSwitchLocker& locker);
    // Walks from `from` towards `to` section by section and applies the mode
    // at every switch met. On a refusal `to` is left at the far end of the
    // last section the locker may occupy and false is returned; the locks
    // taken on the way are kept.
    bool SweepPosThroughSwitches(const TrackSwitchLocker& locker, const TrackPos& from, TrackPos& to,
                                 SweepLockingMode mode);

    void BlockExits();
    void UnblockExits();
    void SetIsSectionBlocked(TrackSection* section, bool isBlocked);
    void AddEndBlockerSwitchesToEndSections();
    void AddEndBlockerToSection(TrackSection* section);
    void SetShouldDrawTrackSwitches(bool shouldDraw);

    // At most the largest float, and 0 where an infinite multiplier meets a
    // stop.
    float GetSpeedModifier() const
    {
        return FiniteFloat(static_cast<double>(m_speedModifier) * m_difficultySpeedMultiplier);
    }
    void SetSpeedModifier(float modifier) { m_speedModifier = modifier; }
    void SetDifficultySpeedMultiplier(float multiplier) { m_difficultySpeedMultiplier = multiplier; }
    bool IsInReverse() const { return m_isInReverse; }
    bool IsGameLost() const { return m_isGameLost; }
    // Beyond the end of the track the speed goes on along the last segment's
    // slope, down to nothing: a head run past the end slows until the level
    // can be judged lost. Where caravans must roll off the end instead (the
    // bonus levels: a caravan is gone once its tail has left), the slope
    // would halt a caravan longer than the run to that standstill with its
    // tail still on the track; holding the speed never lets it fall below
    // the end's.
    void SetHoldsSpeedBeyondTheEnd(bool holds) { m_holdsSpeedBeyondTheEnd = holds; }
    bool HoldsSpeedBeyondTheEnd() const { return m_holdsSpeedBeyondTheEnd; }
    float GetMaxLengthFromStartOfDangerTrackToEnd() const { return m_maxLengthFromStartOfDangerTrackToEnd; }

    // Written by the gameplay data while the track loads.
    void SetScaleRange(float minScale, float maxScale);
    float GetMinScale() const { return m_minScale; }
    float GetMaxScale() const { return m_maxScale; }
    const Vector3& GetBoundsMin() const { return m_boundsMin; }
    const Vector3& GetBoundsMax() const { return m_boundsMax; }
    // The lowest vertex draws at the minimum scale, the highest at the
    // maximum, height 0 at 1 (clamped into the range).
    float ConvertVertZIntoScale(float z) const;

    void Draw(RenderQueue& queue) const;
    void DebugDraw() const;

private:
    // Bad gameplay data ends the construction: nothing taken over is left behind.
    void LoadTrack(const TrackParser& parser);
    void DeleteOwnedObjects();
    void CalcBounds();
    void RegisterEvents();
    void OnGameLost(const NamedParams& params);
    void SetTrackReverse(const NamedParams& params);
    void SetTrackSpeedModifier(const NamedParams& params);

    std::vector<TrackVert*> m_verts;
    std::vector<TrackSection*> m_sections;
    // The first section of each name: the gameplay data, the placeables and
    // the levels name sections once per entry, and a file of many entries
    // on a track of many sections must not cost their product.
    std::map<BasicCaseInsensitiveString<>, TrackSection*, CaseInsensitiveLess> m_sectionsByName;
    std::vector<TrackSwitch*> m_switches;
    std::vector<TrackReflector*> m_reflectors;
    std::vector<TrackSection*> m_startingSections;
    std::vector<TrackSection*> m_startingOrder;
    int m_nextStartingIndex = 0;
    std::vector<TrackSection*> m_endingSections;
    float m_minScale = 1.0f;
    float m_maxScale = 1.0f;
    float m_maxLengthFromStartOfDangerTrackToEnd = 0.0f;
    bool m_isInReverse = false;
    bool m_isGameLost = false;
    bool m_holdsSpeedBeyondTheEnd = false;
    float m_speedModifier = 1.0f;
    float m_difficultySpeedMultiplier = 1.0f;
    Vector3 m_boundsMin;
    Vector3 m_boundsMax;
};
