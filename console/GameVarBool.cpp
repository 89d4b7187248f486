/*
 * Both setters store the value first and call OnSet last, so a change function already sees the
 * new value. ToString writes the word form, which SetFromString reads back.
 */
#include "console/GameVarBool.h"

#include "core/LogSystem.h"

#include <sstream>

GameVarBool::GameVarBool(const BasicCaseInsensitiveString<>& name, bool value, ArchiveFlag archiveFlag,
                         const std::string& description, std::function<void()> onChange)
    : GameVar(name, archiveFlag, description, std::move(onChange)), m_value(value)
{
}

void GameVarBool::Set(bool value)
{
    m_value = value;
    OnSet();
}

void GameVarBool::SetFromString(const std::string& text)
{
    std::istringstream stream(text);
    // Bytes from 0x80 up are never letters here, whatever the locale.
    const char first = text.empty() ? '\0' : text[0];
    // The stream reads either words or numbers, not both: with boolalpha "1" would fail, without
    // it "true" would. " true" starts with a blank, so it is read as a number and refused.
    if ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))
        stream >> std::boolalpha;
    bool value;
    if (stream >> value) {
        m_value = value;
    } else if (text != m_lastRefusedText) {
        m_lastRefusedText = text;
        theLog->Printf(Rgba::RED, "ERROR: Game variable '%s' refused '%s': it takes true, false, 1 or 0.\n",
                       GetName().GetAsString().c_str(), text.c_str());
    }
    OnSet();
}

std::string GameVarBool::ToString()
{
    return m_value ? "true" : "false";
}
