#include "game/flow/TheGame.h"

#include "console/CommandSubsystem.h"

template <>
void SubsystemBase<TheGame>::SetDependencies()
{
    AddStartupRequirement(theCommandSystem);
}

AutoRegisteringSubsystem<TheGame> theGame("TheGame", UPDATE_QUEUE_GAME);
