/*
 * Turns what a Classic level file said into the numbers and names a scene asks for. The
 * constructor runs the parser, which fills the private members directly as a friend; the getters
 * then combine those members with the difficulty passed in and leave the stored values unchanged.
 */
#include "game/scenes/ClassicLevelData.h"

#include "core/LogSystem.h"
#include "game/flow/GameDifficulty.h"
#include "game/scenes/ClassicLevelDataParser.h"
#include "game/scenes/SceneClassic.h"

#include <algorithm>
#include <limits>
#include <set>

ClassicLevelData::ClassicLevelData(const QuilPath& levelFile, bool parse) : LevelData(levelFile)
{
    if (!parse)
        return;
    ClassicLevelDataParser parser(*this);
    // Absent values are reported only after a full read, since a read that broke off may not have
    // reached them. The call is made during construction, so it runs this class's version even if
    // a derived class overrides it.
    if (parser.Parse(levelFile))
        ReportMissingValues();
}

std::vector<std::string> ClassicLevelData::GetAvailableGamePieceFlavors() const
{
    // The set merges and sorts in one go: lists of red, blue and of blue, green come back as blue,
    // green, red.
    std::set<std::string> names;
    for (const auto& [level, flavors] : m_flavorsByDifficulty)
        names.insert(flavors.begin(), flavors.end());
    return std::vector<std::string>(names.begin(), names.end());
}

Scene* ClassicLevelData::CreateScene(const GameCampaignBehavior& campaignBehavior) const
{
    return new SceneClassic(*this, campaignBehavior);
}

ClassicLevelData::TrainConstructionData ClassicLevelData::GetTrainConstructionData(
    const GameDifficulty& difficulty) const
{
    TrainConstructionData data;
    data.m_numSpheresToSpawnWith = m_numSpheresToSpawnWith.value_or(0);
    data.m_colorSpawnStreak = m_colorSpawnStreak.value_or(0.0f);
    const auto found = m_flavorsByDifficulty.find(difficulty.GetLevel());
    if (found == m_flavorsByDifficulty.end())
        theLog->Printf(Rgba::RED, "Difficulty data for difficulty %s not found for level %s",
                       difficulty.GetLevelName().c_str(), GetName().c_str());
    else
        data.m_flavorNames = found->second;
    // The parser holds the file's streak between 0 and 1, but the product may pass 1: 0.8 with a
    // multiplier of 1.5 gives 1.2.
    data.m_colorSpawnStreak *= difficulty.GetSpawnStreakOddsMultiplierForCurrentDifficulty();
    return data;
}

int ClassicLevelData::GetNumTrainsToSpawn(const GameDifficulty& difficulty) const
{
    // Any count the file gives is played: one near the integers' end holds
    // there rather than wrapping round to none.
    const long long trains = static_cast<long long>(m_numTrainsToSpawn) +
                             difficulty.GetExtraTrainsToSpawnInFreePlayClassicForCurrentDifficulty();
    return static_cast<int>(std::clamp<long long>(trains, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

void ClassicLevelData::ReportMissingValues() const
{
    // The optional tells a written 0 from an absent key. The text passed here is only printed; the
    // value itself comes from value_or in GetTrainConstructionData, so the two must agree.
    if (!m_numSpheresToSpawnWith)
        ReportMissingLevelValue(*this, "NumSpheresToSpawnWith", "0");
    if (!m_colorSpawnStreak)
        ReportMissingLevelValue(*this, "ColorSpawnStreak", "0.0");
}

void ReportMissingLevelValue(const LevelData& levelData, const char* key, const char* usedInstead)
{
    theLog->Printf(Rgba::ORANGE, "Warning while parsing level data file %s, no %s given; %s used.",
                   levelData.GetLevelFile().GetTextForm().c_str(), key, usedInstead);
}
