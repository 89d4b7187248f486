/*
 * The first word of the text passes the validator and is then stored. The lock covers just the
 * copy or the assignment, so neither the validator nor OnSet runs under it.
 */
#include "console/GameVarString.h"

#include "files/ParseBuffer.h"

GameVarString::GameVarString(const BasicCaseInsensitiveString<>& name, const std::string& value,
                             ArchiveFlag archiveFlag, const std::string& description, std::function<void()> onChange)
    : GameVar(name, archiveFlag, description, std::move(onChange)), m_value(value)
{
}

std::string GameVarString::Get()
{
    MutexLock lock(m_mutex);
    return m_value;
}

void GameVarString::SetFromString(const std::string& text)
{
    ParseBuffer buffer(text, "", ParseBuffer::REPORT_EXCEPTION);
    try {
        const std::string word = buffer.ParseWord();
        if (m_validator)
            m_validator(word);
        {
            MutexLock lock(m_mutex);
            m_value = word;
        }
        OnSet();
    } catch (QuilException& e) {
        e.SetMessage("Tried to set string game var '" + GetName().GetAsString() + "' using input '" + text +
                     "', failed with error: \n" + e.GetMessage());
        e.Show();
    }
}

std::string GameVarString::ToString()
{
    // Get is virtual, so a subclass that overrides it also changes what is written here.
    return "\"" + Get() + "\"";
}
