/*
 * Turns text into command calls and keeps the tables in which those calls look names up. A command
 * string is split into pieces at semicolons and a piece into a name and its arguments; an alias
 * found under the name goes back in as a new command string, as does the branch that Conditional
 * picks. Thread-local state follows this recursion: the nesting depth with its stop mark, the
 * run's budget, and the player's file line being run. The tables are read and changed under the
 * mutex, which is released before handlers run or messages are logged. Startup fills the registry
 * before it marks the system ready.
 */
#include "console/CommandSystem.h"

#include "console/AutoRegisteredQuilCommands.h"
#include "console/CommandBudget.h"
#include "console/GameVar.h"
#include "console/GameVarBool.h"
#include "console/GameVarManagerSubsystem.h"
#include "console/SyntaxErrorReport.h"
#include "core/AssertionFailure.h"
#include "core/DataFileMemory.h"
#include "core/LogSystem.h"
#include "files/FileSystem.h"
#include "files/ParseBuffer.h"
#include "files/ParseFile.h"
#include "files/SyntaxErrorException.h"

#include <new>
#include <optional>
#include <stdexcept>

namespace
{
const char* const UNKNOWN_COMMAND = "ERROR: Unknown command \"%s\"; type HELP for a list of commands.\n";
const char* const PIECE_STOP_CHARS = "\";";

// How deeply command strings are nested on this thread, and whether the
// innermost one hit the limit: then every enclosing string and command file
// stops too, or an alias such as "a;a" would still run 2^32 pieces.
thread_local int t_nesting = 0;
thread_local bool t_isStopped = false;

// The line of a file of the player's (in the save folder) that this thread
// is running, or null. Such a file is run at every start, so a command in it
// that ends the program would end every start: it is refused there, and the
// file counts as not read in full, so its old bytes are kept.
thread_local const std::string* t_playerFileLine = nullptr;
thread_local bool t_isPlayerLineRefused = false;

// Marks the line for as long as the object lives and puts the outer mark back at its end, also
// when a command throws. The text is not copied, so it must outlive the object.
class PlayerFileLine
{
public:
    explicit PlayerFileLine(const std::string* location) : m_outer(t_playerFileLine)
    {
        // Null leaves an outer mark in place: a game file that a player's file runs still counts
        // as run from the player's line, so Crash is refused there too.
        if (location)
            t_playerFileLine = location;
        t_isPlayerLineRefused = false;
    }
    ~PlayerFileLine() { t_playerFileLine = m_outer; }
    PlayerFileLine(const PlayerFileLine&) = delete;
    PlayerFileLine& operator=(const PlayerFileLine&) = delete;

    bool IsRefused() const { return t_isPlayerLineRefused; }

private:
    const std::string* m_outer;
};

// Counts one open command string. The stop mark is cleared only when the outermost string closes,
// so those in between see it and end their loops; a command file run from outside then goes on
// with its next line.
class NestingLevel
{
public:
    NestingLevel() { ++t_nesting; }
    ~NestingLevel()
    {
        if (--t_nesting == 0)
            t_isStopped = false;
    }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
};

GameVar* FindGameVar(const std::string& name)
{
    return theGameVarManager.DoesExist() ? theGameVarManager->FindGameVar(name) : nullptr;
}

// An empty prefix fits every name, so completing empty text lists all commands.
bool StartsWith(const BasicCaseInsensitiveString<>& name, const BasicCaseInsensitiveString<>& prefix)
{
    return name.size() >= prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}
}

CommandSystem::CommandSystem()
    : m_helpCommand("Help", [this](const std::string& arguments) { Command_Help(arguments); }, {},
                    "Command-line system help / command list", ""),
      m_crashCommand("Crash", [this](const std::string& arguments) { Command_Crash(arguments); }, {},
                     "Cause a crash", ""),
      m_throwStdCommand("ThrowStd", [this](const std::string& arguments) { Command_ThrowStd(arguments); }, {},
                        "Causes a standard C++ exception to be thrown", ""),
      m_throwQuilCommand("ThrowQuil", [this](const std::string& arguments) { Command_ThrowQuil(arguments); }, {},
                         "Causes a Quil exception to be thrown", ""),
      m_aliasCommand("Alias", [this](const std::string& arguments) { Command_Alias(arguments); }, {},
                     "Create an alias for a command string", ""),
      m_conditionalCommand("Conditional", [this](const std::string& arguments) { Command_Conditional(arguments); },
                           {}, "Execute different commands depending on a game variable", "")
{
}

// Normally Shutdown has emptied the registry already. A command system
// destroyed without it must still not leave the handles below to look
// commands up in a registry that is being destroyed.
CommandSystem::~CommandSystem()
{
    DeleteAllCommands();
    QuilCommand::s_isCommandSystemReady = false;
}

void CommandSystem::Startup()
{
    // The first command under a name stays. A later one is refused and still belongs to this loop,
    // which must delete it or it would leak.
    for (InternalCommand* command : AutoRegisteredQuilCommands::RegistrationDoneGetAutoRegisteredCommands())
        if (!RegisterInternalCommand(command))
            delete command;
    QuilCommand::s_isCommandSystemReady = true;
}

void CommandSystem::Shutdown()
{
    DeleteAllCommands();
    QuilCommand::s_isCommandSystemReady = false;
}

void CommandSystem::DeleteAllCommands()
{
    MutexLock lock(m_mutex);
    // The registry owns its commands, so they are deleted before the pointers are dropped. A
    // second call finds an empty map, which lets the destructor follow Shutdown.
    for (auto& entry : m_registry)
        delete entry.second;
    m_registry.clear();
}

void CommandSystem::RegisterCommand(const std::string& name, const InternalCommand::Handler& handler,
                                    const std::string& help, const std::string& usage)
{
    bool wasAlias = false;
    {
        MutexLock lock(m_mutex);
        // A name already in the registry keeps its object, on which Register is called again, so
        // pointers handed out earlier stay valid.
        FindOrCreateInternalCommandLocked(name, wasAlias)->Register(handler, help, usage);
    }
    if (wasAlias)
        theLog->Printf(Rgba::RED,
                       "ERROR: '%s' is no longer an alias because a command has been registered with the same name.",
                       name.c_str());
}

// The pointer returned stays the registry's: it is good until DestroyInternalCommand or
// DeleteAllCommands deletes the command.
InternalCommand* CommandSystem::FindOrCreateInternalCommand(const std::string& name)
{
    bool wasAlias = false;
    InternalCommand* command;
    {
        MutexLock lock(m_mutex);
        command = FindOrCreateInternalCommandLocked(name, wasAlias);
    }
    if (wasAlias)
        theLog->Printf(Rgba::RED,
                       "ERROR: '%s' is no longer an alias because a command has been registered with the same name.",
                       name.c_str());
    return command;
}

InternalCommand* CommandSystem::FindOrCreateInternalCommandLocked(const std::string& name, bool& wasAlias)
{
    const auto found = m_registry.find(name);
    if (found != m_registry.end())
        return found->second;
    auto* command = new InternalCommand(name);
    m_registry.emplace(name, command);
    // ExecuteCommand tries aliases first, so an alias left under this name would hide the new
    // command. The caller logs the removal once the lock is gone.
    wasAlias = m_aliases.erase(name) != 0;
    return command;
}

InternalCommand* CommandSystem::FindInternalCommand(const std::string& name)
{
    MutexLock lock(m_mutex);
    const auto found = m_registry.find(name);
    return found == m_registry.end() ? nullptr : found->second;
}

InternalCommand* CommandSystem::CreateInternalCommand(const std::string& name, InternalCommand::Handler handler,
                                                      InternalCommand::Completion tabCompletion,
                                                      const std::string& help, const std::string& usage)
{
    MutexLock lock(m_mutex);
    if (m_registry.count(name))
        return nullptr;
    auto* command = new InternalCommand(name, std::move(handler), std::move(tabCompletion), help, usage);
    m_registry.emplace(name, command);
    return command;
}

bool CommandSystem::RegisterInternalCommand(InternalCommand* command)
{
    if (!command)
        return false;
    MutexLock lock(m_mutex);
    // An existing entry is left alone and the second member is then false, so the caller knows
    // that it still owns its command.
    return m_registry.emplace(command->GetName(), command).second;
}

void CommandSystem::DestroyInternalCommand(InternalCommand*& command)
{
    if (!command)
        return;
    MutexLock lock(m_mutex);
    // The name is read from the command itself, so the pointer must refer to a live object. When
    // the test below fails, the caller's pointer is left as it was, not nulled.
    const auto found = m_registry.find(command->GetName());
    // Only this very command: another one under the name is not the
    // caller's to delete.
    if (found == m_registry.end() || found->second != command)
        return;
    m_registry.erase(found);
    delete command;
    command = nullptr;
}

void CommandSystem::RegisterAlias(const std::string& name, const std::string& commandString)
{
    // An alias wins over commands and variables in ExecuteCommand, so one that took the name of
    // either would make it unreachable. Hence both tests.
    if (FindInternalCommand(name)) {
        theLog->Printf(Rgba::RED, "ERROR: '%s' was not registered as a command alias because it is a real command.",
                       name.c_str());
        return;
    }
    if (FindGameVar(name)) {
        theLog->Printf(Rgba::RED,
                       "ERROR: '%s' was not registered as a command alias because it is already a game variable.",
                       name.c_str());
        return;
    }
    MutexLock lock(m_mutex);
    // An alias already under the name is overwritten without a message.
    m_aliases[name] = commandString;
}

void CommandSystem::UnregisterAlias(const std::string& name)
{
    MutexLock lock(m_mutex);
    m_aliases.erase(name);
}

bool CommandSystem::IsAliasRegistered(const std::string& name)
{
    MutexLock lock(m_mutex);
    return m_aliases.count(name) != 0;
}

void CommandSystem::ExecuteCommandString(const std::string& commandString)
{
    RunCommandString(commandString, std::string(), false);
}

void CommandSystem::ExecuteActionString(const std::string& commandString, const std::string& fileLine)
{
    // This must come before RunCommandString, whose own budget object raises the number of open
    // runs: asked later, NameAction would see two and answer false.
    const bool isTheRunsOwn = CommandBudget::NameAction(commandString, fileLine);
    RunCommandString(commandString, fileLine, isTheRunsOwn);
}

bool CommandSystem::RunCommandString(const std::string& commandString, const std::string& location,
                                     bool isTheRunsOwn)
{
    if (t_isStopped)
        return true;
    // The test comes before this string's level opens, so 32 strings can be open at once and the
    // next is refused. The mark set here ends the loops of all 32 after their current piece.
    if (t_nesting >= MAX_NESTING) {
        t_isStopped = true;
        theLog->Printf(Rgba::RED,
                       "ERROR: Command strings nested more than %d deep; \"%s\" was not run. Does an alias or "
                       "command file run itself?\n",
                       MAX_NESTING, commandString.c_str());
        return true;
    }
    const NestingLevel level;
    CommandBudget budget;
    budget.NameCommand(commandString);
    // What the run was given is bounded by its size; what it starts counts.
    const bool isCounted = !budget.IsOutermost() && !isTheRunsOwn;
    // For example, "a;b" typed at the console costs nothing itself, since it opens the run. If a
    // is an alias for "x;y", that string joins the open run and costs 0 for its text (3 / 1024)
    // and 1 for each of its two pieces.
    if (isCounted && !CommandBudget::SpendOnText(commandString.size()))
        return true;

    ParseBuffer buffer(commandString, location.empty() ? "unnamed" : location, ParseBuffer::REPORT_EXCEPTION);
    // Tested again before each piece, since the command just run may have reached either limit
    // deeper down.
    while (!t_isStopped && !CommandBudget::IsSpent()) {
        std::string piece;
        try {
            if (buffer.IsAtEndOfFile(ParseBuffer::SKIP_WHITESPACE))
                return true;
            piece = buffer.ParseStringToToken(PIECE_STOP_CHARS, ParseBuffer::SKIP_WHITESPACE);
            // A quoted part goes back into the piece with its quotes, so a semicolon inside it
            // does not split the string: alias x "a;b"; help makes two pieces, not three.
            // Whitespace after the closing quote is kept, or the next word would stick to it.
            while (buffer.AdvanceToNextToken() == '"') {
                piece += '"' + buffer.ParseQuotedString(false) + '"';
                piece += buffer.ParseStringToToken(PIECE_STOP_CHARS, ParseBuffer::DONT_SKIP_WHITESPACE);
            }
            if (buffer.AdvanceToNextToken() == ';')
                buffer.ParseExpectedToken(';');
        } catch (const SyntaxErrorException& e) {
            // The pieces before the error have already run; none after it will. False lets
            // ExecCommandsFromFile report the file as run only in part.
            LogSyntaxErrorReport(buffer, e.GetMessage());
            if (!location.empty())
                theLog->Printf(Rgba::RED, "ERROR: The rest of %s was not run.\n", location.c_str());
            return false;
        }
        // Paid before the piece runs, so the one that passes the limit is not run. An empty piece,
        // as in "a;;b", costs 1 as well.
        if (isCounted && !CommandBudget::Spend(1))
            return true;
        ExecuteCommandSubstring(piece);
    }
    return true;
}

void CommandSystem::ExecuteCommandSubstring(const std::string& piece)
{
    // In " fov 90" start is 1 and space is 4, so the name is "fov" and the arguments are "90".
    // Only one space is dropped after the name; further ones stay in the arguments. A piece of
    // spaces alone does nothing.
    const std::size_t start = piece.find_first_not_of(' ');
    if (start == std::string::npos)
        return;
    const std::size_t space = piece.find(' ', start);
    if (space == std::string::npos)
        ExecuteCommand(piece.substr(start), "");
    else
        ExecuteCommand(piece.substr(start, space - start), piece.substr(space + 1));
}

void CommandSystem::ExecuteCommand(const std::string& name, const std::string& arguments)
{
    if (name.empty())
        return;
    // Opened here too, so that a direct call has a run of its own. The IsSpent test must follow
    // it, because an outermost object clears the mark an earlier run left.
    CommandBudget budget;
    if (budget.IsOutermost())
        budget.NameCommand(arguments.empty() ? name : name + ' ' + arguments);
    if (CommandBudget::IsSpent())
        return;

    // Filled under the lock and used after it. The alias text has to be a copy, as the commands it
    // runs may redefine or remove that alias.
    std::optional<std::string> alias;
    std::optional<InternalCommand::Handler> handler;
    {
        MutexLock lock(m_mutex);
        if (const auto found = m_aliases.find(name); found != m_aliases.end())
            alias = found->second;
        else if (const auto command = m_registry.find(name); command != m_registry.end())
            handler = command->second->GetHandler();
    }

    if (alias) {
        ExecuteCommandString(*alias);
    } else if (handler) {
        // A copy: the handler may replace or remove its own command.
        if (*handler)
            (*handler)(arguments);
    } else if (GameVar* variable = FindGameVar(name)) {
        ExecuteGameVarCommand(variable, arguments);
    } else {
        theLog->Printf(Rgba::RED, UNKNOWN_COMMAND, name.c_str());
    }
}

void CommandSystem::ExecuteGameVarCommand(GameVar* variable, const std::string& arguments)
{
    // Without arguments the variable is only printed; otherwise it is set first, so that the
    // report shows the state after the change.
    if (!arguments.empty())
        variable->SetFromString(arguments);
    theLog->Printf("%s", variable->GetReport().c_str());
}

CommandSystem::FileRun CommandSystem::ExecCommandsFromFile(const QuilPath& path)
{
    if (!theFileSystem.IsReady())
        return FILE_RUN_IN_FULL;
    std::string name = path.GetTextForm();
    // Opened before the file is read, so that all lines of a file run from outside, and what they
    // start, share one budget. Inside a command it joins the open run.
    CommandBudget budget;
    try {
        // Includes are expanded here rather than in the constructor: a
        // command file of the game's data naming a missing include is
        // reported and not run instead of ending the program. The player's
        // own files skip such an include and run the rest.
        ParseFile buffer(path, ParseBuffer::REPORT_EXCEPTION, ParseFile::PREPROCESS_NONE);
        // A mod's file whose text the memory refused is named below, as one
        // that ran the memory out while it ran.
        if (buffer.IsModFileLeftOut())
            throw std::bad_alloc();
        // Not valid yet read in full means that there is no such file, which is no failure.
        // Otherwise the file exists but could not be read.
        if (!buffer.IsValid())
            return buffer.WasReadInFull() ? FILE_RUN_IN_FULL : FILE_NOT_READ;
        name = buffer.GetNameForMessages();
        // Its own text with its comments, which cost their reading too.
        const std::size_t ownSize = buffer.GetTextSize();
        std::string failedInclude;
        try {
            if (!buffer.ProcessIncludes(&failedInclude)) {
                theLog->Printf(Rgba::RED, "ERROR: '%s' was not run: its include '%s' could not be loaded.\n",
                               name.c_str(), failedInclude.c_str());
                return FILE_RUN_IN_PART;
            }
        } catch (const SyntaxErrorException& e) {
            theLog->Printf(Rgba::RED, "ERROR: '%s' was not run: line %d: %s\n", name.c_str(),
                           buffer.GetLineNumForReport(), e.GetMessage().c_str());
            return FILE_RUN_IN_PART;
        }

        // A file that "exec" runs counts, as one command for its opening and
        // by the bytes read for it; one run from outside is the run.
        const std::size_t bytesRead = ownSize + static_cast<std::size_t>(buffer.GetIncludedBytes());
        // A file of 2,500 bytes, includes counted, costs 1 for its opening and 2 for its text, as
        // the division rounds down. Its lines cost more in RunCommandString, where they are not
        // the run's own.
        if (!budget.IsOutermost() && !(CommandBudget::Spend(1) && CommandBudget::SpendOnText(bytesRead)))
            return FILE_RUN_IN_PART;

        bool isReadInFull = buffer.WasReadInFull();
        const bool isPlayerFile = theFileSystem->IsPlayersFile(path);
        while (!t_isStopped && !CommandBudget::IsSpent() && buffer.AdvanceToNextToken() != '\0') {
            // Named anew for each line, so that the report points at the line that went over the
            // limit. In a file run from a command this does nothing, and the outer name stays.
            budget.NameFileLine(buffer.GetLineNum(), name);
            // Built before the line is parsed, as parsing moves the buffer on. It must also live
            // through the try block, because PlayerFileLine keeps a pointer to it.
            const std::string location = "line " + std::to_string(buffer.GetLineNum()) + " of '" + name + "'";
            const std::string line = buffer.ParseStringToEndOfLine();
            // One bad line (a value a variable refuses, a failing command)
            // must not keep the rest of a settings file from running.
            try {
                const PlayerFileLine playerLine(isPlayerFile ? &location : nullptr);
                // A syntax error or a refused Crash makes the result partial, but the lines after
                // it still run.
                if (!RunCommandString(line, location, budget.IsOutermost()) || playerLine.IsRefused())
                    isReadInFull = false;
            } catch (const std::bad_alloc&) {
                // Passed on to the outer handler, which ends the whole file; the handler below
                // would take it for one bad line and go on.
                throw;
            } catch (const std::exception& e) {
                // The result is not changed here: the line was read, and only its command failed.
                theLog->Printf(Rgba::RED, "ERROR: %s failed: %s\n", location.c_str(), e.what());
            }
        }
        // A spent budget can end the loop with lines still unread, so the file must not count as
        // run in full.
        if (CommandBudget::IsSpent())
            isReadInFull = false;
        return isReadInFull ? FILE_RUN_IN_FULL : FILE_RUN_IN_PART;
    } catch (const std::bad_alloc&) {
        char why[DataFileMemory::WHY_SIZE];
        DataFileMemory::TellWhyRefused(why, sizeof why, "there is not enough memory to run it");
        theLog->Printf(Rgba::RED, "ERROR: '%s' could not be run in full: it is too big for the game: %s.\n",
                       name.c_str(), why);
        return FILE_RUN_IN_PART;
    }
}

void CommandSystem::SetCustomTabCompletionHandler(const std::string& name, const InternalCommand::Completion& handler)
{
    MutexLock lock(m_mutex);
    // An unknown name is ignored without a message, so the command has to be registered first.
    if (const auto found = m_registry.find(name); found != m_registry.end())
        found->second->SetTabCompletion(handler);
}

std::vector<std::string> CommandSystem::HandleCustomTabCompletion(const std::string& commandName,
                                                                  const std::string& text)
{
    // A copy, so that the completion runs without the lock and may itself register commands or set
    // another completion.
    InternalCommand::Completion completion;
    {
        MutexLock lock(m_mutex);
        const auto found = m_registry.find(commandName);
        if (found == m_registry.end())
            return {};
        completion = found->second->GetTabCompletion();
    }
    return completion ? completion(text) : std::vector<std::string>();
}

// Lists commands in the registry's order, then game variables, each in its declared spelling.
// Aliases are not listed.
std::vector<std::string> CommandSystem::BuildMatchingCommandList(const std::string& prefix)
{
    const BasicCaseInsensitiveString<> key(prefix);
    std::vector<std::string> names;
    {
        MutexLock lock(m_mutex);
        for (const auto& [name, command] : m_registry)
            if (StartsWith(name, key))
                names.push_back(command->GetName());
    }
    if (theGameVarManager.DoesExist())
        for (const GameVar* variable : theGameVarManager->FindGameVarsByPrefix(key))
            names.push_back(variable->GetName().GetAsString());
    return names;
}

void CommandSystem::Command_Help(const std::string& arguments)
{
    // Copies, printed outside the lock: printing must never wait for it.
    if (arguments.empty()) {
        std::vector<InternalCommand> commands;
        {
            MutexLock lock(m_mutex);
            for (const auto& entry : m_registry)
                commands.push_back(*entry.second);
        }
        theLog->Printf("Total of %d registered console commands:\n", static_cast<int>(commands.size()));
        for (const InternalCommand& command : commands)
            command.PrintHelp();
        return;
    }

    // The whole argument text is taken as one name, so "help a b" looks for a command called "a
    // b". Aliases and game variables are not searched and get the unknown-command message.
    std::optional<InternalCommand> command;
    {
        MutexLock lock(m_mutex);
        if (const auto found = m_registry.find(arguments); found != m_registry.end())
            command = *found->second;
    }
    if (command)
        command->PrintHelpWithUsage();
    else
        theLog->Printf(Rgba::RED, UNKNOWN_COMMAND, arguments.c_str());
}

void CommandSystem::Command_Crash(const std::string&)
{
    // Returning normally lets the rest of the line and of the file run; the mark set here tells
    // ExecCommandsFromFile that something was left out.
    if (t_playerFileLine) {
        theLog->Printf(Rgba::RED, "ERROR: %s: the Crash command is not run from the player's settings; it was "
                                  "skipped.\n",
                       t_playerFileLine->c_str());
        t_isPlayerLineRefused = true;
        return;
    }
    QUIL_FAIL("CommandSystem", "The Crash command was executed.");
}

void CommandSystem::Command_ThrowStd(const std::string&)
{
    // In a command file the loop over its lines catches this, logs it and goes on with the next
    // line. From a typed command it reaches whoever ran the string.
    throw std::runtime_error("Message for std::runtime_error thrown with ThrowStd command");
}

void CommandSystem::Command_ThrowQuil(const std::string&)
{
    throw QuilException("Message for QuilException thrown with ThrowQuil command", "Title for QuilException");
}

void CommandSystem::Command_Alias(const std::string& arguments)
{
    const auto words = ReadArgumentWords(arguments, 2);
    if (!words)
        return;
    const std::string& name = (*words)[0];
    if (name.empty()) {
        theLog->Printf(Rgba::RED, "ERROR: Invalid Alias command. Syntax is Alias <name> \"<commandString>\"");
        return;
    }
    RegisterAlias(name, (*words)[1]);
}

void CommandSystem::Command_Conditional(const std::string& arguments)
{
    const auto words = ReadArgumentWords(arguments, 3);
    if (!words)
        return;
    const std::string& name = (*words)[0];
    // A cast of null gives null, so an empty name, an unknown one and a variable of another type
    // all end in the one message below.
    auto* variable = dynamic_cast<GameVarBool*>(name.empty() ? nullptr : FindGameVar(name));
    if (!variable) {
        theLog->Printf(Rgba::RED, "ERROR: Invalid usage. Syntax is Conditional <GameVarBool> "
                                  "<CommandStringToExecuteIfTrue> [CommandStringToExecuteIfFalse]");
        return;
    }
    // Either string may be empty, and then nothing runs, so a branch can be left blank. The chosen
    // one goes back through ExecuteCommandString and thus counts towards the nesting depth and the
    // run's budget.
    const std::string& chosen = variable->Get() ? (*words)[1] : (*words)[2];
    if (!chosen.empty())
        ExecuteCommandString(chosen);
}
