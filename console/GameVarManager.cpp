#include "console/GameVarManager.h"

#include "console/AutoRegisteringGameVars.h"
#include "console/CommandSubsystem.h"
#include "console/ConfigFileLoader.h"
#include "console/GameVar.h"
#include "console/GameVarString.h"
#include "console/GameVarStringList.h"
#include "console/QuilCommand.h"
#include "console/SyntaxErrorReport.h"
#include "core/Application.h"
#include "core/LogSystem.h"
#include "files/FileSystem.h"
#include "files/QuilFileText.h"

#include <algorithm>

namespace
{
const char* const ARCHIVE_FILE_NAME = "GameVars.txt";

// A text that the archive would turn into a different value, or into other
// commands, at the next start: inside quotes a double quote ends the text
// early and a final backslash escapes the closing quote.
bool IsUnsafeInQuotes(const std::string& text)
{
    return text.find('"') != std::string::npos || (!text.empty() && text.back() == '\\');
}

// Whether the archive line of the variable runs as exactly one command that
// gives the variable its value back. Lines are read one by one with their
// comments stripped, quoted or not.
bool ReadsBackAsWritten(GameVar& variable, const std::string& valueText)
{
    if (valueText.find_first_of(std::string("\r\n\0", 3)) != std::string::npos ||
        valueText.find("//") != std::string::npos || valueText.find("/*") != std::string::npos)
        return false;
    if (auto* text = dynamic_cast<GameVarString*>(&variable))
        return !IsUnsafeInQuotes(text->Get());
    if (auto* list = dynamic_cast<GameVarStringList*>(&variable)) {
        const std::vector<std::string> items = list->Get();
        return std::none_of(items.begin(), items.end(), IsUnsafeInQuotes);
    }
    return true;
}
}

GameVarManager::GameVarManager() = default;

GameVarManager::~GameVarManager() = default;

void GameVarManager::Startup()
{
    m_gameVarListCommand = std::make_unique<QuilCommand>(
        "GameVarList", [this](const std::string& arguments) { ListGameVars(arguments); },
        InternalCommand::Completion(), "Lists all game variables", "");
    for (GameVar* variable : AutoRegisteringGameVars::GetAutoRegisteredGameVarsForRegistration())
        RegisterGameVar(variable);
    GameVar::s_isGameVarManagerReady = true;
    // Ready already for the command-line pass below.
    m_ready = true;
    if (theApplication)
        m_commandLine = theApplication->GetCommandLine();
    OverwriteGameVarsFromCommandLine();
}

void GameVarManager::PrepareForShutdown()
{
    if (!m_saveOnShutdown)
        return;
    // A shutdown right at the start (the "Quit" option) can come before the
    // loading thread has read the archive back; saving then would replace
    // the player's values with the defaults, so the loader reads it first.
    if (theConfigFileLoader.IsReady()) {
        theConfigFileLoader->RunStartupFiles();
        if (!theConfigFileLoader->PrepareArchiveForWriting())
            return;
    }
    SaveVariablesToFile(QuilPath("UserDataPath", ARCHIVE_FILE_NAME));
}

void GameVarManager::Shutdown()
{
    m_gameVarListCommand.reset();
    GameVar::s_isGameVarManagerReady = false;
}

void GameVarManager::RegisterGameVar(GameVar* variable)
{
    if (!variable)
        return;
    {
        MutexLock lock(m_mutex);
        m_gameVars.push_back(variable);
    }
    const std::string name = variable->GetName().GetAsString();
    if (theCommandSystem.IsReady() && theCommandSystem->IsAliasRegistered(name)) {
        theCommandSystem->UnregisterAlias(name);
        theLog->Printf(Rgba::RED,
                       "ERROR: '%s' is no longer an alias because a GameVar has been registered with the same name.",
                       name.c_str());
    }
}

void GameVarManager::UnregisterGameVar(GameVar* variable)
{
    MutexLock lock(m_mutex);
    const auto found = std::find(m_gameVars.begin(), m_gameVars.end(), variable);
    if (found != m_gameVars.end())
        m_gameVars.erase(found);
}

GameVar* GameVarManager::FindGameVar(const BasicCaseInsensitiveString<>& name)
{
    MutexLock lock(m_mutex);
    for (GameVar* variable : m_gameVars)
        if (variable->GetName() == name)
            return variable;
    return nullptr;
}

std::vector<GameVar*> GameVarManager::FindGameVarsByPrefix(const BasicCaseInsensitiveString<>& prefix)
{
    MutexLock lock(m_mutex);
    std::vector<GameVar*> found;
    for (GameVar* variable : m_gameVars) {
        const BasicCaseInsensitiveString<>& name = variable->GetName();
        if (name.size() >= prefix.size() && name.compare(0, prefix.size(), prefix) == 0)
            found.push_back(variable);
    }
    return found;
}

void GameVarManager::OverwriteGameVarsFromCommandLine()
{
    for (std::size_t i = 0; i + 1 < m_commandLine.size(); i += 2) {
        GameVar* variable = FindGameVar(m_commandLine[i]);
        if (!variable)
            continue;
        variable->MarkSetFromCommandLine();
        // The variable has logged a value it could not read; one bad option
        // must not end the start-up (the second pass runs on the loading
        // thread, where nothing would catch it).
        try {
            variable->SetFromString(m_commandLine[i + 1]);
        } catch (const QuilException&) {
        }
    }
}

void GameVarManager::ListGameVars(const std::string& arguments)
{
    const auto words = ReadArgumentWords(arguments, 1);
    if (!words)
        return;
    const std::vector<GameVar*> listed = FindGameVarsByPrefix(words->front());
    if (!listed.empty()) {
        for (GameVar* variable : listed)
            theLog->Printf("%s", variable->GetReport().c_str());
        theLog->Printf("%s", std::string(80, '=').c_str());
    }
    theLog->Printf("Total Game Variables: %d", static_cast<int>(listed.size()));
}

void GameVarManager::SaveVariablesToFile(const QuilPath& path)
{
    const QuilPath target("UserDataPath", path.GetPath());
    if (!theFileSystem.IsReady()) {
        theLog->Printf(Rgba::RED, "ERROR: The game variables were not saved to '%s': the file system is not running.\n",
                       target.GetTextForm().c_str());
        return;
    }
    QuilFileText file(target, std::ios::out);
    if (!file.IsOpen()) {
        theLog->Printf(Rgba::RED, "ERROR: Could not open '%s' for writing; the game variables were not saved.\n",
                       target.GetTextForm().c_str());
        return;
    }

    std::vector<std::string> refused;
    for (GameVar* variable : FindGameVarsByPrefix("")) {
        if (!variable->IsArchived())
            continue;
        const std::string valueText = variable->ToString();
        if (!ReadsBackAsWritten(*variable, valueText)) {
            refused.push_back(variable->GetName().GetAsString());
            continue;
        }
        file << variable->GetName() << " " << valueText << QuilFile::endl;
    }
    const bool written = static_cast<bool>(file.GetStream().flush());
    file.Close();
    if (!written)
        theLog->Printf(Rgba::RED, "ERROR: Writing '%s' failed; the game variables may not have been saved.\n",
                       target.GetTextForm().c_str());

    for (const std::string& name : refused)
        theLog->Printf(Rgba::RED,
                       "ERROR: Game variable '%s' was not saved to '%s': its value holds a double quote, a line "
                       "break, a comment mark or a final backslash, and would not read back as it is.\n",
                       name.c_str(), target.GetTextForm().c_str());
}
