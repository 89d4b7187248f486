#include "game/scenery/PlaceablesParser.h"

#include "core/LogSystem.h"
#include "core/StringUtils.h"
#include "files/ParseFile.h"

PlaceablesParser::PlaceablesParser(Track& track, const std::map<std::string, Vector2>& namedPoints)
    : m_namedPoints(namedPoints), m_track(track)
{
}

PlaceablesParser::~PlaceablesParser() = default;

bool PlaceablesParser::Parse(const QuilPath& path)
{
    m_file = std::make_unique<ParseFile>(path, ParseBuffer::REPORT_EXCEPTION, ParseFile::PREPROCESS_INCLUDES);
    if (!m_file->IsValid()) {
        m_file.reset();
        return false;
    }
    ParseFile* const file = m_file.get();
    while (file->AdvanceToNextToken() != '\0') {
        const std::string keyword = file->ParseWord();
        if (stricmp(keyword, "CanopicJarSpawnPoints") == 0) {
            ParseCanopicJarSpawnPoints();
        } else if (stricmp(keyword, "Water") == 0) {
            m_waterColor = file->ParseRgbaBytes();
        } else if (stricmp(keyword, "Reflections") == 0) {
            m_hasReflections = file->ParseInt() != 0;
        } else {
            if (stricmp(keyword, "Placeable") != 0)
                theLog->Printf(Rgba::ORANGE, "Error line %u: Unexpected token %s while parsing Placeables map file.",
                               static_cast<unsigned>(file->GetLineNumForReport()), keyword.c_str());
            file->SkipPastBlock();
        }
    }
    m_file.reset();
    return true;
}

void PlaceablesParser::ParseCanopicJarSpawnPoints()
{
    m_file->ParseExpectedToken('{');
    for (char next = m_file->AdvanceToNextToken(); next != '\0' && next != '}'; next = m_file->AdvanceToNextToken()) {
        const int line = m_file->GetLineNumForReport();
        const std::string key = m_file->ParseWord();
        if (stricmp(key, "pos") == 0)
            m_canopicJarSpawnPoints.push_back(ParsePosition());
        else
            theLog->Printf(Rgba::ORANGE, "Error line %u, unexpected key %s found for parseable.",
                           static_cast<unsigned>(line), key.c_str());
    }
    m_file->ParseExpectedToken('}');
}

Vector2 PlaceablesParser::ParsePosition()
{
    if (m_file->AdvanceToNextToken() != '"')
        return m_file->ParseVector2();
    const int line = m_file->GetLineNumForReport();
    const std::string name = m_file->ParseQuotedString(false);
    const auto found = m_namedPoints.find(name);
    if (found != m_namedPoints.end())
        return found->second;
    theLog->Printf(Rgba::RED, "Error line %u, could not find named point '%s'.", static_cast<unsigned>(line),
                   name.c_str());
    return Vector2(0.0f, 0.0f);
}
