#include "console/GameVar.h"

#include "console/AutoRegisteringGameVars.h"
#include "console/ConfigFileLoader.h"
#include "console/GameVarManagerSubsystem.h"

std::atomic<bool> GameVar::s_isGameVarManagerReady = false;

void GameVar::ValidationException::Show() const
{
    LogToConsole();
}

GameVar::GameVar(const BasicCaseInsensitiveString<>& name, ArchiveFlag archiveFlag, const std::string& description,
                 std::function<void()> onChange)
    : m_name(name), m_description(description), m_onChange(std::move(onChange)), m_isArchived(archiveFlag != 0)
{
    if (s_isGameVarManagerReady)
        theGameVarManager->RegisterGameVar(this);
    else
        AutoRegisteringGameVars::RegisterGameVar(this);
}

GameVar::~GameVar()
{
    if (s_isGameVarManagerReady)
        theGameVarManager->UnregisterGameVar(this);
    else
        // A variable that dies while still queued (a local of a test, a
        // static destroyed after the manager shut down) must not stay behind
        // in the queue as a dangling pointer.
        AutoRegisteringGameVars::UnregisterGameVar(this);
}

std::string GameVar::GetReport()
{
    return m_name.GetAsString() + " " + ToString() + " " + m_description;
}

void GameVar::OnSet()
{
    if (m_onChange && theConfigFileLoader.IsReady())
        m_onChange();
}
