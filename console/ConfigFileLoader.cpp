/*
 * Connects command files to the command system: Startup registers "exec" with its file-name
 * completion, and the threaded load afterwards runs the start-up files. Files of the game data,
 * typed or start-up, end in the command system's ExecCommandsFromFile, while the archive goes
 * through m_archive. RunStartupFiles can be reached from more than one thread and guards itself
 * with a mutex and a flag.
 */
#include "console/ConfigFileLoader.h"

#include "console/CommandSubsystem.h"
#include "console/GameVarManagerSubsystem.h"
#include "console/QuilCommand.h"
#include "core/LogSystem.h"
#include "files/FileSystem.h"

template <>
void SubsystemBase<ConfigFileLoader>::SetDependencies()
{
    AddStartupRequirement(theGameVarManager);
    AddStartupRequirement(theCommandSystem);
    AddStartupRequirement(theFileSystem);
}

Subsystem<ConfigFileLoader> theConfigFileLoader("GameVar/Command .cfg file loader", UPDATE_QUEUE_SERVICES);

namespace
{
std::vector<std::string> CompleteConfigFileName(const std::string& typed)
{
    const std::list<std::string> names =
        theFileSystem->GetListOfFilesBeginningWith(typed, "cfg", QuilPath("GameDataPath", ""));
    return std::vector<std::string>(names.begin(), names.end());
}
}

ConfigFileLoader::ConfigFileLoader() : m_archive(QuilPath("UserDataPath", "GameVars.txt"))
{
}

ConfigFileLoader::~ConfigFileLoader() = default;

void ConfigFileLoader::Startup()
{
    m_execCommand = std::make_unique<QuilCommand>(
        "exec", [this](const std::string& arguments) { ExecCommandsFromFileCommand(arguments); },
        CompleteConfigFileName, "Loads a specified .cfg file's game variables and executes any commands.",
        "exec <ConfigFileName> where <ConfigFileName> is in the game data path and is *.cfg.");
}

void ConfigFileLoader::ThreadedLoadAfterStartup()
{
    RunStartupFiles();
}

void ConfigFileLoader::RunStartupFiles()
{
    MutexLock lock(m_startupFilesMutex);
    if (m_hasRunStartupFiles)
        return;
    // Set before the files run, so a run that ends in an exception is not repeated by a later
    // call.
    m_hasRunStartupFiles = true;
    theCommandSystem->ExecCommandsFromFile(QuilPath("GameDataPath", "Default.cfg"));
    m_archive.Run();
    theGameVarManager->OverwriteGameVarsFromCommandLine();
}

bool ConfigFileLoader::PrepareArchiveForWriting()
{
    return m_archive.PrepareToWrite();
}

void ConfigFileLoader::Shutdown()
{
    // The command's callback holds a pointer to this loader, so the command must not outlive it.
    m_execCommand.reset();
}

void ConfigFileLoader::ExecCommandsFromFileCommand(const std::string& arguments)
{
    if (arguments.empty())
        return;
    // The whole text names the file, blanks included.
    QuilPath path("GameDataPath", arguments);
    // The name is tried as typed, then with the extension added: with no file "Default" present,
    // "exec Default" runs "Default.cfg".
    if (!theFileSystem->DoesFileExist(path))
        path = path + ".cfg";
    if (!theFileSystem->DoesFileExist(path)) {
        theLog->Printf(Rgba::RED, "Could not find config file named '%s'", arguments.c_str());
        return;
    }
    theCommandSystem->ExecCommandsFromFile(path);
}
