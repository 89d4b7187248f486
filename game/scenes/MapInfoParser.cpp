/*
 * Reads a map's info file word by word and passes the name it finds to the map. Parse opens the
 * file into m_file, ParseKey takes its key's value from there, and Parse frees it again, so
 * ParseKey works only while Parse runs. On false the Map constructor uses the folder's name.
 */
#include "game/scenes/MapInfoParser.h"

#include "core/LogSystem.h"
#include "core/StringUtils.h"
#include "files/FileSystem.h"
#include "files/ParseFile.h"
#include "files/SyntaxErrorException.h"
#include "game/scenes/Map.h"

MapInfoParser::MapInfoParser(Map& map) : m_map(map) {}

MapInfoParser::~MapInfoParser() = default;

bool MapInfoParser::Parse(const QuilPath& path)
{
    if (!theFileSystem->DoesFileExist(path))
        return false;
    m_file = std::make_unique<ParseFile>(path, ParseBuffer::REPORT_EXCEPTION, ParseFile::PREPROCESS_INCLUDES);
    if (m_file->IsModFileLeftOut())
        theLog->Printf(Rgba::RED, "Error in map info file '%s': %s.", path.GetTextForm().c_str(),
                       m_file->GetReadFailure().c_str());
    bool isRead = m_file->IsValid();
    try {
        while (isRead && m_file->AdvanceToNextToken() != '\0')
            ParseKey(m_file->ParseWord());
    } catch (const SyntaxErrorException& error) {
        theLog->Printf(Rgba::RED, "Error in map info file '%s' on line %d: %s", path.GetTextForm().c_str(),
                       m_file->GetLineNumForReport(), error.GetMessage().c_str());
        isRead = false;
    }
    // Freed only after the catch block, whose report still asks the file for its line number.
    m_file.reset();
    return isRead;
}

void MapInfoParser::ParseKey(std::string key)
{
    if (stricmp(key, "MapName") == 0)
        m_map.SetName(m_file->ParseWord());
    else
        theLog->Printf(Rgba::RED, "Unknown map info parameter %s", key.c_str());
}
