#include "core/Application.h"

#include "console/CommandBudget.h"
#include "console/CommandSubsystem.h"
#include "console/GameVarManagerSubsystem.h"
#include "core/AssertionFailure.h"
#include "core/DataFileMemory.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/SubsystemManager.h"
#include "core/ThreadSystem.h"
#include "files/LocalizedStringTable.h"
#include "platform/host/HostTimeBase.h"

#include <exception>
#include <new>

bool Application::s_isInitialized = false;

Application::Application()
    : m_quitCommand("Quit", [this](const std::string&) { Command_Quit(); }, {}, "Quit the application", "")
{
}

Application::~Application()
{
    QUIL_ASSERT(!s_isInitialized, "Application",
                "Application was destroyed while running; RequestShutdown() should be called first!");
}

int Application::Main(const std::vector<std::string>& commandLine)
{
    m_commandLine = commandLine;
    // Memory that runs out where the start or a frame cannot do without what
    // it was making ends the game with the report, never through terminate.
    try {
        if (!Startup())
            return 1;
        return PlatformRunMainLoop();
    } catch (const std::bad_alloc&) {
        DataFileMemory::EndTheGame(__LINE__, "Application", "The game could not go on:");
    }
}

bool Application::Startup()
{
    Random::Seed(HostTimeBase::GetRandomSeed());
    QUIL_ASSERT(!s_isInitialized, "Application",
                "Application was initialized twice; either a second Application was started or Startup() was "
                "called on an already-running system.");
    if (m_isShutdownRequested) {
        s_isInitialized = false;
        return false;
    }
    if (!PlatformStartup())
        return false;

    theSubsystemManager.RequestAutoRegisteredSubsystems();
    theSubsystemManager.CreateSystems();
    theSubsystemManager.StartUpSystems();
    ProcessCommandLine();
    PlatformAfterSystemsAreStarted();
    theSubsystemManager.StartSystemLoadingThread();
    s_isInitialized = true;

    if (m_isShutdownRequested) {
        // Asked to quit while starting: the subsystems and the loading thread
        // are running, so take them down now rather than leave live threads
        // to the static destructors.
        Shutdown();
        return false;
    }
    theLog->Printf("Application Startup complete in main thread.\n");
    return true;
}

void Application::RunFrame()
{
    if (m_hasShutDown)
        return;
    theSubsystemManager.UpdateSystems();
    PlatformRunFrame();
    if (m_isShutdownRequested)
        Shutdown();
}

void Application::Shutdown()
{
    // Worker threads (the subsystem loading thread among them) stop before any
    // subsystem prepares for shutdown: what they use is about to go away.
    if (theThreadSystem.IsReady())
        theThreadSystem->StopAndJoinAll();
    theLog->Printf("::: Shutdown : Application (starting)\n");
    m_hasShutDown = true;
    // Their reporters delete them, later in this shutdown.
    m_errors.clear();
    s_isInitialized = false;
    theLog->Printf("::: Shutdown : Application (finished)\n");
    theSubsystemManager.ShutDownSystems();
    theSubsystemManager.DestroySystems();
    delete LocalizedStringTable::s_localeStringTable;
    LocalizedStringTable::s_localeStringTable = nullptr;
}

void Application::RequestShutdown(bool saveGameVars)
{
    m_isShutdownRequested = true;
    if (theGameVarManager.IsReady())
        theGameVarManager->SetSaveOnShutdown(saveGameVars);
}

void Application::CheckForShutdownRequest()
{
    if (m_isShutdownRequested)
        Shutdown();
}

void Application::SetGameDescription(const std::string& gameName, const std::string& companyName,
                                     const std::string& versionString, int buildNumber)
{
    m_gameName = gameName;
    m_companyName = companyName;
    m_versionString = versionString;
    m_buildNumber = buildNumber;
}

void Application::ProcessCommandLine()
{
    if (!theCommandSystem.IsReady())
        return;
    // Taken whole first: removing options one at a time from the front
    // would take time in the square of their number.
    std::vector<std::string> options;
    options.swap(m_commandLine);
    // One run: each option may be small, but the whole line may not start
    // more than any one command string may.
    CommandBudget budget;
    budget.NameRun("the command line");
    for (size_t i = 0; i < options.size() && !CommandBudget::IsSpent(); i += 2) {
        const std::string& name = options[i];
        const std::string arguments = i + 1 < options.size() ? options[i + 1] : std::string();
        // A bad option is reported and the start goes on: one mistyped value
        // must not end the program.
        try {
            theCommandSystem->ExecuteCommand(name, arguments);
        } catch (const std::bad_alloc&) {
            theLog->Printf(Rgba::RED, "Command-line option '%s' failed: there is not enough memory for it.\n",
                           name.c_str());
        } catch (const std::exception& e) {
            theLog->Printf(Rgba::RED, "Command-line option '%s' failed: %s\n", name.c_str(), e.what());
        }
    }
}

void Application::AddErrorToList(Error* error)
{
    m_errors.push_back(error);
}

void Application::RemoveErrorFromList(Error* error)
{
    RemoveErrorFromList(error->m_message);
}

void Application::RemoveErrorFromList(const UnicodeString& message)
{
    for (auto it = m_errors.begin(); it != m_errors.end(); ++it) {
        if ((*it)->m_message == message) {
            m_errors.erase(it);
            return;
        }
    }
}

Application::Error* Application::GetErrorFromList()
{
    return m_errors.empty() ? nullptr : m_errors.front();
}

void Application::DisableInputOnErrors()
{
    for (Error* error : m_errors)
        error->SetDisableInput(true);
}

void Application::EnableInputOnErrors()
{
    for (Error* error : m_errors)
        error->SetDisableInput(false);
}

void Application::Command_Quit()
{
    theLog->Printf("Executing QUIT command...\n");
    RequestShutdown(true);
}
