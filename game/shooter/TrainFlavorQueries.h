#pragma once
// What the ammo strategies ask of the trains: which colours are still in
// play, how near the head each lies, and which colour would set off the
// longest chain of matches. Read from a train's piece list only; wild balls
// and the pusher are never counted.
#include "game/trains/GamePieceFlavor.h"
#include "game/trains/Train.h"

#include <vector>

class LevelData;

// With onlyOnTrack, balls still queued before the track's start (or past its
// end) are left out.
FlavorCounts GetAvailableFlavorFrequencies(const Train& train, bool onlyOnTrack);
// Each ball adds its index in the train (1 for the first ball), so colours
// near the head weigh more.
FlavorWeights GetAvailableFlavorsWithEndWeights(const Train& train);
// Looks at the count pieces nearest the head (all of them for 0 or a count
// beyond the train); the invalid flavour when no run would cause one.
GamePieceFlavor FindFlavorThatCausesBiggestChainReaction(const Train& train, int count);

// The counts of every train, in order, added together.
FlavorCounts GetAvailableGamePieceFlavors(const std::vector<Train*>& trains, bool onlyOnTrack);
// Uniform over the colours on the track, whatever their numbers of balls;
// from the level's list when none is there.
GamePieceFlavor GenerateRandomFlavorOnTrack(const std::vector<Train*>& trains, const LevelData& levelData);
// The entry at position Random::Next() modulo the size; the map must not be
// empty.
GamePieceFlavor PickRandomEntry(const FlavorCounts& counts);
