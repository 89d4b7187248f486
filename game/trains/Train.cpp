#include "game/trains/Train.h"

Train::~Train() = default;

void Train::DestroyAllPiecesInTrackSection(const TrackSection*)
{
    // A train without pieces has nothing on any section.
}
