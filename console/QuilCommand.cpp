/*
 * One flag chooses between the start-up queue and the running command system, both at construction
 * and at destruction. It is read afresh each time, so a command that was queued is removed through
 * the command system if that has started since.
 */
#include "console/QuilCommand.h"

#include "console/AutoRegisteredQuilCommands.h"
#include "console/CommandSubsystem.h"

std::atomic<bool> QuilCommand::s_isCommandSystemReady = false;

// Just one branch is evaluated, so the handler and the completion are moved from once.
QuilCommand::QuilCommand(const std::string& name, InternalCommand::Handler handler,
                         InternalCommand::Completion tabCompletion, const std::string& help, const std::string& usage)
    : m_command(s_isCommandSystemReady
                    ? theCommandSystem->CreateInternalCommand(name, std::move(handler), std::move(tabCompletion),
                                                              help, usage)
                    : AutoRegisteredQuilCommands::RegisterInternalCommand(name, std::move(handler),
                                                                          std::move(tabCompletion), help, usage))
{
}

QuilCommand::~QuilCommand()
{
    if (s_isCommandSystemReady)
        theCommandSystem->DestroyInternalCommand(m_command);
    else if (m_command && !AutoRegisteredQuilCommands::IsRegistrationComplete())
        // Destroyed before the command system started: a queued command whose
        // handler refers to a dead object must not be registered later.
        AutoRegisteredQuilCommands::DestroyQueuedCommand(m_command);
}
