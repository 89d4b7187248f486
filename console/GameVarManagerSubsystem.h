#pragma once
#include "console/GameVarManager.h"
#include "core/Subsystem.h"

// The holder of the game variable manager ("GameVarManager", position 4; use
// requirement on the file system). At program end it empties the start-up
// queue of variables made after the manager's shutdown.
class GameVarManagerSubsystem : public Subsystem<GameVarManager>
{
public:
    GameVarManagerSubsystem(const std::string& name, UpdateQueuePosition position);
    ~GameVarManagerSubsystem() override;
};

extern GameVarManagerSubsystem theGameVarManager;
