/*
 * Stores the mushroom keys straight into the level's private optional fields, as its friend, and
 * hands other keys to the Classic reader, whose result it passes on.
 */
#include "game/scenes/ZivadiduvLevelDataParser.h"

#include "core/StringUtils.h"
#include "files/ParseBuffer.h"
#include "game/scenes/ZivadiduvLevelData.h"

ZivadiduvLevelDataParser::ZivadiduvLevelDataParser(ZivadiduvLevelData& levelData)
    : ClassicLevelDataParser(levelData), m_zivadiduvData(levelData)
{
}

bool ZivadiduvLevelDataParser::ParseKey(const std::string& key, ParseBuffer& buffer)
{
    // Names match whatever their case. Each match assigns, so a repeated key keeps its last value;
    // the order of the counts is checked after the whole file is read.
    if (stricmp(key, "IdealMushroomCount") == 0)
        m_zivadiduvData.m_idealMushroomCount = buffer.ParseInt();
    else if (stricmp(key, "MinMushroomCount") == 0)
        m_zivadiduvData.m_minMushroomCount = buffer.ParseInt();
    else if (stricmp(key, "MaxMushroomCount") == 0)
        m_zivadiduvData.m_maxMushroomCount = buffer.ParseInt();
    else if (stricmp(key, "MushroomRespawnInterval") == 0)
        m_zivadiduvData.m_mushroomRespawnInterval = buffer.ParseFloat();
    else
        return ClassicLevelDataParser::ParseKey(key, buffer);
    return true;
}
