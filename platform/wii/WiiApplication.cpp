/*
 * Runs the frames and, between two of them, acts on what the platform has reported. Startup
 * registers callbacks that do no more than raise static flags. After each frame the main loop
 * delivers pending button presses first, then a focus change, and reads the flags last, so a press
 * delivered in a pass can be acted on in that same pass. HOME button events take another route: a
 * handler registered once the systems are up pauses the game and asks for the menu.
 */
#include "platform/wii/WiiApplication.h"

#include "core/EventSystem.h"
#include "files/FileSystem.h"
#include "graphics/RendererSubsystem.h"
#include "input/InputDescription.h"
#include "input/InputEvent.h"
#include "input/InputSubsystem.h"
#include "platform/host/HostResetAndPower.h"
#include "platform/host/HostVideoOutput.h"
#include "platform/host/OSReset.h"
#include "platform/host/SystemConfiguration.h"
#include "platform/host/VideoInterface.h"
#include "platform/wii/QGXRenderer.h"
#include "platform/wii/WiiFileSystem.h"
#include "platform/wii/WiiHomeMenu.h"
#include "sound/SoundSystem2D.h"

#include <chrono>
#include <thread>

bool WiiApplication::m_resetRequested = false;
bool WiiApplication::m_shutdownRequested = false;

WiiApplication theWiiApplication;

Application* theApplication = &theWiiApplication;

namespace
{
// Without a file system nothing counts as being written, so a pending press is not held back. The
// cast is unchecked and relies on the file system being a WiiFileSystem.
bool IsFileSystemWriting()
{
    return theFileSystem.DoesExist() && static_cast<WiiFileSystem&>(*theFileSystem).GetIsWriting();
}
}

void Wii::ResetCallback()
{
    WiiApplication::m_resetRequested = true;
    WiiHomeMenu::m_resetCalled = true;
}

void Wii::PowerCallback()
{
    WiiApplication::m_shutdownRequested = true;
    WiiHomeMenu::m_powerCalled = true;
}

bool WiiApplication::PlatformStartup()
{
    m_allowHomeMenuDisplay = false;
    OSSetResetCallback(Wii::ResetCallback);
    OSSetPowerCallback(Wii::PowerCallback);
    SCInit();
    // A failed read of the configuration ends the wait like a finished one.
    while (SCCheckStatus() == SC_STATUS_BUSY)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void WiiApplication::PlatformAfterSystemsAreStarted()
{
    // The handler captures this, which stays valid because theWiiApplication is a global object.
    if (theInputSystem.DoesExist())
        theInputSystem->RegisterHandlerCallback(
            [this](const InputEvent& event) { return ProcessInputEvent(event); }, nullptr);
}

int WiiApplication::PlatformRunMainLoop()
{
    while (!m_hasShutDown) {
        RunFrame();
        // The console calls the button callbacks as the buttons are pressed;
        // the host hands over its signals and the window's close here.
        HostResetAndPower::Get().DeliverPendingPresses();
        DeliverFocusChange();
        if (m_resetRequested && !IsFileSystemWriting()) {
            // Lowered before acting, so that one press cannot start a second restart on a later
            // pass.
            m_resetRequested = false;
            PrepareToEndProgram();
            OSRestart(0);
        }
        if (m_shutdownRequested && !IsFileSystemWriting()) {
            m_shutdownRequested = false;
            PrepareToEndProgram();
            OSShutdownSystem();
        }
    }
    return 0;
}

void WiiApplication::DeliverFocusChange()
{
    // The window's focus is what the console's losing the player's
    // attention is here; the focus flag itself stays as it is, so play that
    // the loss paused is resumed from the pause dialog.
    bool hasFocus = true;
    if (HostVideoOutput::Get().TakeFocusChange(hasFocus))
        theEventSystem->Fire(hasFocus ? "OnAppGainFocus" : "OnAppLoseFocus", nullptr);
}

void WiiApplication::PrepareToEndProgram()
{
    if (theSoundSystem2D.DoesExist())
        theSoundSystem2D->StopAll();
    // The black setting takes hold at a retrace after the flush; the wait keeps the program from
    // ending with the last picture still shown.
    VISetBlack(true);
    VIFlush();
    VIWaitForRetrace();
    RequestShutdown(false);
}

void WiiApplication::PlatformRunFrame()
{
    const Error* error = GetErrorFromList();
    // The permission stays raised after the error has gone, until AllowHomeMenuDisplay(false)
    // takes it back.
    if (error && error->m_forceSpecialScreensDisplay && !m_allowHomeMenuDisplay)
        m_allowHomeMenuDisplay = true;
}

bool WiiApplication::ProcessInputEvent(const InputEvent& event)
{
    if (event.GetData() != WiiRemoteHome)
        return false;
    // The menu is offered the event first, even while it may not be displayed: with the operands
    // swapped, the short circuit would skip that call. Either way the event counts as handled.
    if (theWiiHomeMenu.TakePendingHomeRelease(event) || !m_allowHomeMenuDisplay)
        return true;
    // Sounds are held just for the length of the request and run again below, while the game is
    // not resumed here.
    if (theSoundSystem2D.DoesExist())
        theSoundSystem2D->PauseAll();
    theEventSystem->Fire("OnPauseGame", nullptr);
    theWiiHomeMenu.RequestHomeMenu();
    if (theRenderer.DoesExist())
        static_cast<QGXRenderer&>(*theRenderer).ResetSettings();
    if (theSoundSystem2D.DoesExist())
        theSoundSystem2D->UnpauseAll();
    return true;
}
