#include "console/GameVarManagerSubsystem.h"

#include "console/AutoRegisteringGameVars.h"
#include "files/FileSystem.h"

template <>
void SubsystemBase<GameVarManager>::SetDependencies()
{
    AddUseRequirement(theFileSystem);
}

GameVarManagerSubsystem theGameVarManager("GameVarManager", UPDATE_QUEUE_SERVICES);

GameVarManagerSubsystem::GameVarManagerSubsystem(const std::string& name, UpdateQueuePosition position)
    : Subsystem<GameVarManager>(name, position)
{
}

GameVarManagerSubsystem::~GameVarManagerSubsystem()
{
    AutoRegisteringGameVars::GetAutoRegisteredGameVarsForRegistration();
}
