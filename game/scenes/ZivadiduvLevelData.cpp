/*
 * Loads the level inside the constructor: the parser writes the optional mushroom fields directly,
 * then absent ones are reported and the counts put in order. The fields stay empty when absent, so
 * reporting can tell a missing value from a written 0, while the getters supply the defaults.
 */
#include "game/scenes/ZivadiduvLevelData.h"

#include "core/LogSystem.h"
#include "game/scenes/SceneZivadiduv.h"
#include "game/scenes/ZivadiduvLevelDataParser.h"

#include <algorithm>

ZivadiduvLevelData::ZivadiduvLevelData(const QuilPath& levelFile) : ClassicLevelData(levelFile, false)
{
    ZivadiduvLevelDataParser parser(*this);
    // A failed parse leaves before the reports and the ordering, so neither runs on half-read
    // values.
    if (!parser.Parse(levelFile))
        return;
    ReportMissingValues();
    OrderMushroomCounts();
}

Scene* ZivadiduvLevelData::CreateScene(const GameCampaignBehavior& campaignBehavior) const
{
    return new SceneZivadiduv(*this, campaignBehavior);
}

void ZivadiduvLevelData::ReportMissingValues() const
{
    ClassicLevelData::ReportMissingValues();
    if (!m_mushroomRespawnInterval)
        ReportMissingLevelValue(*this, "MushroomRespawnInterval", "10.0");
    if (!m_idealMushroomCount)
        ReportMissingLevelValue(*this, "IdealMushroomCount", "0");
    if (!m_minMushroomCount)
        ReportMissingLevelValue(*this, "MinMushroomCount", "0");
    if (!m_maxMushroomCount)
        ReportMissingLevelValue(*this, "MaxMushroomCount", "0");
}

void ZivadiduvLevelData::OrderMushroomCounts()
{
    // Absent counts read as 0 here: a file with just a minimum of 3 ends with ideal 3 and maximum
    // 3.
    const int minimum = GetMinMushroomCount();
    const int ideal = GetIdealMushroomCount();
    const int maximum = GetMaxMushroomCount();
    if (minimum <= ideal && ideal <= maximum)
        return;
    m_idealMushroomCount = std::max(ideal, minimum);
    // Compares with the raised ideal, not the one read: 5, 2, 4 becomes 5, 5, 5.
    m_maxMushroomCount = std::max(maximum, *m_idealMushroomCount);
    theLog->Printf(Rgba::ORANGE,
                   "Warning while parsing level data file %s, mushroom counts must keep MinMushroomCount <= "
                   "IdealMushroomCount <= MaxMushroomCount; ideal %d and max %d used.",
                   GetLevelFile().GetTextForm().c_str(), *m_idealMushroomCount, *m_maxMushroomCount);
}
