#include "console/GameVarStringList.h"

#include "files/ParseBuffer.h"

GameVarStringList::GameVarStringList(const BasicCaseInsensitiveString<>& name, ArchiveFlag archiveFlag,
                                     const std::string& description, std::function<void()> onChange)
    : GameVar(name, archiveFlag, description, std::move(onChange))
{
}

void GameVarStringList::SetFromString(const std::string& text)
{
    ParseBuffer buffer(text, "GameVarStringList", ParseBuffer::REPORT_FATAL);
    while (!buffer.IsAtEndOfFile(ParseBuffer::SKIP_WHITESPACE))
        m_values.push_back(buffer.ParseWord());
}

std::string GameVarStringList::ToString()
{
    std::string text;
    for (const std::string& value : m_values) {
        if (!text.empty())
            text += ' ';
        text += "\"" + value + "\"";
    }
    return text;
}
