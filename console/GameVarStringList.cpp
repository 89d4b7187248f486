/*
 * Words are gathered in a local list without the lock and appended in one insert, so a reader sees
 * the whole addition or none of it. With "a" stored, setting "b c" gives a, b, c.
 */
#include "console/GameVarStringList.h"

#include "files/ParseBuffer.h"
#include "files/SyntaxErrorException.h"

GameVarStringList::GameVarStringList(const BasicCaseInsensitiveString<>& name, ArchiveFlag archiveFlag,
                                     const std::string& description, std::function<void()> onChange)
    : GameVar(name, archiveFlag, description, std::move(onChange))
{
}

std::vector<std::string> GameVarStringList::Get()
{
    MutexLock lock(m_mutex);
    return m_values;
}

void GameVarStringList::SetFromString(const std::string& text)
{
    ParseBuffer buffer(text, "GameVarStringList", ParseBuffer::REPORT_EXCEPTION);
    std::vector<std::string> words;
    try {
        // Skipping blanks before the end test keeps trailing blanks from asking for one more word;
        // a blank text adds nothing.
        while (!buffer.IsAtEndOfFile(ParseBuffer::SKIP_WHITESPACE))
            words.push_back(buffer.ParseWord());
    } catch (SyntaxErrorException& e) {
        e.SetMessage("Syntax error setting gamevar '" + GetName().GetAsString() + "':\n" + e.GetMessage());
        e.Show();  // logs and passes the error on
    }
    MutexLock lock(m_mutex);
    m_values.insert(m_values.end(), words.begin(), words.end());
}

std::string GameVarStringList::ToString()
{
    std::string text;
    for (const std::string& value : Get()) {
        // This finds the first item reliably, since even an empty word adds its two quotes.
        if (!text.empty())
            text += ' ';
        text += "\"" + value + "\"";
    }
    return text;
}
