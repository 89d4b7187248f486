/*
 * Defines the pure virtual destructor, which every holder's own destructor still calls.
 */
#include "game/tracks/TrackSwitchLocker.h"

TrackSwitchLocker::~TrackSwitchLocker() = default;
