#pragma once
#include "console/CommandSystem.h"
#include "core/Subsystem.h"

// The holder of the command system ("CommandSystem", position 4; startup
// requirement on the game variable manager, use requirement on the file
// system). At program end it deletes the commands still queued, which
// matters only when the command system never started.
class CommandSubsystem : public Subsystem<CommandSystem>
{
public:
    CommandSubsystem(const std::string& name, UpdateQueuePosition position);
    ~CommandSubsystem() override;
};

extern CommandSubsystem theCommandSystem;
