#include "console/ConfigFileLoader.h"

#include "console/CommandSubsystem.h"
#include "console/GameVarManagerSubsystem.h"

template <>
void SubsystemBase<ConfigFileLoader>::SetDependencies()
{
    AddStartupRequirement(theGameVarManager);
    AddStartupRequirement(theCommandSystem);
}

Subsystem<ConfigFileLoader> theConfigFileLoader("GameVar/Command .cfg file loader", UPDATE_QUEUE_SERVICES);
