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
    // A program that never shut the manager down (a test) still destroys
    // static variables after this holder: they must not reach it.
    GameVar::s_isGameVarManagerReady = false;
    AutoRegisteringGameVars::GetAutoRegisteredGameVarsForRegistration();
}
