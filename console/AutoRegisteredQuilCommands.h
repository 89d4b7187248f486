#pragma once
#include "console/InternalCommand.h"

#include <string>
#include <vector>

// The queue of commands declared before the command system has started:
// static objects, subsystem constructors and the start-up of subsystems that
// start before it. The command system drains it once at its start-up; from
// then on the queue is closed, and queueing is a programming error. The
// statics are plain zero-initialised data, ready before any static
// initialiser runs; no lock, since queueing happens only on the main thread
// before any worker thread exists.
class AutoRegisteredQuilCommands
{
public:
    // The new queued command, or null when a command of that name (compared
    // without regard to case) is already queued.
    static InternalCommand* RegisterInternalCommand(const std::string& name, InternalCommand::Handler handler,
                                                    InternalCommand::Completion tabCompletion,
                                                    const std::string& help, const std::string& usage);
    // Closes the queue and hands its commands, in declaration order, to the
    // caller, who owns them from then on.
    static std::vector<InternalCommand*> RegistrationDoneGetAutoRegisteredCommands();
    static bool IsRegistrationComplete() { return s_isRegistrationComplete; }
    // Takes a command that is still queued out of the queue and deletes it.
    static void DestroyQueuedCommand(InternalCommand* command);

private:
    static std::vector<InternalCommand*>* s_autoRegisteredCommands;
    static bool s_isRegistrationComplete;
};
