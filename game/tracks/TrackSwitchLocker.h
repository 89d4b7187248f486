#pragma once

// Whatever holds a track switch: a train, a mushroom, the scorpion. A lock
// is held by the identity (address) of the holder's TrackSwitchLocker part,
// so the interface carries no state.
class TrackSwitchLocker
{
public:
    virtual ~TrackSwitchLocker() = 0;
};
