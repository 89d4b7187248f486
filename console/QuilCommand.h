#pragma once
#include "console/InternalCommand.h"

#include <string>

// A console command held by an object for the object's lifetime. Made before
// the command system is ready, it waits in the static registry.
class QuilCommand
{
public:
    QuilCommand(const std::string& name, InternalCommand::Handler handler,
                InternalCommand::Completion completion, const std::string& help, const std::string& usage);
    ~QuilCommand();
    QuilCommand(const QuilCommand&) = delete;
    QuilCommand& operator=(const QuilCommand&) = delete;

    static bool s_isCommandSystemReady;

private:
    std::string m_name;
    InternalCommand* m_queued = nullptr;
};
