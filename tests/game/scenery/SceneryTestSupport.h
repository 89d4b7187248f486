#pragma once
// What the scenery tests share: the game variables' register (so that tests
// can set variables by name), the command system and the time system (whose
// application clock animations run on), started once for the whole program;
// a guard that puts a variable back as it was.
#include "console/GameVar.h"
#include "console/GameVarManager.h"
#include "console/CommandSubsystem.h"
#include "console/GameVarManagerSubsystem.h"
#include "core/TimeSystem.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace SceneryTestSupport
{
class GameVarEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        for (SubsystemBaseParent* holder : Holders()) {
            holder->Create();
            holder->Startup();
        }
    }
    void TearDown() override
    {
        std::vector<SubsystemBaseParent*> holders = Holders();
        for (auto it = holders.rbegin(); it != holders.rend(); ++it) {
            (*it)->Shutdown();
            (*it)->DoDestroy();
        }
    }

private:
    static std::vector<SubsystemBaseParent*> Holders()
    {
        return {&theGameVarManager, &theCommandSystem, &theTimeSystem};
    }
};

inline GameVar& FindGameVar(const std::string& name)
{
    GameVar* variable = theGameVarManager->FindGameVar(name.c_str());
    if (!variable)
        throw std::runtime_error("no game variable " + name);
    return *variable;
}

// Sets a variable from text for the guard's life.
class ScopedGameVar
{
public:
    ScopedGameVar(const std::string& name, const std::string& value)
        : m_variable(FindGameVar(name)), m_old(m_variable.ToString())
    {
        m_variable.SetFromString(value);
    }
    ~ScopedGameVar() { m_variable.SetFromString(m_old); }
    ScopedGameVar(const ScopedGameVar&) = delete;
    ScopedGameVar& operator=(const ScopedGameVar&) = delete;

private:
    GameVar& m_variable;
    std::string m_old;
};
}
