#pragma once
// The application starts every subsystem, runs one frame at a time and shuts
// everything down. It is the only caller of the subsystem manager's phase
// operations. A shutdown is requested (RequestShutdown, "Quit") and happens
// at the end of the current frame; only the assertion report shuts down at
// once. The platform class derives from it and owns the main loop.
#include "console/QuilCommand.h"

#include <list>
#include <string>
#include <vector>

class Application
{
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    virtual int Main(const std::vector<std::string>& commandLine);

    bool Startup();
    void RunFrame();
    void Shutdown();
    void RequestShutdown(bool saveGameVars);
    void CheckForShutdownRequest();
    void SetGameDescription(const std::string& gameName, const std::string& companyName,
                            const std::string& versionString, int buildNumber);
    void ProcessCommandLine();
    bool HasFocus() const { return m_hasFocus; }
    bool HasShutDown() const { return m_hasShutDown; }
    bool IsShutdownRequested() const { return m_isShutdownRequested; }
    const std::vector<std::string>& GetCommandLine() const { return m_commandLine; }

    static bool s_isInitialized;

protected:
    virtual bool PlatformStartup() = 0;
    virtual void PlatformAfterSystemsAreStarted() {}
    virtual int PlatformRunMainLoop() = 0;
    virtual void PlatformRunFrame() = 0;

    void Command_Quit();

    std::vector<std::string> m_commandLine;
    bool m_hasShutDown = false;
    bool m_isShutdownRequested = false;
    bool m_hasFocus = true;
    std::string m_gameName = "_Undefined_";
    std::string m_companyName = "Brindlecap";
    std::string m_versionString = "0.0";
    int m_buildNumber = 0;
    QuilCommand m_quitCommand;
};

extern Application* theApplication;
