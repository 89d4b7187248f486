#pragma once
// The command system: the engine's command language. It keeps the registry
// of console commands and the table of aliases, and runs command strings:
// commands separated by ";" outside double quotes, each a name and the rest
// of its piece as one argument text. A name is tried as an alias, then as a
// command, then as a game variable. Every name compares without regard to
// ASCII case and keeps its declared spelling for display.
//
// Threads: command strings run on the main thread and, during start-up, on
// the loading thread (the command files); a level's scene registers commands
// from its own loading thread. One recursive mutex guards the registry and
// the alias table; it is never held while a handler runs or while anything
// is logged, so handlers may register commands and run command strings.
//
// Damaged input is reported, never fatal: a quote left open ends that
// command string with a red syntax report, and command strings nested
// deeper than MAX_NESTING (an alias or command file that runs itself), or
// a run that starts more commands than CommandBudget allows (aliases that
// run others twice over), stop with a red line.
#include "console/InternalCommand.h"
#include "console/QuilCommand.h"
#include "core/BasicCaseInsensitiveString.h"
#include "core/Mutex.h"
#include "core/SubsystemImplementation.h"

#include <map>
#include <string>
#include <vector>

class GameVar;
class QuilPath;

class CommandSystem : public SubsystemImplementation
{
public:
    static constexpr int MAX_NESTING = 32;

    CommandSystem();
    ~CommandSystem() override;

    void Startup() override;
    void ThreadedLoadAfterStartup() override {}
    void PrepareForShutdown() override {}
    void Shutdown() override;
    void Update() override {}

    // Registration.
    void RegisterCommand(const std::string& name, const InternalCommand::Handler& handler, const std::string& help,
                         const std::string& usage);
    InternalCommand* FindOrCreateInternalCommand(const std::string& name);
    InternalCommand* FindInternalCommand(const std::string& name);
    // Null, with nothing logged, when the name is registered.
    InternalCommand* CreateInternalCommand(const std::string& name, InternalCommand::Handler handler,
                                           InternalCommand::Completion tabCompletion, const std::string& help,
                                           const std::string& usage);
    // False when the pointer is null or the name taken; the command then
    // stays the caller's. Otherwise the registry owns it.
    bool RegisterInternalCommand(InternalCommand* command);
    // Erases, deletes and nulls a registered command.
    void DestroyInternalCommand(InternalCommand*& command);

    // Aliases.
    void RegisterAlias(const std::string& name, const std::string& commandString);
    void UnregisterAlias(const std::string& name);
    bool IsAliasRegistered(const std::string& name);

    // Execution. The command system catches nothing a command raises: the
    // caller that ran the string deals with it.
    void ExecuteCommandString(const std::string& commandString);
    // A UI action's command string (CommandBudget::NameAction): fileLine
    // names its place in a file ("line 3 of 'file'"), or is empty.
    void ExecuteActionString(const std::string& commandString, const std::string& fileLine);
    void ExecuteCommandSubstring(const std::string& piece);
    void ExecuteCommand(const std::string& name, const std::string& arguments);
    void ExecuteGameVarCommand(GameVar* variable, const std::string& arguments);
    // How much of a command file that exists was read and run.
    enum FileRun
    {
        FILE_RUN_IN_FULL = 0,
        // Part of it was left out (see ParseFile::WasReadInFull; also an
        // include or a line that is not well formed): whoever writes it back
        // keeps the old one first.
        FILE_RUN_IN_PART = 1,
        // It could not be read at all (reported).
        FILE_NOT_READ = 2,
    };
    // Runs every non-blank line of the file as a command string; a file that
    // does not exist runs nothing and counts as run in full.
    FileRun ExecCommandsFromFile(const QuilPath& path);

    // Tab completion.
    void SetCustomTabCompletionHandler(const std::string& name, const InternalCommand::Completion& handler);
    std::vector<std::string> HandleCustomTabCompletion(const std::string& commandName, const std::string& text);
    std::vector<std::string> BuildMatchingCommandList(const std::string& prefix);

    // Built-in commands.
    void Command_Help(const std::string& arguments);
    // Ends the program, unless it runs from a file of the player's.
    void Command_Crash(const std::string& arguments);
    [[noreturn]] void Command_ThrowStd(const std::string& arguments);
    [[noreturn]] void Command_ThrowQuil(const std::string& arguments);
    void Command_Alias(const std::string& arguments);
    void Command_Conditional(const std::string& arguments);

private:
    using Registry = std::map<BasicCaseInsensitiveString<>, InternalCommand*>;

    // Runs a command string; location names the file and line it came from,
    // for the error reports, or is empty; a line of the file that is the
    // run (CommandBudget) is the run's own, not work it started. False
    // after a syntax error.
    bool RunCommandString(const std::string& commandString, const std::string& location, bool isTheRunsOwn);
    // With the mutex held; tells whether an alias of the name was removed.
    InternalCommand* FindOrCreateInternalCommandLocked(const std::string& name, bool& wasAlias);
    void DeleteAllCommands();

    // Declared first, destroyed last.
    Mutex m_mutex;
    QuilCommand m_helpCommand;
    QuilCommand m_crashCommand;
    QuilCommand m_throwStdCommand;
    QuilCommand m_throwQuilCommand;
    QuilCommand m_aliasCommand;
    QuilCommand m_conditionalCommand;
    Registry m_registry;
    std::map<BasicCaseInsensitiveString<>, std::string> m_aliases;
};
