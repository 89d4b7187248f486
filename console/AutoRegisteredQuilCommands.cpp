#include "console/AutoRegisteredQuilCommands.h"

#include "console/InternalCommand.h"

#include <algorithm>

std::vector<InternalCommand*>* AutoRegisteredQuilCommands::s_commands = nullptr;
bool AutoRegisteredQuilCommands::s_isRegistrationDone = false;

void AutoRegisteredQuilCommands::Register(InternalCommand* command)
{
    if (!s_commands)
        s_commands = new std::vector<InternalCommand*>;
    s_commands->push_back(command);
}

void AutoRegisteredQuilCommands::Unregister(const InternalCommand* command)
{
    if (!s_commands)
        return;
    auto it = std::find(s_commands->begin(), s_commands->end(), command);
    if (it != s_commands->end()) {
        delete *it;
        s_commands->erase(it);
    }
}

std::vector<InternalCommand*> AutoRegisteredQuilCommands::RegistrationDoneGetAutoRegisteredCommands()
{
    s_isRegistrationDone = true;
    if (!s_commands)
        return {};
    std::vector<InternalCommand*> commands = *s_commands;
    delete s_commands;
    s_commands = nullptr;
    return commands;
}
