#pragma once
#include "console/GameVarManager.h"
#include "core/Subsystem.h"

// The holder of the game variable manager ("GameVarManager", position 4; use
// requirement on the file system). At program end it sends the variables
// still alive back to the start-up queue and empties it.
class GameVarManagerSubsystem : public Subsystem<GameVarManager>
{
public:
    GameVarManagerSubsystem(const std::string& name, UpdateQueuePosition position);
    ~GameVarManagerSubsystem() override;
};

extern GameVarManagerSubsystem theGameVarManager;
