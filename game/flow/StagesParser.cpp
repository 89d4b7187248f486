/*
 * Turns one stage file into StageData objects appended to the caller's vector. Parse opens the
 * file and loops over its top-level words, ParseStage gathers a block's settings and levels, and
 * ParseLevelDataLine makes one level from one line. The open file, the folder and the counters are
 * members these methods share, and each Parse call sets them up anew. What a method drops it
 * reports and answers with null or false; syntax errors and the memory errors of the game's own
 * levels rise to Parse, which keeps the stages already appended.
 */
#include "game/flow/StagesParser.h"

#include "core/DataFileMemory.h"
#include "core/LogSystem.h"
#include "core/StringUtils.h"
#include "files/FileSystem.h"
#include "files/ParseFile.h"
#include "files/SyntaxErrorException.h"
#include "game/flow/CreateLevelData.h"
#include "game/flow/StageData.h"
#include "game/scenes/LevelData.h"

#include <new>

StagesParser::StagesParser(std::vector<std::unique_ptr<StageData>>& stages) : m_stages(stages) {}

StagesParser::~StagesParser() = default;

// Needs an open m_file, so it can be called only between Parse's opening of the file and the reset
// after its catch blocks.
unsigned int StagesParser::LineNumber() const { return static_cast<unsigned int>(m_file->GetLineNumForReport()); }

bool StagesParser::Parse(const std::string& path)
{
    m_pathText = path;
    m_levelLines = 0;
    m_gameLevelsNamed.clear();
    m_modsLevelsLeftOut = 0;
    m_file = std::make_unique<ParseFile>(QuilPath("GameDataPath", BasicPath<>(path)), ParseBuffer::REPORT_EXCEPTION,
                                         ParseFile::PREPROCESS_INCLUDES);
    if (!m_file->IsValid()) {
        // The reason is copied out first, since the file object it comes from goes on the next
        // line.
        const std::string why = m_file->GetReadFailure();
        m_file.reset();
        theLog->Printf(Rgba::RED, "Error: stage file %s could not be read%s; its campaign has no stages.\n",
                       path.c_str(), why.empty() ? "" : (": " + why).c_str());
        return false;
    }
    // The caller's vector may already hold the stages of other files, so only growth from here on
    // tells whether this one gave any.
    const std::size_t stagesBefore = m_stages.size();
    bool isReadInFull = true;
    try {
        while (m_file->AdvanceToNextToken() != '\0') {
            const std::string word = m_file->ParseWord();
            if (stricmp(word, "Stage") == 0) {
                // ParseStage stands left of the && so that it still runs after an earlier stage
                // has failed.
                isReadInFull = ParseStage() && isReadInFull;
                continue;
            }
            theLog->Printf(Rgba::RED, "Error in stage file %s, expected Stage block, found %s.", path.c_str(),
                           word.c_str());
            if (m_file->AdvanceToNextToken() == '{')
                m_file->SkipPastBlock();
        }
    } catch (const SyntaxErrorException& error) {
        theLog->Printf(Rgba::RED, "Error in stage file %s on line %u: %s", path.c_str(), LineNumber(),
                       error.GetMessage().c_str());
        isReadInFull = false;
    } catch (const std::bad_alloc&) {
        char why[DataFileMemory::WHY_SIZE];
        DataFileMemory::TellWhyRefused(why, sizeof why);
        theLog->Printf(Rgba::RED, "Error in stage file %s on line %u: it is too big for the game: %s.\n", path.c_str(),
                       LineNumber(), why);
        isReadInFull = false;
    }
    m_file.reset();
    // The first level left out was named where it failed, so a count of 4 is told here as 3 more.
    if (m_modsLevelsLeftOut > 1)
        theLog->Printf(Rgba::RED, "Error in stage file %s: %zu more of the mods' levels it names after line %u are "
                       "left out unread, as that one was.\n", path.c_str(), m_modsLevelsLeftOut - 1, m_firstLeftOutLine);
    // A file that was not read in full has had a red line of its own; this one is for a file read
    // to its end that added nothing.
    if (isReadInFull && m_stages.size() == stagesBefore) {
        theLog->Printf(Rgba::RED, "Error: stage file %s holds no stage; its campaign has no stages.\n", path.c_str());
        return false;
    }
    return isReadInFull;
}

bool StagesParser::ParseStage()
{
    if (m_file->AdvanceToNextToken() != '{') {
        theLog->Printf(Rgba::RED,
                       "Error parsing level data file %s, train construction data block missing beginning '{'.",
                       m_pathText.c_str());
        return false;
    }
    m_file->ParseExpectedToken('{');
    m_folder = m_file->GetFileNameWithPath().GetDirectoryPart();
    std::vector<std::unique_ptr<LevelData>> levels;
    std::unique_ptr<LevelData> bonusLevel;
    StageData::Data data;
    for (char next = m_file->AdvanceToNextToken(); next != '\0' && next != '}'; next = m_file->AdvanceToNextToken()) {
        const std::string word = m_file->ParseWord();
        if (stricmp(word, "TransitionTextureNameRoot") == 0) {
            data.m_transitionTextureNameRoot = m_file->ParseWord();
        } else if (stricmp(word, "Story") == 0) {
            data.m_story = m_file->ParseQuotedString(false);
        } else if (stricmp(word, "Title") == 0) {
            data.m_title = m_file->ParseQuotedString(false);
        } else if (stricmp(word, "LevelMusic") == 0) {
            data.m_levelMusic = ParseLevelMusicBlock(*m_file);
        } else {
            bool isBonus = false;
            std::unique_ptr<LevelData> level = ParseLevelDataLine(word, isBonus);
            if (!level)
                continue;
            if (!isBonus) {
                levels.push_back(std::move(level));
                continue;
            }
            if (bonusLevel)
                theLog->Printf(Rgba::RED,
                               "Error line %u, Bonus level already defined for stage %u. Only one allowed per stage.",
                               LineNumber(), static_cast<unsigned int>(m_stages.size()));
            bonusLevel = std::move(level);
        }
    }
    // A bonus level alone makes no stage: it is dropped along with the settings, which keeps the
    // rule that a StageData has at least one regular level.
    if (levels.empty())
        theLog->Printf(Rgba::RED, "Error line %u, parsing stage file %s, stage found with no level entries.",
                       LineNumber(), m_pathText.c_str());
    else
        m_stages.push_back(std::make_unique<StageData>(std::move(levels), std::move(bonusLevel), data));
    if (m_file->AdvanceToNextToken() == '}') {
        m_file->ParseExpectedToken('}');
        return true;
    }
    theLog->Printf(Rgba::RED, "Error line %u, parsing level data file %s, data block missing ending '}'.", LineNumber(),
                   m_pathText.c_str());
    return false;
}

std::unique_ptr<LevelData> StagesParser::ParseLevelDataLine(const std::string& firstWord, bool& isBonus)
{
    if (++m_levelLines > MOST_LEVELS)
        m_file->SyntaxError("it names more than " + std::to_string(MOST_LEVELS) + " levels, the most a stage file may");
    const std::string second = m_file->ParseWord();
    isBonus = stricmp(firstWord, "bonus") == 0;
    // In "bonus classic nile" the mode is the second word and a third is read for the file; in
    // "classic nile" the mode is the first word and the file the second.
    const std::string modeName = isBonus ? second : firstWord;
    const std::string fileName = isBonus ? m_file->ParseWord() : second;
    const QuilPath levelFile = LevelFilePath(m_folder, modeName, fileName);
    const bool isModsLevel = IsModsLevel(levelFile);
    // Once the mods' part has refused a level, the next would only read
    // its file to be refused again.
    if (isModsLevel && m_modsLevelsLeftOut > 0) {
        ++m_modsLevelsLeftOut;
        return nullptr;
    }
    // Compared again after the level is made, because a run-out dealt with inside CreateLevelData
    // need not throw anything that could be caught here.
    const unsigned int runOutsBefore = DataFileMemory::GetRunOutsOnThisThread();
    std::unique_ptr<LevelData> level;
    try {
        // Named as the level file's own reading is, which then counts as
        // this one: a game's file read again for a mod's list is the mods'.
        const DataFileMemory::Scope scope(levelFile.GetStringVersion(), isModsLevel);
        level = CreateLevelData(m_folder, modeName, fileName);
    } catch (const std::bad_alloc&) {
        // A game's level gets no such leniency: its bad_alloc rises to Parse, which stops reading
        // the file.
        if (!isModsLevel)
            throw;
    }
    if (isModsLevel && DataFileMemory::GetRunOutsOnThisThread() != runOutsBefore) {
        char why[DataFileMemory::WHY_SIZE];
        DataFileMemory::TellWhyRefused(why, sizeof why);
        theLog->Printf(Rgba::RED, "Error line %u, level %s %s for stage %u is left out: %s.\n", LineNumber(),
                       modeName.c_str(), fileName.c_str(), static_cast<unsigned int>(m_stages.size()), why);
        m_modsLevelsLeftOut = 1;
        m_firstLeftOutLine = LineNumber();
        return nullptr;
    }
    if (level)
        level->SetIsModsLevel(isModsLevel);
    // An empty name marks level data that is of no use; the two reports below tell a file that is
    // there but was refused from one that is not found.
    if (level && !level->GetName().empty())
        return level;
    if (level && theFileSystem->DoesFileExist(level->GetLevelFile())) {
        theLog->Printf(Rgba::RED, "Error line %u, level %s %s for stage %u: %s", LineNumber(), modeName.c_str(),
                       fileName.c_str(), static_cast<unsigned int>(m_stages.size()), level->GetRefusal().c_str());
        return nullptr;
    }
    theLog->Printf(Rgba::RED, "Error line %u, Could not find level %s %s for stage %u.", LineNumber(), modeName.c_str(),
                   fileName.c_str(), static_cast<unsigned int>(m_stages.size()));
    return nullptr;
}

// The emplace fails for a name already in the set: in a mod's stage file the first mention of a
// game's level gives false here, the second true.
bool StagesParser::IsModsLevel(const QuilPath& levelFile)
{
    if (theFileSystem->IsModFile(levelFile))
        return true;
    // The game's own stage files name each of their levels once.
    return m_file->IsModFile() && !m_gameLevelsNamed.emplace(levelFile.GetStringVersion()).second;
}
