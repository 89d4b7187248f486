/*
 * A command's callbacks and texts are all optional, so the methods that use them test for an empty
 * one first. Calling an empty std::function would throw std::bad_function_call.
 */
#include "console/InternalCommand.h"

#include "core/LogSystem.h"

// Until Register supplies a handler, Execute does nothing for a command made this way.
InternalCommand::InternalCommand(const std::string& name)
    : m_name(name)
{
}

InternalCommand::InternalCommand(const std::string& name, Handler handler, Completion tabCompletion,
                                 const std::string& help, const std::string& usage)
    : m_name(name), m_help(help), m_usage(usage), m_handler(std::move(handler)),
      m_tabCompletion(std::move(tabCompletion))
{
}

void InternalCommand::Register(Handler handler, const std::string& help, const std::string& usage)
{
    m_handler = std::move(handler);
    m_help = help;
    m_usage = usage;
}

void InternalCommand::Execute(const std::string& arguments) const
{
    if (m_handler)
        m_handler(arguments);
}

void InternalCommand::PrintHelp() const
{
    if (!m_help.empty())
        theLog->Printf(Rgba::WHITE, "  %s  -  %s\n", m_name.c_str(), m_help.c_str());
}

// The two texts are tested separately, so a command without help still shows its usage line.
void InternalCommand::PrintHelpWithUsage() const
{
    PrintHelp();
    if (!m_usage.empty())
        theLog->Printf(Rgba::WHITE, "      %s\n", m_usage.c_str());
}

std::vector<std::string> InternalCommand::HandleCustomTabCompletion(const std::string& text) const
{
    if (!m_tabCompletion)
        return {};
    return m_tabCompletion(text);
}
