#include "game/scenes/RororuruVezuzuLevelDataParser.h"

#include "core/StringUtils.h"
#include "files/ParseBuffer.h"
#include "game/scenes/RororuruVezuzuLevelData.h"

RororuruVezuzuLevelDataParser::RororuruVezuzuLevelDataParser(RororuruVezuzuLevelData& levelData)
    : LevelDataParser(levelData, FailedKey::STOP), m_rovzData(levelData)
{
}

bool RororuruVezuzuLevelDataParser::ParseKey(const std::string& key, ParseBuffer& buffer)
{
    if (ParseCommonKey(key, buffer))
        return true;
    RororuruVezuzuLevelData& data = m_rovzData;
    if (stricmp(key, "LevelLengthSeconds") == 0)
        data.m_levelLengthSeconds = ReadFloat(buffer, "LevelLengthSeconds", 0.0f, LONGEST_SECONDS);
    else if (stricmp(key, "MinSpeedScale") == 0)
        data.m_minSpeedScale = ReadFloat(buffer, "MinSpeedScale", 0.0f, HIGHEST_SPEED_SCALE);
    else if (stricmp(key, "MaxSpeedScale") == 0)
        data.m_maxSpeedScale = ReadFloat(buffer, "MaxSpeedScale", 0.0f, HIGHEST_SPEED_SCALE);
    else if (stricmp(key, "MinDesiredTrains") == 0)
        data.m_minDesiredTrains = ReadInt(buffer, "MinDesiredTrains", 0, HIGHEST_COUNT);
    else if (stricmp(key, "IdealNumberOfTrains") == 0)
        data.m_idealNumberOfTrains = ReadInt(buffer, "IdealNumberOfTrains", 0, HIGHEST_COUNT);
    else if (stricmp(key, "MaxAllowedTrains") == 0)
        data.m_maxAllowedTrains = ReadInt(buffer, "MaxAllowedTrains", 0, HIGHEST_COUNT);
    else if (stricmp(key, "ShortestSpawnInterval") == 0)
        data.m_shortestSpawnInterval =
            ReadFloat(buffer, "ShortestSpawnInterval", SHORTEST_INTERVAL, LONGEST_SECONDS);
    else if (stricmp(key, "LongestSpawnInterval") == 0)
        data.m_longestSpawnInterval =
            ReadFloat(buffer, "LongestSpawnInterval", SHORTEST_INTERVAL, LONGEST_SECONDS);
    else if (stricmp(key, "BuildUpSpawnInterval") == 0)
        data.m_buildUpSpawnInterval =
            ReadFloat(buffer, "BuildUpSpawnInterval", SHORTEST_INTERVAL, LONGEST_SECONDS);
    else if (stricmp(key, "AllowableGamePieceFlavors") == 0)
        return ParseFlavorsByDifficultyBlock(buffer, data.m_flavorsByDifficulty);
    else if (stricmp(key, "AllowableTreasureFlavors") == 0)
        return ParseWordListBlock(buffer, data.m_allowableTreasureFlavors, ALLOWABLE_TREASURE_FLAVORS_MESSAGES);
    else
        return SkipUnknownKey(key, buffer);
    return true;
}
