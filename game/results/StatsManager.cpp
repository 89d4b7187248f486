#include "game/results/StatsManager.h"

#include "ui/GameUI.h"

template <>
void SubsystemBase<StatsManager>::SetDependencies()
{
    AddStartupRequirement(theGameUI);
}

Subsystem<StatsManager> theStats("Stats system", UPDATE_QUEUE_SERVICES);

void StatsManager::ThreadedLoadAfterStartup()
{
    LoadProfileData();
}
