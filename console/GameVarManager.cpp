#include "console/GameVarManager.h"

#include "console/AutoRegisteringGameVars.h"
#include "console/GameVar.h"
#include "core/Application.h"

#include <algorithm>

void GameVarManager::Startup()
{
    for (GameVar* variable : AutoRegisteringGameVars::GetAutoRegisteredGameVarsForRegistration())
        RegisterGameVar(variable);
    GameVar::s_isGameVarManagerReady = true;
    OverwriteGameVarsFromCommandLine();
}

void GameVarManager::Shutdown()
{
    GameVar::s_isGameVarManagerReady = false;
}

void GameVarManager::RegisterGameVar(GameVar* variable)
{
    if (variable)
        m_gameVars.push_back(variable);
}

void GameVarManager::UnregisterGameVar(GameVar* variable)
{
    auto it = std::find(m_gameVars.begin(), m_gameVars.end(), variable);
    if (it != m_gameVars.end())
        m_gameVars.erase(it);
}

GameVar* GameVarManager::FindGameVar(const BasicCaseInsensitiveString<>& name) const
{
    for (GameVar* variable : m_gameVars)
        if (variable->GetName() == name)
            return variable;
    return nullptr;
}

std::vector<GameVar*> GameVarManager::FindGameVarsByPrefix(const BasicCaseInsensitiveString<>& prefix) const
{
    std::vector<GameVar*> found;
    for (GameVar* variable : m_gameVars)
        if (variable->GetName().compare(0, prefix.size(), prefix) == 0 && variable->GetName().size() >= prefix.size())
            found.push_back(variable);
    return found;
}

void GameVarManager::OverwriteGameVarsFromCommandLine()
{
    const std::vector<std::string>& commandLine = theApplication->GetCommandLine();
    for (size_t i = 0; i + 1 < commandLine.size(); i += 2) {
        GameVar* variable = FindGameVar(commandLine[i]);
        if (!variable)
            continue;
        variable->MarkSetFromCommandLine();
        variable->SetFromString(commandLine[i + 1]);
    }
}
