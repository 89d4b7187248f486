#include "console/ConfigFileLoader.h"

#include "console/CommandSubsystem.h"
#include "console/GameVarManagerSubsystem.h"
#include "console/QuilCommand.h"
#include "core/LogSystem.h"
#include "core/ThreadImplementation.h"
#include "core/ThreadSystem.h"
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
const unsigned int WAIT_STEP_MILLISECONDS = 10;

std::vector<std::string> CompleteConfigFileName(const std::string& typed)
{
    const std::list<std::string> names =
        theFileSystem->GetListOfFilesBeginningWith(typed, "cfg", QuilPath("GameDataPath", ""));
    return std::vector<std::string>(names.begin(), names.end());
}

bool IsAThreadRunning()
{
    return theThreadSystem.IsReady() && theThreadSystem->GetManagedThreadCount() > 0 &&
           theThreadSystem->GetImplementation();
}
}

ConfigFileLoader::ConfigFileLoader() = default;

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
    theCommandSystem->ExecCommandsFromFile(QuilPath("GameDataPath", "Default.cfg"));
    theCommandSystem->ExecCommandsFromFile(QuilPath("UserDataPath", "GameVars.txt"));
    theGameVarManager->OverwriteGameVarsFromCommandLine();
    m_hasRunStartupFiles = true;
}

void ConfigFileLoader::Shutdown()
{
    m_execCommand.reset();
}

void ConfigFileLoader::ExecCommandsFromFileCommand(const std::string& arguments)
{
    if (arguments.empty())
        return;
    // The whole text names the file, blanks included.
    QuilPath path("GameDataPath", arguments);
    if (!theFileSystem->DoesFileExist(path))
        path = path + ".cfg";
    if (!theFileSystem->DoesFileExist(path)) {
        theLog->Printf(Rgba::RED, "Could not find config file named '%s'", arguments.c_str());
        return;
    }
    theCommandSystem->ExecCommandsFromFile(path);
}

bool ConfigFileLoader::WaitForStartupFiles() const
{
    // Without a running thread (the loading thread has not been started, as
    // in a test that drives the phases itself) nothing would ever run them.
    for (unsigned int waited = 0; !m_hasRunStartupFiles && waited < STARTUP_FILES_WAIT_MILLISECONDS && IsAThreadRunning();
         waited += WAIT_STEP_MILLISECONDS)
        theThreadSystem->GetImplementation()->Sleep(WAIT_STEP_MILLISECONDS);
    return m_hasRunStartupFiles;
}
