#pragma once
#include "game/tracks/TrackSwitchLocker.h"

class TrackSection;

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
};
