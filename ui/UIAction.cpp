/*
 * Parses an action's trigger and command, lets more commands be chained on, and writes it back as
 * text.
 */
#include "ui/UIAction.h"

#include "files/ParseBuffer.h"

#include <ostream>

UIAction::UIAction(ParseBuffer& buffer)
{
    m_trigger = buffer.ParseWord();
    m_command = buffer.ParseQuotedString(false);
}

UIAction::UIAction(const std::string& trigger, const std::string& command) : m_trigger(trigger), m_command(command)
{
}

void UIAction::AppendToCommand(const std::string& command)
{
    // Appending "b" to "a" gives "a; b".
    m_command += "; " + command;
}

void UIAction::SaveToTextStream(std::ostream& stream, int indentLevel) const
{
    // A negative count would convert to a huge string length, so it becomes zero tabs.
    stream << std::string(indentLevel > 0 ? indentLevel : 0, '\t') << "onaction " << m_trigger << " \"";
    for (char c : m_command) {
        if (c == '"')
            stream << '\\';
        stream << c;
    }
    stream << "\"\n";
}
