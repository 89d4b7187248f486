#include "game/scenes/LevelDataParser.h"

#include "core/LogSystem.h"
#include "core/StringUtils.h"
#include "files/ParseFile.h"
#include "files/SyntaxErrorException.h"
#include "game/scenes/LevelData.h"

LevelDataParser::LevelDataParser(LevelData& levelData, FailedKey failedKey)
    : m_levelData(levelData), m_failedKey(failedKey)
{
}

LevelDataParser::~LevelDataParser() = default;

bool LevelDataParser::Parse(const QuilPath& levelFile)
{
    m_file = std::make_unique<ParseFile>(levelFile, ParseBuffer::REPORT_EXCEPTION, ParseFile::PREPROCESS_INCLUDES);
    if (!m_file->IsValid()) {
        m_file.reset();
        m_levelData.ClearName();
        return false;
    }
    bool isReadInFull = true;
    try {
        while (!m_isStopped && m_file->AdvanceToNextToken() != '\0') {
            const std::string key = m_file->ParseWord();
            if (ParseKey(key, *m_file))
                continue;
            isReadInFull = false;
            if (m_failedKey == FailedKey::STOP) {
                m_levelData.ClearName();
                break;
            }
        }
    } catch (const SyntaxErrorException& error) {
        theLog->Printf(Rgba::RED, "Error in level file '%s' on line %d: %s", levelFile.GetTextForm().c_str(),
                       m_file->GetLineNumForReport(), error.GetMessage().c_str());
        m_levelData.ClearName();
        isReadInFull = false;
    }
    m_file.reset();
    return isReadInFull;
}

bool LevelDataParser::ParseCommonKey(const std::string& key, ParseBuffer& buffer)
{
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
        theLog->Printf(Rgba::RED, messages.beginning, fileName.c_str());
        return false;
    }
    buffer.ParseExpectedToken('{');
    for (char next = buffer.AdvanceToNextToken(); next != '\0' && next != '}'; next = buffer.AdvanceToNextToken())
        target.push_back(buffer.ParseWord());
    if (buffer.AdvanceToNextToken() == '}') {
        buffer.ParseExpectedToken('}');
        return true;
    }
    theLog->Printf(Rgba::RED, messages.ending, fileName.c_str());
    return false;
}
