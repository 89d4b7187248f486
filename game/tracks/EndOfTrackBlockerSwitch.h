#pragma once
#include "game/tracks/TrackSwitch.h"

// The invisible switch the track puts on every ending section: no legs, no
// gate. While the exits are blocked it refuses every entry, and when the
// blocking starts the trains holding it lose the balls on its section.
class EndOfTrackBlockerSwitch : public TrackSwitch
{
public:
    // Becomes the section's switch, replacing whatever it recorded before.
    explicit EndOfTrackBlockerSwitch(TrackSection& section);

    bool TestCanEnterSwitch(const TrackSection& section) const override;
    bool SwitchLockerTryToAcquireLock(const TrackSwitchLocker& locker, const TrackSection& section) override;
    void SwitchLockerLeaveUnlock(const TrackSwitchLocker& locker, const TrackSection& leaving) override;
    void ReleaseLock(const TrackSwitchLocker& locker) override;

    void SetIsBlocking(bool isBlocking);
    bool IsBlocking() const { return m_isBlocking; }

private:
    TrackSection* m_section;
    bool m_isBlocking = false;
};
