#pragma once
#include "game/tracks/TrackSwitchLocker.h"

class TrackBlocker;
class TrackSection;
class Vector2;

// A chain of balls rolling along the track, pushed from behind. It claims
// the switches ahead of its head and gives up those behind its tail.
class Train : public TrackSwitchLocker
{
public:
    Train() = default;
    ~Train() override;

    // Destroys every ball (not the pusher) lying on the section, in train
    // order, uncoupling the train behind each run of destroyed balls.
    virtual void DestroyAllPiecesInTrackSection(const TrackSection* section);
    // From the front piece backwards, destroys each piece that touches the
    // blocker, telling the blocker of each, until one is out of reach or
    // the blocker wants to go.
    virtual void HandleTrackBlocker(TrackBlocker& blocker);
    // Every piece but the rearmost (the pusher) strictly within the radius.
    virtual void DestroyAllPiecesAroundPointRadius(const Vector2& point, float radius);
};
