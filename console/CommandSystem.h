#pragma once
#include "console/InternalCommand.h"
#include "core/SubsystemImplementation.h"

#include <map>
#include <string>

// Runs commands by name. Names compare without regard to ASCII case.
class CommandSystem : public SubsystemImplementation
{
public:
    ~CommandSystem() override;

    void Startup() override;
    void ThreadedLoadAfterStartup() override {}
    void Shutdown() override;
    void Update() override {}

    void RegisterCommand(const std::string& name, const InternalCommand::Handler& handler,
                         const std::string& help, const std::string& usage);
    void UnregisterCommand(const std::string& name);
    void ExecuteCommand(const std::string& name, const std::string& arguments);

private:
    struct CaseBlindLess
    {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    std::map<std::string, InternalCommand*, CaseBlindLess> m_commands;
};
