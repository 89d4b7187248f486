#include "game/powerups/Powerups.h"

#include "game/flow/TheGame.h"

template <>
void SubsystemBase<Powerups>::SetDependencies()
{
    AddStartupRequirement(theGame);
}

Subsystem<Powerups> thePowerups("Powerups", UPDATE_QUEUE_SERVICES);

void Powerups::ThreadedLoadAfterStartup()
{
    LoadProfileData();
}
