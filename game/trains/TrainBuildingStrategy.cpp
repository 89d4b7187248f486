/*
 * Turns a scratch list of pieces into a train standing on the track. Pieces are gathered pusher
 * first, spaced by their radii, joined, given a speed and then handed to the caller, which leaves
 * the list empty for the next train. The announcing helpers work on the finished list and read the
 * head's section from its last piece.
 */
#include "game/trains/TrainBuildingStrategy.h"

#include "game/tracks/Track.h"
#include "game/tracks/TrackPos.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"
#include "core/Random.h"
#include "game/trains/GamePieceFlavor.h"
#include "game/trains/TrainBall.h"
#include "game/tracks/TrackSection.h"
#include "game/trains/TrainPiece.h"
#include "sound/SoundSystem2D.h"

TrainBuildingStrategy::~TrainBuildingStrategy()
{
    // Pieces already handed over are no longer in the list, so they are not deleted here.
    for (TrainPiece* piece : m_scratchPieces)
        delete piece;
}

// Both iterators must belong to the same list, as their order decides the direction. Forwards, the
// first piece keeps its coupling flag, because the piece before it is outside the chain.
void TrainBuildingStrategy::MovePieceChain(TrainPieceIterator first, TrainPieceIterator last, TrackPos& pos) const
{
    (*first)->SetTrackPos(pos);
    if (first == last)
        return;
    const bool forwards = first < last;
    const float sign = forwards ? 1.0f : -1.0f;
    if (!forwards)
        (*first)->SetIsCoupledToPrevious(true);

    TrainPieceIterator previous = first;
    do {
        const TrainPieceIterator next = forwards ? previous + 1 : previous - 1;
        TrainPiece& placed = **previous;
        TrainPiece& piece = **next;
        // Goes to the point of contact first and sets the piece there, so that its radius is read
        // at that place's scale. From a centre at 100 with radii 20 and 16, the contact is at 120
        // and the next centre at 136.
        pos.Move(sign * placed.GetRadius());
        piece.SetTrackPos(pos);
        pos.Move(sign * piece.GetRadius());
        piece.SetTrackPos(pos);
        // The flag joins a piece to the one nearer the pusher. Laid backwards, the last piece's
        // neighbour on that side is not part of the chain, so its flag is left alone.
        if (!piece.IsCoupledToPrevious() && !(!forwards && next == last)) {
            piece.SetIsCoupledToPrevious(true);
            placed.NoLongerOrphanedFromPusher();
            piece.NoLongerOrphanedFromPusher();
        }
        previous = next;
    } while (previous != last);
}

std::vector<TrainPiece*> TrainBuildingStrategy::PlaceScratchPieces(Track& track, const TrackPos& start) const
{
    // Gives each piece the start as its old place, from which a ball's section events are then
    // worked out.
    for (TrainPiece* piece : m_scratchPieces)
        piece->SetTrackPos(start);
    TrackPos pos = start;
    // The list must hold at least one piece, or the end minus one is no valid iterator.
    MovePieceChain(m_scratchPieces.begin(), m_scratchPieces.end() - 1, pos);
    // The chain left the position at the head, so a track speed of 50 there with a modifier of 1.5
    // gives 75.
    const float velocity = pos.GetSpeed() * track.GetSpeedModifier();
    SetPieceChainVelocity(m_scratchPieces.begin(), m_scratchPieces.begin(), m_scratchPieces.end(), velocity);
    std::vector<TrainPiece*> pieces;
    // Swapping passes ownership on and empties the scratch list in one step.
    pieces.swap(m_scratchPieces);
    return pieces;
}

bool TrainBuildingStrategy::IsColorToBuildWith(const GamePieceFlavor& color)
{
    if (color.IsValid())
        return true;
    theLog->Printf(Rgba::RED, "Error constructing train: no flavor of the current ball set to build it from; "
                              "the pusher comes alone.");
    return false;
}

void TrainBuildingStrategy::AddStreakBalls(GamePieceFlavor color, int count, float streak,
                                           const std::vector<std::string>& names) const
{
    if (!IsColorToBuildWith(color))
        return;
    for (int i = 0; i < count; ++i) {
        // With a streak of 0.7 a roll of 0.5 keeps the colour and 0.8 draws again, so a higher
        // streak makes longer runs.
        if (RandomFloat() > streak)
            color = GamePieceFlavor::GetRandomFlavor(names);
        m_scratchPieces.push_back(new TrainBall(color));
    }
}

void TrainBuildingStrategy::AnnounceNewTrain(const std::vector<TrainPiece*>& pieces,
                                             const std::vector<std::string>& flavorNames)
{
    NamedParams created;
    created.SetParam("FlavorList", flavorNames);
    theEventSystem->Fire("OnTrainCreated", &created);
    FireTrainEnter(pieces);
    theSoundSystem2D->Play("TrainSpawn");
}

void TrainBuildingStrategy::FireTrainEnter(const std::vector<TrainPiece*>& pieces)
{
    NamedParams entered;
    // Needs a list that is not empty and a head that stands on a section.
    entered.SetParam("TrackSectionName", pieces.back()->GetTrackPos().GetTrackSection()->GetName());
    theEventSystem->Fire("OnTrainEnter", &entered);
}

bool TrainBuildingStrategy::HasStartSection(const Track& track, const std::string& sectionName)
{
    if (track.GetTrackSectionByName(sectionName))
        return true;
    theLog->Printf(Rgba::RED, "Attempted to build a train on invalid track section name %s", sectionName.c_str());
    return false;
}
