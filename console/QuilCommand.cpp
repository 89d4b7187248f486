#include "console/QuilCommand.h"

#include "console/AutoRegisteredQuilCommands.h"
#include "console/CommandSubsystem.h"
#include "console/CommandSystem.h"
#include "core/AssertionFailure.h"

bool QuilCommand::s_isCommandSystemReady = false;

QuilCommand::QuilCommand(const std::string& name, InternalCommand::Handler handler,
                         InternalCommand::Completion completion, const std::string& help, const std::string& usage)
    : m_name(name)
{
    if (s_isCommandSystemReady) {
        theCommandSystem->RegisterCommand(name, handler, help, usage);
        return;
    }
    QUIL_ASSERT(!AutoRegisteredQuilCommands::IsRegistrationDone(), "QuilCommand",
                "Trying to register a global command '%s' after registration is over.", name.c_str());
    m_queued = new InternalCommand{name, std::move(handler), std::move(completion), help, usage};
    AutoRegisteredQuilCommands::Register(m_queued);
}

QuilCommand::~QuilCommand()
{
    if (s_isCommandSystemReady)
        theCommandSystem->UnregisterCommand(m_name);
    else if (m_queued && !AutoRegisteredQuilCommands::IsRegistrationDone())
        AutoRegisteredQuilCommands::Unregister(m_queued);
}
