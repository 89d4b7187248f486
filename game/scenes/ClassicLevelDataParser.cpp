/*
 * Maps each key of a Classic level file to the member it fills in the level data. The base class
 * drives the read and calls ParseKey once per key; the shared keys are tried first, then the
 * mode's own, and whatever is left goes to SkipUnknownKey. A false answer comes from a malformed
 * block and, because the base is set to STOP, refuses the level.
 */
#include "game/scenes/ClassicLevelDataParser.h"

#include "core/LogSystem.h"
#include "core/StringUtils.h"
#include "files/ParseBuffer.h"
#include "game/scenes/ClassicLevelData.h"

#include <algorithm>

// The file's text form is stored because FileName hands out a pointer into it, which must stay
// valid while a message is printed.
ClassicLevelDataParser::ClassicLevelDataParser(ClassicLevelData& levelData)
    : LevelDataParser(levelData, FailedKey::STOP), m_classicData(levelData),
      m_fileName(levelData.GetLevelFile().GetTextForm())
{
}

const char* ClassicLevelDataParser::FileName() const { return m_fileName.c_str(); }

bool ClassicLevelDataParser::ParseKey(const std::string& key, ParseBuffer& buffer)
{
    if (ParseCommonKey(key, buffer))
        return true;
    // A single value given twice keeps the later one, whereas the flavour and spawn order blocks
    // append to what an earlier block left.
    if (stricmp(key, "NumTrainsToSpawn") == 0) {
        m_classicData.m_numTrainsToSpawn = buffer.ParseInt();
        return true;
    }
    if (stricmp(key, "MinSecondsBeforeNextTrainCanSpawn") == 0) {
        m_classicData.m_minSecondsBeforeNextTrainCanSpawn = buffer.ParseFloat();
        return true;
    }
    if (stricmp(key, "TrainConstructionData") == 0)
        return ParseTrainConstructionData(buffer);
    if (stricmp(key, "AllowableGamePieceFlavors") == 0)
        return ParseFlavorsByDifficultyBlock(buffer, m_classicData.m_flavorsByDifficulty);
    if (stricmp(key, "AllowableTreasureFlavors") == 0)
        return ParseWordListBlock(buffer, m_classicData.m_allowableTreasureFlavors,
                                  ALLOWABLE_TREASURE_FLAVORS_MESSAGES);
    if (stricmp(key, "StartingTrackSectionSpawnOrder") == 0)
        return ParseWordListBlock(buffer, m_classicData.m_spawnOrder, SPAWN_ORDER_MESSAGES);
    return SkipUnknownKey(key, buffer);
}

bool ClassicLevelDataParser::ParseTrainConstructionData(ParseBuffer& buffer)
{
    if (buffer.AdvanceToNextToken() != '{') {
        theLog->Printf(Rgba::RED,
                       "Error parsing level data file %s, train construction data block missing beginning '{'.",
                       FileName());
        return false;
    }
    buffer.ParseExpectedToken('{');
    // The end of the file also ends the loop, so an unclosed block cannot keep it running. A word
    // that matches neither name is passed over without a message.
    for (char next = buffer.AdvanceToNextToken(); next != '\0' && next != '}'; next = buffer.AdvanceToNextToken()) {
        const std::string word = buffer.ParseWord();
        if (stricmp(word, "NumSpheresToSpawnWith") == 0) {
            m_classicData.m_numSpheresToSpawnWith = ReadBallCount(buffer);
        } else if (stricmp(word, "ColorSpawnStreak") == 0) {
            const float streak = buffer.ParseFloat();
            if (streak < 0.0f || streak > 1.0f)
                theLog->Printf(Rgba::ORANGE,
                               "Warning while parsing level data file %s, ColorSpawnStreak must be a float percentage "
                               "between 0.0 and 1.0.",
                               FileName());
            // A streak out of range is warned about and still used: 1.5 becomes 1.0 and -0.2
            // becomes 0.0. Storing it also marks the value as given, so it is not reported
            // missing.
            m_classicData.m_colorSpawnStreak = std::clamp(streak, 0.0f, 1.0f);
        }
    }
    // The loop stops at either '}' or the end of the file, and this second look tells them apart.
    if (buffer.AdvanceToNextToken() == '}') {
        buffer.ParseExpectedToken('}');
        return true;
    }
    theLog->Printf(Rgba::RED, "Error parsing level data file %s, train construction data block missing ending '}'.",
                   FileName());
    return false;
}
