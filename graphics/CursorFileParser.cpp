#include "graphics/CursorFileParser.h"

#include "files/GameDataParser.h"
#include "files/ParseBuffer.h"
#include "graphics/Cursor.h"
#include "graphics/PlatformCursorSystem.h"

#include <string>

namespace
{
// Reported as the data parser reports its own errors, with the place of the
// block in front; the reading goes on.
void ReportSkippedCursorBlock(ParseBuffer& buffer, int line, const std::string& message)
{
    GameDataParser::ValidationError error("Validation error occured on line number " + std::to_string(line) +
                                          " in file '" + buffer.GetName() + "' on key 'Cursor': \n" + message);
    error.LogToConsole();
}
}

void CursorFileParser::ParseFile(const QuilPath& path)
{
    GameDataParser parser(path);
    parser.AddOptionalHandler("Cursor", [this](ParseBuffer& buffer) { ParseCursor(buffer); });
    parser.ParseToEndOfFile();
}

void CursorFileParser::ParseCursor(ParseBuffer& buffer)
{
    const int line = buffer.GetLineNumForReport();
    Cursor::Info info;
    bool hasPicture = false;
    const auto readPicture = [&info, &hasPicture](ParseBuffer& valueBuffer, bool isAnimation) {
        GameDataParser::ValueReader<std::string>::Read(valueBuffer, info.m_fileName);
        info.m_isAnimation = isAnimation;
        hasPicture = true;
    };

    GameDataParser block(buffer);
    block.AddRequiredValue("name", &info.m_name)
        .AddOptionalHandler("texture", [&](ParseBuffer& valueBuffer) { readPicture(valueBuffer, false); })
        .AddOptionalHandler("animation", [&](ParseBuffer& valueBuffer) { readPicture(valueBuffer, true); })
        .AddOptionalValue("pointerPosition", &info.m_pointerPosition);

    // The entries are read one by one rather than with ParseBlock: a block
    // that reads whole but lacks its name is skipped without ending the file.
    buffer.ParseExpectedToken('{');
    while (buffer.AdvanceToNextToken() != '}')
        block.ParseNextKey();
    buffer.ParseExpectedToken('}');
    try {
        block.CheckRequiredValues();
    } catch (const GameDataParser::ValidationError&) {
        return;
    }

    if (info.m_name.empty()) {
        ReportSkippedCursorBlock(buffer, line, "Names cannot be empty.");
        return;
    }
    if (!hasPicture) {
        ReportSkippedCursorBlock(buffer, line,
                                 "No filename specified for cursor '" + info.m_name + "', skipping cursor.");
        return;
    }
    m_cursorSystem.AddCustomCursor(info);
}
