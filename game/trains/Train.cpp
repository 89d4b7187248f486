#include "game/trains/Train.h"

Train::~Train() = default;

void Train::DestroyAllPiecesInTrackSection(const TrackSection*)
{
    // A train without pieces has nothing on any section.
}

void Train::HandleTrackBlocker(TrackBlocker&)
{
    // Nor does it have a piece that could touch a blocker.
}

void Train::DestroyAllPiecesAroundPointRadius(const Vector2&, float)
{
    // Nor anywhere else.
}
