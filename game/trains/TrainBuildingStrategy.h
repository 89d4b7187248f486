#pragma once
// How a scene gives a new train its pieces: one strategy per mode. A
// strategy collects the pieces of one train in its scratch list, lays them
// out along the track behind its head, sets them off at the track's speed
// and hands them over; it may build any number of trains. Runs on the
// thread of the scene code that asks (the level-loading thread for preset
// trains).
#include "game/trains/Train.h"

#include <string>
#include <vector>

class GamePieceFlavor;
class Track;
class TrackPos;
class TrainPiece;

class TrainBuildingStrategy
{
public:
    TrainBuildingStrategy() = default;
    // Deletes the pieces of a train left unfinished.
    virtual ~TrainBuildingStrategy();
    TrainBuildingStrategy(const TrainBuildingStrategy&) = delete;
    TrainBuildingStrategy& operator=(const TrainBuildingStrategy&) = delete;

    // The pusher first, the head last, placed on the track; the caller owns
    // them.
    virtual std::vector<TrainPiece*> CreatePieces(Track& track) const = 0;

    // The final train's pusher wears its second set of animations.
    void SetTrainAsFinal(bool isFinal) { m_isFinal = isFinal; }
    bool IsTrainFinal() const { return m_isFinal; }

    // Lays the pieces from first to last (both included, in either order)
    // one behind the other along the track from the position, each touching
    // the one placed before it (radii at their scale), and couples them; the position is left at
    // the last piece's centre. Each piece is set twice per step, so balls
    // report every section they pass.
    void MovePieceChain(TrainPieceIterator first, TrainPieceIterator last, TrackPos& pos) const;

protected:
    // Puts every scratch piece on the start, lays them out from the first
    // (the pusher) to the last (the head), sets the pusher's sub-chain off
    // at the track's speed under the head, and hands the pieces over.
    std::vector<TrainPiece*> PlaceScratchPieces(Track& track, const TrackPos& start) const;

    // Adds the balls of a random-colour train to the scratch list, going on
    // from the colour given: before each ball a roll above the streak draws
    // the colour anew among the names. Without a colour (no name of the
    // current set) no ball is added, so the pusher comes alone.
    static bool IsColorToBuildWith(const GamePieceFlavor& color);
    void AddStreakBalls(GamePieceFlavor color, int count, float streak, const std::vector<std::string>& names) const;

    // "OnTrainCreated" with the names, "OnTrainEnter" with the head's
    // section, and the spawn sound.
    static void AnnounceNewTrain(const std::vector<TrainPiece*>& pieces, const std::vector<std::string>& flavorNames);
    static void FireTrainEnter(const std::vector<TrainPiece*>& pieces);
    // Whether the track has a section of that name; a red line when not.
    static bool HasStartSection(const Track& track, const std::string& sectionName);

    mutable std::vector<TrainPiece*> m_scratchPieces;

private:
    bool m_isFinal = false;
};
