/*
 * Loads a puzzle level by running its parser in the constructor, then answers from the lists it
 * filled.
 */
#include "game/scenes/PuzzleLevelData.h"

#include "game/scenes/PuzzleLevelDataParser.h"
#include "game/scenes/ScenePuzzle.h"

#include <set>

PuzzleLevelData::PuzzleLevelData(const QuilPath& levelFile) : LevelData(levelFile)
{
    PuzzleLevelDataParser parser(*this);
    parser.Parse(levelFile);
}

std::vector<std::string> PuzzleLevelData::GetAvailableGamePieceFlavors() const
{
    // The set sorts and drops duplicates: ammo Red, Blue and a train Blue, Gap give Blue, Gap,
    // Red.
    std::set<std::string> names(m_ammo.begin(), m_ammo.end());
    for (const TrainConstructionData& train : m_trains)
        names.insert(train.m_flavorList.begin(), train.m_flavorList.end());
    return std::vector<std::string>(names.begin(), names.end());
}

Scene* PuzzleLevelData::CreateScene(const GameCampaignBehavior& campaignBehavior) const
{
    return new ScenePuzzle(*this, campaignBehavior);
}

const PuzzleLevelData::TrainConstructionData& PuzzleLevelData::GetTrainConstructionData(int index) const
{
    // A negative index turns into a huge unsigned one, so at() throws std::out_of_range for it
    // too.
    return m_trains.at(static_cast<std::size_t>(index));
}
