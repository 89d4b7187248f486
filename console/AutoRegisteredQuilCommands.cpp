/*
 * Collects commands in a vector that is allocated on first use, and keeps a flag for whether the
 * queue is still open. Handing the commands over sets the flag, moves the vector out and frees it.
 * A null vector therefore means either that nothing has been queued yet or that the queue was
 * drained, and only the flag tells these apart.
 */
#include "console/AutoRegisteredQuilCommands.h"

#include "core/AssertionFailure.h"
#include "core/BasicCaseInsensitiveString.h"

#include <algorithm>

std::vector<InternalCommand*>* AutoRegisteredQuilCommands::s_autoRegisteredCommands = nullptr;
bool AutoRegisteredQuilCommands::s_isRegistrationComplete = false;

InternalCommand* AutoRegisteredQuilCommands::RegisterInternalCommand(const std::string& name,
                                                                     InternalCommand::Handler handler,
                                                                     InternalCommand::Completion tabCompletion,
                                                                     const std::string& help,
                                                                     const std::string& usage)
{
    QUIL_ASSERT(!s_isRegistrationComplete, "AutoRegisteredQuilCommands",
                "Trying to register a global command '%s' after registration is over.", name.c_str());
    if (!s_autoRegisteredCommands)
        s_autoRegisteredCommands = new std::vector<InternalCommand*>;

    // Names differing only in case clash: with "Bind" queued, "bind" gets null and the first
    // command stays.
    const BasicCaseInsensitiveString<> key(name);
    for (const InternalCommand* queued : *s_autoRegisteredCommands)
        if (BasicCaseInsensitiveString<>(queued->GetName()) == key)
            return nullptr;

    auto* command = new InternalCommand(name, std::move(handler), std::move(tabCompletion), help, usage);
    s_autoRegisteredCommands->push_back(command);
    return command;
}

std::vector<InternalCommand*> AutoRegisteredQuilCommands::RegistrationDoneGetAutoRegisteredCommands()
{
    // Set even when nothing was queued, so that a later registration still meets the assertion.
    s_isRegistrationComplete = true;
    if (!s_autoRegisteredCommands)
        return {};
    std::vector<InternalCommand*> commands = std::move(*s_autoRegisteredCommands);
    delete s_autoRegisteredCommands;
    s_autoRegisteredCommands = nullptr;
    return commands;
}

void AutoRegisteredQuilCommands::DestroyQueuedCommand(InternalCommand* command)
{
    // After the hand-over the vector is null, so a command that now belongs to the caller is not
    // deleted here.
    if (!s_autoRegisteredCommands)
        return;
    // The search compares addresses only; the command is not dereferenced unless it is found.
    const auto found = std::find(s_autoRegisteredCommands->begin(), s_autoRegisteredCommands->end(), command);
    if (found == s_autoRegisteredCommands->end())
        return;
    s_autoRegisteredCommands->erase(found);
    delete command;
}
