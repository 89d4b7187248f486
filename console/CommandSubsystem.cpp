#include "console/CommandSubsystem.h"

#include "console/AutoRegisteredQuilCommands.h"
#include "console/GameVarManagerSubsystem.h"
#include "console/QuilCommand.h"
#include "files/FileSystem.h"

template <>
void SubsystemBase<CommandSystem>::SetDependencies()
{
    AddStartupRequirement(theGameVarManager);
    AddUseRequirement(theFileSystem);
}

CommandSubsystem theCommandSystem("CommandSystem", UPDATE_QUEUE_SERVICES);

CommandSubsystem::CommandSubsystem(const std::string& name, UpdateQueuePosition position)
    : Subsystem<CommandSystem>(name, position)
{
}

CommandSubsystem::~CommandSubsystem()
{
    // A program that never shut the command system down (a test) still
    // destroys static commands after this holder: they must not reach it.
    QuilCommand::s_isCommandSystemReady = false;
    for (InternalCommand* command : AutoRegisteredQuilCommands::RegistrationDoneGetAutoRegisteredCommands())
        delete command;
}
