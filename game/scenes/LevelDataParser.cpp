/*
 * Drives the reading of a level file and supplies the block readers the mode parsers share. Parse
 * opens the file, then passes key after key to the derived ParseKey, which consumes the value and
 * answers whether it succeeded. Failures arrive as a false answer, a syntax error exception or
 * exhausted memory, and Parse turns them into its result and, where the level is to be refused, a
 * call to LevelData::Refuse. The stop flag and the refused line are not set back, so one parser
 * object serves one read.
 */
#include "game/scenes/LevelDataParser.h"

#include "core/DataFileMemory.h"
#include "core/LogSystem.h"
#include "core/StringUtils.h"
#include "files/ParseFile.h"
#include "files/SyntaxErrorException.h"
#include "game/flow/GameDifficulty.h"
#include "game/scenes/LevelData.h"
#include "game/scenes/SceneWithTrains.h"

#include <new>
#include <string>

LevelDataParser::LevelDataParser(LevelData& levelData, FailedKey failedKey)
    : m_levelData(levelData), m_failedKey(failedKey)
{
}

LevelDataParser::~LevelDataParser() = default;

bool LevelDataParser::Parse(const QuilPath& levelFile)
{
    // REPORT_EXCEPTION matters to the catch below, which expects syntax errors as exceptions. The
    // size limit works out at 65536 bytes.
    m_file = std::make_unique<ParseFile>(levelFile, ParseBuffer::REPORT_EXCEPTION, ParseFile::PREPROCESS_INCLUDES,
                                         ParseFile::SizeLimit{MAXIMUM_LEVEL_FILE_SIZE, "a level file"},
                                         ParseFile::FailedInclude::STOPS_THE_LOAD);
    if (!m_file->IsValid()) {
        // A file that is not there is no level; one that is was refused.
        if (!m_file->GetReadFailure().empty())
            m_levelData.Refuse(m_file->GetReadFailure() + ".");
        else
            m_levelData.Refuse("it was not found.");
        m_file.reset();
        return false;
    }
    bool isReadInFull = true;
    try {
        // Stopping through StopReading ends the loop without touching isReadInFull, so such a read
        // still counts as complete.
        while (!m_isStopped && m_file->AdvanceToNextToken() != '\0') {
            // The line is noted before the key and its value are consumed; a block may span many
            // lines, and the report should name the one the key stands on.
            const int line = m_file->GetLineNumForReport();
            const std::string key = m_file->ParseWord();
            if (ParseKey(key, *m_file))
                continue;
            // Under GO_ON a failed key makes the final answer false, yet later keys are still read
            // and the level keeps its name.
            isReadInFull = false;
            if (m_failedKey == FailedKey::STOP) {
                m_levelData.Refuse("line " + std::to_string(line) + ": its key '" + key +
                                   "' could not be read (the line before this one says why).");
                break;
            }
        }
    } catch (const SyntaxErrorException& error) {
        const int line = m_refusedNumberLine > 0 ? m_refusedNumberLine : m_file->GetLineNumForReport();
        theLog->Printf(Rgba::RED, "Error in level file '%s' on line %d: %s", levelFile.GetTextForm().c_str(), line,
                       error.GetMessage().c_str());
        m_levelData.Refuse("line " + std::to_string(line) + ": " + error.GetMessage());
        isReadInFull = false;
    } catch (const std::bad_alloc&) {
        // Values stored before memory ran out stay in the level data; the name emptied by Refuse
        // is what marks them as unusable.
        const int line = m_file->GetLineNumForReport();
        char why[DataFileMemory::WHY_SIZE];
        DataFileMemory::TellWhyRefused(why, sizeof why);
        theLog->Printf(Rgba::RED, "Error in level file '%s' on line %d: it is too big for the game: %s.\n",
                       levelFile.GetTextForm().c_str(), line, why);
        m_levelData.Refuse("line " + std::to_string(line) + ": it is too big for the game: " + why + ".");
        isReadInFull = false;
    }
    // The file is let go here and not with the parser, which lives on in its caller after the
    // read.
    m_file.reset();
    return isReadInFull;
}

int LevelDataParser::ReadBallCount(ParseBuffer& buffer)
{
    // This must come before ParseInt, which can move the buffer on to the next line.
    const int line = buffer.GetLineNumForReport();
    const int count = buffer.ParseInt();
    CheckBallsInPlay(buffer, line, count, "NumSpheresToSpawnWith " + std::to_string(count) + " is");
    return count;
}

void LevelDataParser::CheckBallsInPlay(ParseBuffer& buffer, int line, int balls, const std::string& whose)
{
    // A count equal to the bound passes, and one more is refused.
    if (balls <= SceneWithTrains::MOST_BALLS_IN_PLAY)
        return;
    // The line has to be set before SyntaxError, because the exception leaves this function at
    // that call and Parse reads the member in its catch.
    m_refusedNumberLine = line;
    buffer.SyntaxError(whose + " more balls than the game holds in play: at most " +
                       std::to_string(SceneWithTrains::MOST_BALLS_IN_PLAY) + ".");
}

bool LevelDataParser::ParseCommonKey(const std::string& key, ParseBuffer& buffer)
{
    // True means that the key was recognised and its value consumed. A map path or track file that
    // LevelData refuses therefore does not stop the read.
    if (stricmp(key, "MapPath") == 0)
        m_levelData.ParseMapPath(buffer);
    else if (stricmp(key, "TrackFile") == 0)
        m_levelData.ParseTrackFileName(buffer);
    else if (stricmp(key, "LevelMusic") == 0)
        m_levelData.ParseLevelMusic(buffer);
    else if (stricmp(key, "LevelDisplayName") == 0)
        m_levelData.ParseDisplayName(buffer);
    else
        return false;
    return true;
}

bool LevelDataParser::ParseWordListBlock(ParseBuffer& buffer, std::vector<std::string>& target,
                                         const WordListMessages& messages)
{
    const std::string fileName = m_levelData.GetLevelFile().GetTextForm();
    if (buffer.AdvanceToNextToken() != '{') {
        // The message is itself the format string, so both texts in a WordListMessages need
        // exactly one %s, for the file name.
        theLog->Printf(Rgba::RED, messages.beginning, fileName.c_str());
        return false;
    }
    buffer.ParseExpectedToken('{');
    // Words go straight into the target, so those read before a missing '}' remain there when the
    // answer is false.
    for (char next = buffer.AdvanceToNextToken(); next != '\0' && next != '}'; next = buffer.AdvanceToNextToken())
        target.push_back(buffer.ParseWord());
    if (buffer.AdvanceToNextToken() == '}') {
        buffer.ParseExpectedToken('}');
        return true;
    }
    theLog->Printf(Rgba::RED, messages.ending, fileName.c_str());
    return false;
}

bool LevelDataParser::ParseFlavorsByDifficultyBlock(ParseBuffer& buffer, std::map<int, std::vector<std::string>>& target)
{
    const std::string fileName = m_levelData.GetLevelFile().GetTextForm();
    if (buffer.AdvanceToNextToken() != '{') {
        theLog->Printf(Rgba::RED,
                       "Error parsing level data file %s, allowable game piece flavors block missing beginning '{'.",
                       fileName.c_str());
        return false;
    }
    buffer.ParseExpectedToken('{');
    for (char next = buffer.AdvanceToNextToken(); next != '\0' && next != '}'; next = buffer.AdvanceToNextToken()) {
        const std::string name = buffer.ParseWord();
        const int level = GameDifficulty::GetLevelForName(name);
        if (level == -1) {
            theLog->Printf(Rgba::RED, "Error parsing level data file %s, undefined difficulty block %s.",
                           fileName.c_str(), name.c_str());
            // The unknown difficulty's block is passed over before failing, so the buffer is not
            // left inside it.
            buffer.SkipPastBlock();
            return false;
        }
        buffer.ParseExpectedToken('{');
        // Indexing creates the entry even for an empty block, which lets GetTrainConstructionData
        // find the difficulty and report nothing. A difficulty listed once with red and again with
        // blue ends up with both, in that order.
        std::vector<std::string>& flavors = target[level];
        for (char inner = buffer.AdvanceToNextToken(); inner != '\0' && inner != '}';
             inner = buffer.AdvanceToNextToken())
            flavors.push_back(buffer.ParseWord());
        // The inner loop ends at '}' or at the end of the file; only the first closes the
        // difficulty properly.
        if (buffer.AdvanceToNextToken() != '}') {
            theLog->Printf(Rgba::RED, "Error parsing level data file %s, %s difficulty block missing ending '}'.",
                           fileName.c_str(), name.c_str());
            return false;
        }
        buffer.ParseExpectedToken('}');
    }
    if (buffer.AdvanceToNextToken() == '}') {
        buffer.ParseExpectedToken('}');
        return true;
    }
    theLog->Printf(Rgba::RED,
                   "Error parsing level data file %s, allowable game piece flavors block missing ending '}'.",
                   fileName.c_str());
    return false;
}

bool LevelDataParser::SkipUnknownKey(const std::string& key, ParseBuffer& buffer)
{
    theLog->Printf(Rgba::ORANGE, "Error while parsing level data file %s, unknown key %s found.",
                   m_levelData.GetLevelFile().GetTextForm().c_str(), key.c_str());
    // Only this line is dropped, so an unknown key's value that continues on further lines is read
    // as keys of its own.
    buffer.ParseStringToEndOfLine();
    return true;
}
