/*
 * Fills a RadirazeRorIdurLevelData from its level file, one key at a time. ParseKey tries the
 * common keys first, then this mode's own, and hands blocks to the methods for the win train and
 * the train tracks. Those share ParseGamePieceFlavors and SkipBadKey with it, and the latter keeps
 * the buffer in step after an unknown word, so that one bad entry does not spoil those after it.
 */
#include "game/scenes/RadirazeRorIdurLevelDataParser.h"

#include "core/LogSystem.h"
#include "core/StringUtils.h"
#include "files/ParseBuffer.h"
#include "game/scenes/RadirazeRorIdurLevelData.h"
#include "game/trains/GamePieceFlavor.h"

RadirazeRorIdurLevelDataParser::RadirazeRorIdurLevelDataParser(RadirazeRorIdurLevelData& levelData)
    : LevelDataParser(levelData), m_raziData(levelData), m_fileName(levelData.GetLevelFile().GetTextForm())
{
}

bool RadirazeRorIdurLevelDataParser::ParseKey(const std::string& key, ParseBuffer& buffer)
{
    if (ParseCommonKey(key, buffer))
        return true;
    if (stricmp(key, "AvailableGamePieceFlavors") == 0) {
        buffer.ParseExpectedToken('{');
        // Assigned, not appended: a second block replaces the names of the first.
        m_raziData.m_availableGamePieceFlavors = ParseGamePieceFlavors(buffer);
        buffer.ParseExpectedToken('}');
        return true;
    }
    if (stricmp(key, "AllowablePowerups") == 0)
        return ParseWordListBlock(buffer, m_raziData.m_allowablePowerups, AVAILABLE_POWERUPS_MESSAGES);
    if (stricmp(key, "AllowableTreasureFlavors") == 0)
        return ParseWordListBlock(buffer, m_raziData.m_allowableTreasureFlavors, ALLOWABLE_TREASURE_FLAVORS_MESSAGES);
    if (stricmp(key, "WinTrain") == 0)
        return ParseWinTrainBlock(buffer);
    if (stricmp(key, "TrainTrack") == 0)
        return ParseTrainTrackBlock(buffer);
    if (stricmp(key, "BonusTime") == 0) {
        // Without this key the level keeps DEFAULT_BONUS_TIME, 60.
        m_raziData.m_bonusTime = buffer.ParseInt();
        return true;
    }
    return SkipBadKey(key, buffer);
}

bool RadirazeRorIdurLevelDataParser::SkipBadKey(const std::string& key, ParseBuffer& buffer) const
{
    theLog->Printf(Rgba::RED, "Error %s line %u, unkown key %s.", m_fileName.c_str(),
                   static_cast<unsigned>(buffer.GetLineNumForReport()), key.c_str());
    // Skips the value along with its key, so that its words are not taken for further keys. After
    // an unknown key, "{ 1 2 }" goes as a whole block, while "1 2" goes with the rest of its line.
    if (buffer.AdvanceToNextToken() == '{')
        buffer.SkipPastBlock();
    else
        buffer.ParseStringToEndOfLine();
    return false;
}

std::vector<std::string> RadirazeRorIdurLevelDataParser::ParseGamePieceFlavors(ParseBuffer& buffer) const
{
    std::vector<std::string> names;
    // The closing brace is only looked at here, and the caller consumes it. The end of the file
    // also ends the loop.
    for (char next = buffer.AdvanceToNextToken(); next != '\0' && next != '}'; next = buffer.AdvanceToNextToken()) {
        const std::string name = buffer.ParseWord();
        // A name without a valid flavour is logged and dropped while the rest are kept, so the
        // list can come back shorter than written, or empty.
        if (GamePieceFlavor::GetSpecificFlavor(name).IsValid())
            names.push_back(name);
        else
            theLog->Printf(Rgba::RED,
                           "Error %s line %u, reading in available game piece flavors, no flavor found named %s.",
                           m_fileName.c_str(), static_cast<unsigned>(buffer.GetLineNumForReport()), name.c_str());
    }
    return names;
}

bool RadirazeRorIdurLevelDataParser::ParseWinTrainBlock(ParseBuffer& buffer)
{
    // A reference into the level data, so values land there as they are read. A second block
    // changes only the fields it names: if the first gave a speed of 2 and the second gives just a
    // section, the speed stays 2.
    RadirazeRorIdurLevelData::WinTrain& winTrain = m_raziData.m_winTrain;
    bool isRead = true;
    buffer.ParseExpectedToken('{');
    for (char next = buffer.AdvanceToNextToken(); next != '\0' && next != '}'; next = buffer.AdvanceToNextToken()) {
        const std::string word = buffer.ParseWord();
        if (stricmp(word, "TrackSection") == 0) {
            winTrain.m_trackSection = buffer.ParseWord();
        } else if (stricmp(word, "Speed") == 0) {
            winTrain.m_speed = buffer.ParseFloat();
        } else if (stricmp(word, "Flavors") == 0) {
            buffer.ParseExpectedToken('{');
            winTrain.m_flavors = ParseGamePieceFlavors(buffer);
            buffer.ParseExpectedToken('}');
        } else {
            // Nothing sets this back to true, so one unknown word makes the whole block return
            // false, though the words after it are still read and stored.
            isRead = SkipBadKey(word, buffer);
        }
    }
    buffer.ParseExpectedToken('}');
    return isRead;
}

bool RadirazeRorIdurLevelDataParser::ParseTrainTrackBlock(ParseBuffer& buffer)
{
    // Starts from the defaults for each block, so a field left out is 0 or empty and takes nothing
    // over from the track before.
    RadirazeRorIdurLevelData::TrainTravelTrack track;
    bool isRead = true;
    buffer.ParseExpectedToken('{');
    for (char next = buffer.AdvanceToNextToken(); next != '\0' && next != '}'; next = buffer.AdvanceToNextToken()) {
        const std::string word = buffer.ParseWord();
        if (stricmp(word, "TrackSection") == 0)
            track.m_trackSection = buffer.ParseWord();
        else if (stricmp(word, "Speed") == 0)
            track.m_speed = buffer.ParseFloat();
        else if (stricmp(word, "NumSpheresToSpawnWith") == 0)
            track.m_numSpheresToSpawnWith = ReadBallCount(buffer);
        else if (stricmp(word, "ColorSpawnStreak") == 0)
            track.m_colorSpawnStreak = buffer.ParseFloat();
        else if (stricmp(word, "LengthWhenNextTrainSpawns") == 0)
            track.m_lengthWhenNextTrainSpawns = buffer.ParseFloat();
        else
            isRead = SkipBadKey(word, buffer);
    }
    buffer.ParseExpectedToken('}');
    // Added even when the block held an unknown word; the return value alone tells of it.
    m_raziData.m_trainTracks.push_back(track);
    return isRead;
}
