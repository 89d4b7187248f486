/*
 * Turns a puzzle level's list of names into a laid-out train. CreatePieces first makes hidden
 * pieces in the inherited m_scratchPieces, then lines them up on the track while gaps still count
 * as balls, and only then deletes the gaps and hands the remaining pieces to the caller, who owns
 * them.
 */
#include "game/trains/PuzzleTrainBuildingStrategy.h"

#include "core/AssertionFailure.h"
#include "core/LogSystem.h"
#include "core/StringUtils.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackPos.h"
#include "game/trains/GamePieceFlavor.h"
#include "game/trains/TrainBall.h"
#include "game/trains/TrainPusher.h"

#include <algorithm>

PuzzleTrainBuildingStrategy::PuzzleTrainBuildingStrategy(const PuzzleLevelData::TrainConstructionData& data)
    : m_sectionName(data.m_trackSegment), m_offset(data.m_trackSegmentOffset), m_pieceNames(data.m_flavorList)
{
}

bool PuzzleTrainBuildingStrategy::IsValidForTrack(const Track& track) const
{
    return HasStartSection(track, m_sectionName);
}

std::vector<TrainPiece*> PuzzleTrainBuildingStrategy::CreatePieces(Track& track) const
{
    QUIL_ASSERT(IsValidForTrack(track), "PuzzleTrainBuildingStrategy",
                "Invalid track section '%s' specified for puzzle level train.", m_sectionName.c_str());
    m_scratchPieces.push_back(new TrainPusher(IsTrainFinal()));
    m_scratchPieces.back()->Hide();
    for (const std::string& name : m_pieceNames) {
        const bool isGap = stricmp(name, "Gap") == 0;
        const GamePieceFlavor flavor = GamePieceFlavor::GetSpecificFlavor(isGap ? "Wild" : name);
        if (!flavor.IsValid()) {
            theLog->Printf(Rgba::RED, "Unknown piece flavor \"%s\" found while trying to build a train in puzzle mode",
                           name.c_str());
            // An unknown name takes no space: its neighbours close up, where a gap would have
            // split them.
            continue;
        }
        m_scratchPieces.push_back(new TrainBall(flavor));
        m_scratchPieces.back()->SetGapBall(isGap);
        m_scratchPieces.back()->Hide();
    }

    TrackPos start(track.GetTrackSectionByName(m_sectionName));
    start.Move(m_offset);
    for (TrainPiece* piece : m_scratchPieces)
        piece->SetTrackPos(start);
    TrackPos pos = start;
    MovePieceChain(m_scratchPieces.begin(), m_scratchPieces.end() - 1, pos);
    for (TrainPiece* piece : m_scratchPieces)
        piece->ForceAlignToTrackOrientation();

    // A gap holds its place while the train is laid out, then leaves the
    // train split there.
    for (std::size_t i = 0; i < m_scratchPieces.size(); ++i) {
        if (!m_scratchPieces[i]->IsGapBall())
            continue;
        // The piece after a gap is uncoupled before the gap goes. Pusher, Red, Gap, Blue ends as
        // pusher, Red, Blue with Blue starting its own part; of two gaps in a row, the second is
        // uncoupled and then deleted in its turn.
        if (i + 1 < m_scratchPieces.size())
            m_scratchPieces[i + 1]->SetIsCoupledToPrevious(false);
        delete m_scratchPieces[i];
        m_scratchPieces[i] = nullptr;
    }
    std::vector<TrainPiece*> pieces;
    std::copy_if(m_scratchPieces.begin(), m_scratchPieces.end(), std::back_inserter(pieces),
                 [](const TrainPiece* piece) { return piece != nullptr; });
    // The scratch list outlives this const call, so it must be empty before the next build.
    m_scratchPieces.clear();
    return pieces;
}
