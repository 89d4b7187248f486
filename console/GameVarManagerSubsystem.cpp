#include "console/GameVarManagerSubsystem.h"

GameVarManagerSubsystem theGameVarManager("GameVarManager", UPDATE_QUEUE_SERVICES);

GameVarManagerSubsystem::GameVarManagerSubsystem(const std::string& name, UpdateQueuePosition position)
    : Subsystem<GameVarManager>(name, position)
{
}
