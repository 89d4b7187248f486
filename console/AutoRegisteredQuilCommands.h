#pragma once
#include <vector>

struct InternalCommand;

// Commands declared before the command system is ready wait here; the
// command system takes them over when it starts.
class AutoRegisteredQuilCommands
{
public:
    static void Register(InternalCommand* command);
    static void Unregister(const InternalCommand* command);
    static std::vector<InternalCommand*> RegistrationDoneGetAutoRegisteredCommands();
    static bool IsRegistrationDone() { return s_isRegistrationDone; }

private:
    static std::vector<InternalCommand*>* s_commands;
    static bool s_isRegistrationDone;
};
