#pragma once
// The application starts every subsystem, runs one frame at a time and shuts
// everything down. It is the only caller of the subsystem manager's phase
// operations. A shutdown is requested (RequestShutdown, "Quit") and happens
// at the end of the current frame; only the assertion report shuts down at
// once. The platform class derives from it and owns the main loop.
#include "console/QuilCommand.h"
#include "core/UnicodeString.h"

#include <list>
#include <string>
#include <vector>

class Application
{
public:
    // A platform failure the player must see (an unsupported controller
    // extension, a disc that cannot be read): while any is listed the oldest
    // one's text covers the screen and the game pauses. The reporter makes
    // it, lists it, and deletes it after taking it off the list; the list
    // never owns it, so no error is deleted twice at shutdown.
    class Error
    {
    public:
        explicit Error(const UnicodeString& message) : m_message(message) {}

        void SetDisableInput(bool disableInput) { m_disableInput = disableInput; }
        void SetForceDisplay(bool forceDisplay) { m_forceDisplay = forceDisplay; }
        void SetForceSpecialScreensDisplay(bool force) { m_forceSpecialScreensDisplay = force; }

        // Also the error's identity when it is taken off the list.
        UnicodeString m_message;
        bool m_disableInput = false;
        bool m_forceDisplay = false;
        bool m_forceSpecialScreensDisplay = false;
    };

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
    const std::string& GetGameName() const { return m_gameName; }
    const std::string& GetCompanyName() const { return m_companyName; }
    void ProcessCommandLine();
    bool HasFocus() const { return m_hasFocus; }
    bool HasShutDown() const { return m_hasShutDown; }
    bool IsShutdownRequested() const { return m_isShutdownRequested; }
    const std::vector<std::string>& GetCommandLine() const { return m_commandLine; }

    // The list does not own its errors and takes no copies. Adding does not
    // check for null or duplicates; removing takes out the first listed
    // error with the same text, whichever object it is.
    virtual void AddErrorToList(Error* error);
    virtual void RemoveErrorFromList(Error* error);
    virtual void RemoveErrorFromList(const UnicodeString& message);
    // The oldest listed error, still listed; null when there is none.
    virtual Error* GetErrorFromList();
    // Set or clear m_disableInput on every listed error.
    virtual void DisableInputOnErrors();
    virtual void EnableInputOnErrors();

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
    // Oldest first. Only the main thread reports and reads errors.
    std::list<Error*> m_errors;
};

extern Application* theApplication;
