#pragma once
#include "console/CommandSystem.h"
#include "core/Subsystem.h"

class CommandSubsystem : public Subsystem<CommandSystem>
{
public:
    CommandSubsystem(const std::string& name, UpdateQueuePosition position);
    ~CommandSubsystem() override;
};

extern CommandSubsystem theCommandSystem;
