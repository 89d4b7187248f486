#pragma once
#include "console/GameVarManager.h"
#include "core/Subsystem.h"

class GameVarManagerSubsystem : public Subsystem<GameVarManager>
{
public:
    GameVarManagerSubsystem(const std::string& name, UpdateQueuePosition position);
    ~GameVarManagerSubsystem() override;
};

extern GameVarManagerSubsystem theGameVarManager;
