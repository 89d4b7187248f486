#include "console/CommandSubsystem.h"

#include "console/AutoRegisteredQuilCommands.h"
#include "console/GameVarManagerSubsystem.h"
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
    for (InternalCommand* command : AutoRegisteredQuilCommands::RegistrationDoneGetAutoRegisteredCommands())
        delete command;
}
