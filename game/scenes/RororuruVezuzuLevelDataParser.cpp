/*
 * Turns the keys of a level file into the fields of a RororuruVezuzuLevelData. ParseKey is handed
 * one key at a time, offers it first to the parsing shared by the level parsers, then compares it
 * with this mode's own names and lets the buffer read the value straight into the level data.
 */
#include "game/scenes/RororuruVezuzuLevelDataParser.h"

#include "core/StringUtils.h"
#include "files/ParseBuffer.h"
#include "game/scenes/RororuruVezuzuLevelData.h"

RororuruVezuzuLevelDataParser::RororuruVezuzuLevelDataParser(RororuruVezuzuLevelData& levelData)
    : LevelDataParser(levelData, FailedKey::STOP), m_rovzData(levelData)
{
}

// Scalar keys may come in any order, and a repeated one overwrites the earlier value. No range is
// checked here, so a minimum above its maximum is stored as read.
bool RororuruVezuzuLevelDataParser::ParseKey(const std::string& key, ParseBuffer& buffer)
{
    // A key taken by the common parser never reaches the chain below.
    if (ParseCommonKey(key, buffer))
        return true;
    RororuruVezuzuLevelData& data = m_rovzData;
    if (stricmp(key, "LevelLengthSeconds") == 0)
        data.m_levelLengthSeconds = buffer.ParseFloat();
    else if (stricmp(key, "MinSpeedScale") == 0)
        data.m_minSpeedScale = buffer.ParseFloat();
    else if (stricmp(key, "MaxSpeedScale") == 0)
        data.m_maxSpeedScale = buffer.ParseFloat();
    else if (stricmp(key, "MinDesiredTrains") == 0)
        data.m_minDesiredTrains = buffer.ParseInt();
    else if (stricmp(key, "IdealNumberOfTrains") == 0)
        data.m_idealNumberOfTrains = buffer.ParseInt();
    else if (stricmp(key, "MaxAllowedTrains") == 0)
        data.m_maxAllowedTrains = buffer.ParseInt();
    else if (stricmp(key, "ShortestSpawnInterval") == 0)
        data.m_shortestSpawnInterval = buffer.ParseFloat();
    else if (stricmp(key, "LongestSpawnInterval") == 0)
        data.m_longestSpawnInterval = buffer.ParseFloat();
    else if (stricmp(key, "BuildUpSpawnInterval") == 0)
        data.m_buildUpSpawnInterval = buffer.ParseFloat();
    else if (stricmp(key, "AllowableGamePieceFlavors") == 0)
        return ParseFlavorsByDifficultyBlock(buffer, data.m_flavorsByDifficulty);
    else if (stricmp(key, "AllowableTreasureFlavors") == 0)
        return ParseWordListBlock(buffer, data.m_allowableTreasureFlavors, ALLOWABLE_TREASURE_FLAVORS_MESSAGES);
    else
        return SkipUnknownKey(key, buffer);
    // Reached by the scalar keys only; the block keys and unknown keys return their own result.
    return true;
}
