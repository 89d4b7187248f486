#include "console/BindSystem.h"

#include "console/CommandSubsystem.h"
#include "console/ConfigFileLoader.h"

template <>
void SubsystemBase<BindSystem>::SetDependencies()
{
    AddStartupRequirement(theCommandSystem);
    AddOptionalStartupRequirement(theConfigFileLoader);
}

Subsystem<BindSystem> theBindSystem("Bind System", UPDATE_QUEUE_SERVICES);
