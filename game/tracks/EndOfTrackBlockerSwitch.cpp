/*
 * Keeps trains off a section while it is blocked and clears the balls already there when blocking
 * starts. The entry test and the lock request read the same flag, and granted locks go into the
 * holder list that SetIsBlocking later walks.
 */
#include "game/tracks/EndOfTrackBlockerSwitch.h"

#include "game/tracks/TrackSection.h"
#include "game/trains/Train.h"

EndOfTrackBlockerSwitch::EndOfTrackBlockerSwitch(TrackSection& section) : m_section(&section)
{
    section.SetTrackSwitch(this);
    SetVisible(false);
}

bool EndOfTrackBlockerSwitch::TestCanEnterSwitch(const TrackSection&) const
{
    return !m_isBlocking;
}

bool EndOfTrackBlockerSwitch::SwitchLockerTryToAcquireLock(const TrackSwitchLocker& locker, const TrackSection&)
{
    if (m_isBlocking)
        return false;
    // A locker that asks again still gets true but is listed once.
    if (!HoldsLock(locker))
        m_lockers.push_back(&locker);
    return true;
}

void EndOfTrackBlockerSwitch::SwitchLockerLeaveUnlock(const TrackSwitchLocker& locker, const TrackSection&)
{
    ReleaseLock(locker);
}

void EndOfTrackBlockerSwitch::ReleaseLock(const TrackSwitchLocker& locker)
{
    RemoveLocker(locker);
}

void EndOfTrackBlockerSwitch::SetIsBlocking(bool isBlocking)
{
    const bool starts = isBlocking && !m_isBlocking;
    // Set before any ball is destroyed, so a lock requested meanwhile is already refused.
    m_isBlocking = isBlocking;
    if (!starts)
        return;
    // Holders are kept as their locker part; only trains lose balls, and a
    // train is never a const object, so the cast back is sound.
    const std::vector<const TrackSwitchLocker*> holders = m_lockers;
    // A lock released during the loop changes m_lockers, not the copy walked here.
    for (const TrackSwitchLocker* holder : holders)
        if (const Train* train = dynamic_cast<const Train*>(holder))
            const_cast<Train*>(train)->DestroyAllPiecesInTrackSection(m_section);
}
