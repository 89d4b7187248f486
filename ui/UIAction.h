#pragma once
#include <iosfwd>
#include <string>

class ParseBuffer;

// One trigger word of a screen or widget and the command line it runs.
class UIAction
{
public:
    // Reads a trigger word and a quoted command; the "onaction" before them
    // belongs to the owner's block.
    explicit UIAction(ParseBuffer& buffer);
    UIAction(const std::string& trigger, const std::string& command);

    const std::string& GetTrigger() const { return m_trigger; }
    const std::string& GetCommand() const { return m_command; }
    void AppendToCommand(const std::string& command);

    // One "onaction" line in the form the reader takes back: quotes inside
    // the command are written as \".
    void SaveToTextStream(std::ostream& stream, int indentLevel) const;

private:
    std::string m_trigger;
    std::string m_command;
};
