#include "console/CommandSystem.h"

#include "console/AutoRegisteredQuilCommands.h"
#include "console/GameVar.h"
#include "console/GameVarManagerSubsystem.h"
#include "console/QuilCommand.h"
#include "core/LogSystem.h"

#include <cctype>

bool CommandSystem::CaseBlindLess::operator()(const std::string& a, const std::string& b) const
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int ca = std::toupper(static_cast<unsigned char>(a[i]));
        const int cb = std::toupper(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb;
    }
    return a.size() < b.size();
}

CommandSystem::~CommandSystem()
{
    for (auto& entry : m_commands)
        delete entry.second;
}

void CommandSystem::Startup()
{
    for (InternalCommand* command : AutoRegisteredQuilCommands::RegistrationDoneGetAutoRegisteredCommands()) {
        auto it = m_commands.find(command->m_name);
        if (it != m_commands.end())
            delete it->second;
        m_commands[command->m_name] = command;
    }
    QuilCommand::s_isCommandSystemReady = true;
}

void CommandSystem::Shutdown()
{
    QuilCommand::s_isCommandSystemReady = false;
}

void CommandSystem::RegisterCommand(const std::string& name, const InternalCommand::Handler& handler,
                                    const std::string& help, const std::string& usage)
{
    InternalCommand*& command = m_commands[name];
    if (!command)
        command = new InternalCommand{name, handler, {}, help, usage};
    command->m_handler = handler;
    command->m_help = help;
    command->m_usage = usage;
}

void CommandSystem::UnregisterCommand(const std::string& name)
{
    auto it = m_commands.find(name);
    if (it == m_commands.end())
        return;
    delete it->second;
    m_commands.erase(it);
}

void CommandSystem::ExecuteCommand(const std::string& name, const std::string& arguments)
{
    if (name.empty())
        return;
    auto it = m_commands.find(name);
    if (it != m_commands.end()) {
        if (it->second->m_handler)
            it->second->m_handler(arguments);
        return;
    }
    if (GameVar* variable = theGameVarManager.IsReady() ? theGameVarManager->FindGameVar(name) : nullptr) {
        if (!arguments.empty())
            variable->SetFromString(arguments);
        theLog->Printf("%s", variable->GetReport().c_str());
        return;
    }
    theLog->Printf(Rgba::RED, "ERROR: Unknown command \"%s\"; type HELP for a list of commands.\n", name.c_str());
}
