#pragma once
#include "console/InternalCommand.h"

#include <atomic>
#include <string>

// The handle through which code declares a console command for its own
// lifetime, as a static object or a member of a subsystem. Declared before
// the command system has started, the command waits in the queue of
// AutoRegisteredQuilCommands; afterwards it is registered at once. A name
// that is already taken leaves the handle empty, and the first declaration
// keeps the name. The command system owns the command; the handle removes
// it again when it is destroyed while the command system runs.
class QuilCommand
{
public:
    QuilCommand(const std::string& name, InternalCommand::Handler handler, InternalCommand::Completion tabCompletion,
                const std::string& help, const std::string& usage);
    ~QuilCommand();
    QuilCommand(const QuilCommand&) = delete;
    QuilCommand& operator=(const QuilCommand&) = delete;

    // Null when the name was already taken.
    const InternalCommand* GetCommand() const { return m_command; }

    // Set while the command system runs (from its Startup to its Shutdown).
    static std::atomic<bool> s_isCommandSystemReady;

private:
    InternalCommand* m_command;
};
