/*
 * Reads the survival keys of a level file straight into the level data, after the keys common to
 * all modes have had their turn. ParseKey sends each block to its own method, and the upgrade data
 * goes down three levels: difficulty, train, added colours. An unknown key is logged and skipped,
 * while a broken block returns false up through every caller. Values are stored as they are read,
 * so what came before a failure stays in the level data.
 */
#include "game/scenes/SurvivalLevelDataParser.h"

#include "core/LogSystem.h"
#include "core/StringUtils.h"
#include "files/ParseBuffer.h"
#include "game/flow/GameDifficulty.h"
#include "game/scenes/SurvivalLevelData.h"

#include <algorithm>
#include <limits>

namespace
{
// Shared by the outer upgrade block and the train blocks inside it, so the message does not tell
// which of them is at fault.
constexpr const char* UPGRADE_DATA_BEGINNING =
    "Error parsing level data file %s, train upgrade data block missing beginning '{'.";
constexpr const char* UPGRADE_DATA_ENDING = "Error parsing level data file %s, train upgrade data block missing ending '}'.";
constexpr const char* UNKNOWN_UPGRADE_KEY = "Error while parsing level data file %s, unknown train upgrade key %s found.";

// The next token once blanks are skipped; false at the end of the file,
// where a loop waiting for "}" must stop.
bool IsBeforeClosingBrace(ParseBuffer& buffer)
{
    // Only looks at the token: the brace is still there for the caller to check and consume.
    const char next = buffer.AdvanceToNextToken();
    return next != '\0' && next != '}';
}
} // namespace

// The base and m_survivalData refer to the same object; the typed reference is what reaches the
// survival fields. The file name is kept as text for the messages.
SurvivalLevelDataParser::SurvivalLevelDataParser(SurvivalLevelData& levelData)
    : LevelDataParser(levelData, FailedKey::STOP), m_survivalData(levelData),
      m_fileName(levelData.GetLevelFile().GetTextForm())
{
}

// False means a block that could not be read. An unknown key still returns true, so a misspelt
// name costs only its own line. Keys match whatever their case, and a key that ParseCommonKey
// accepts never reaches the comparisons below.
bool SurvivalLevelDataParser::ParseKey(const std::string& key, ParseBuffer& buffer)
{
    if (ParseCommonKey(key, buffer))
        return true;
    if (stricmp(key, "MinSecondsBeforeNextTrainCanSpawn") == 0) {
        m_survivalData.m_minSecondsBeforeNextTrainCanSpawn = buffer.ParseFloat();
        return true;
    }
    if (stricmp(key, "MaxSecondsUntilForceTrainToSpawn") == 0) {
        m_survivalData.m_maxSecondsUntilForceTrainToSpawn = buffer.ParseFloat();
        return true;
    }
    if (stricmp(key, "WinTimeSeconds") == 0) {
        m_survivalData.m_winTimeSeconds = buffer.ParseFloat();
        return true;
    }
    if (stricmp(key, "StartingTrackSectionSpawnOrder") == 0)
        return ParseWordListBlock(buffer, m_survivalData.m_startingTrackSectionSpawnOrder, SPAWN_ORDER_MESSAGES);
    if (stricmp(key, "AllowableTreasureFlavors") == 0)
        return ParseWordListBlock(buffer, m_survivalData.m_allowableTreasureFlavors,
                                  ALLOWABLE_TREASURE_FLAVORS_MESSAGES);
    if (stricmp(key, "TrainConstructionData") == 0)
        return ParseTrainConstructionData(buffer);
    if (stricmp(key, "TrainUpgradeData") == 0)
        return ParseTrainUpgradingData(buffer);
    SkipUnknownKey(buffer, "Error while parsing level data file %s, unknown key %s found.", key);
    return true;
}

// The message must hold two %s, the file name first and the key second. Only the rest of the key's
// line is dropped, and reading goes on with the next line.
void SurvivalLevelDataParser::SkipUnknownKey(ParseBuffer& buffer, const char* message, const std::string& key) const
{
    theLog->Printf(Rgba::ORANGE, message, FileName(), key.c_str());
    buffer.ParseStringToEndOfLine();
}

// Reads the recipe shared by all difficulties. Keys may come in any order, a repeated one
// overwrites the earlier value, and one left out keeps its default.
bool SurvivalLevelDataParser::ParseTrainConstructionData(ParseBuffer& buffer)
{
    if (buffer.AdvanceToNextToken() != '{') {
        theLog->Printf(Rgba::RED,
                       "Error parsing level data file %s, train construction data block missing beginning '{'.",
                       FileName());
        return false;
    }
    buffer.ParseExpectedToken('{');
    SurvivalLevelData::TrainConstructionData& data = m_survivalData.m_trainConstructionData;
    while (IsBeforeClosingBrace(buffer)) {
        const std::string word = buffer.ParseWord();
        if (stricmp(word, "NumSpheresToSpawnWith") == 0) {
            data.m_numSpheresToSpawnWith = ReadBallCount(buffer);
        } else if (stricmp(word, "ColorSpawnStreak") == 0) {
            const float streak = buffer.ParseFloat();
            // A streak out of range is a warning and not a failure: 1.5 is reported and then
            // stored as 1.0.
            if (streak < 0.0f || streak > 1.0f)
                theLog->Printf(Rgba::ORANGE,
                               "Warning while parsing level data file %s, ColorSpawnStreak must be a float percentage "
                               "between 0.0 and 1.0.",
                               FileName());
            data.m_colorSpawnStreak = std::clamp(streak, 0.0f, 1.0f);
        } else {
            SkipUnknownKey(buffer, "Error while parsing level data file %s, unknown train construction key %s found.",
                           word);
        }
    }
    // The loop ends at the brace or at the end of the file, and only the brace makes the block
    // complete.
    if (buffer.AdvanceToNextToken() == '}') {
        buffer.ParseExpectedToken('}');
        return true;
    }
    theLog->Printf(Rgba::RED, "Error parsing level data file %s, train construction data block missing ending '}'.",
                   FileName());
    return false;
}

// Expects one block per difficulty, each opened by the difficulty's name. The first block that
// fails ends the whole upgrade data.
bool SurvivalLevelDataParser::ParseTrainUpgradingData(ParseBuffer& buffer)
{
    if (buffer.AdvanceToNextToken() != '{') {
        theLog->Printf(Rgba::RED, UPGRADE_DATA_BEGINNING, FileName());
        return false;
    }
    buffer.ParseExpectedToken('{');
    while (IsBeforeClosingBrace(buffer)) {
        const std::string name = buffer.ParseWord();
        const int level = GameDifficulty::GetLevelForName(name);
        // An unknown difficulty has no level to store its trains under, so it fails the upgrade
        // data instead of being skipped like an unknown key.
        if (level == -1) {
            theLog->Printf(Rgba::RED, "Error parsing level data file %s, undefined difficulty block %s.", FileName(),
                           name.c_str());
            buffer.SkipPastBlock();
            return false;
        }
        if (!ParseDifficultyBlock(buffer, level))
            return false;
    }
    if (buffer.AdvanceToNextToken() == '}') {
        buffer.ParseExpectedToken('}');
        return true;
    }
    return FailUpgradeDataEnding();
}

// Reads one difficulty's streak delta and its train blocks. If the same difficulty comes twice,
// the later delta replaces the earlier one, while the trains' colours add up.
bool SurvivalLevelDataParser::ParseDifficultyBlock(ParseBuffer& buffer, int level)
{
    buffer.ParseExpectedToken('{');
    while (IsBeforeClosingBrace(buffer)) {
        const std::string word = buffer.ParseWord();
        if (stricmp(word, "ColorSpawnStreakDelta") == 0) {
            const float delta = buffer.ParseFloat();
            if (delta < -1.0f || delta > 0.0f)
                theLog->Printf(Rgba::ORANGE,
                               "Warning while parsing level data file %s, ColorSpawnStreakDelta must be a float "
                               "percentage between -1.0 and 0.0.",
                               FileName());
            // The delta can only lower the streak or leave it: 0.2 is stored as 0.0 and -2.0 as
            // -1.0, each after the warning above.
            m_survivalData.m_colorSpawnStreakDeltas[level] = std::clamp(delta, -1.0f, 0.0f);
        } else if (stricmp(word, "Train") == 0) {
            // No train draws from an index below 0: the lowest number
            // stands for them all, and its index cannot overflow.
            const int trainNumber = std::max(buffer.ParseInt(), std::numeric_limits<int>::min() + 1);
            // The file counts trains from 1 and the tables from 0, so "Train 1" fills index 0.
            if (!ParseUpgradeTrainBlock(buffer, level, trainNumber - 1))
                return false;
        } else {
            SkipUnknownKey(buffer, UNKNOWN_UPGRADE_KEY, word);
        }
    }
    if (buffer.AdvanceToNextToken() != '}')
        return FailUpgradeDataEnding();
    buffer.ParseExpectedToken('}');
    return true;
}

// Collects the colours that join the pool from this train on, in file order and with repeats kept.
bool SurvivalLevelDataParser::ParseUpgradeTrainBlock(ParseBuffer& buffer, int level, int trainIndex)
{
    if (buffer.AdvanceToNextToken() != '{') {
        theLog->Printf(Rgba::RED, UPGRADE_DATA_BEGINNING, FileName());
        return false;
    }
    buffer.ParseExpectedToken('{');
    // The lookup creates the entry, so even a train block without colours makes its difficulty
    // count as found in GetTrainConstructionData. A second block for the same train appends to the
    // first one's list.
    std::vector<std::string>& flavors = m_survivalData.m_trainUpgradeFlavors[level][trainIndex];
    while (IsBeforeClosingBrace(buffer)) {
        const std::string word = buffer.ParseWord();
        if (stricmp(word, "AddFlavor") == 0)
            flavors.push_back(buffer.ParseWord());
        else
            SkipUnknownKey(buffer, UNKNOWN_UPGRADE_KEY, word);
    }
    // Anything but a brace here means that the file ended inside the block.
    if (buffer.AdvanceToNextToken() != '}')
        return FailUpgradeDataEnding();
    buffer.ParseExpectedToken('}');
    return true;
}

// Always returns false, so that a caller can log and fail in one statement.
bool SurvivalLevelDataParser::FailUpgradeDataEnding() const
{
    theLog->Printf(Rgba::RED, UPGRADE_DATA_ENDING, FileName());
    return false;
}
