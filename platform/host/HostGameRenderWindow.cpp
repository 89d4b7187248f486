/*
 * Passes the window's shape and full-screen questions to HostVideoOutput, and listens to the input
 * system for the keys that toggle full screen between startup and shutdown.
 */
#include "platform/host/HostGameRenderWindow.h"

#include "input/InputDescription.h"
#include "input/InputEvent.h"
#include "input/InputSubsystem.h"
#include "platform/host/HostVideoOutput.h"

namespace
{
// Relies on the function keys having consecutive codes.
constexpr int KEY_F11 = KeyF1 + 10;
}

IntVector2 HostGameRenderWindow::PlatformGetSafeRegionSize() const
{
    return GameRenderWindow::PlatformGetSafeRegionSize();
}

float HostGameRenderWindow::GetPixelAspectRatio() const
{
    return HostVideoOutput::GetWindowPixelAspectRatio(GetWidth(), GetHeight());
}

bool HostGameRenderWindow::IsFullscreen() const
{
    return HostVideoOutput::Get().IsFullScreen();
}

void HostGameRenderWindow::ChangeResolution(int, int, bool fullScreen)
{
    HostVideoOutput::Get().SetFullScreen(fullScreen);
}

void HostGameRenderWindow::PlatformStartup()
{
    // The callback holds this window's address, so PlatformShutdown must unregister it while the
    // window lives. A handler of 0 means none was registered.
    if (theInputSystem.IsReady())
        m_keyHandler = theInputSystem->RegisterHandlerCallback(
            [this](const InputEvent& event) { return ProcessFullscreenKeys(event); }, nullptr);
}

void HostGameRenderWindow::PlatformShutdown()
{
    if (m_keyHandler != 0 && theInputSystem.IsReady())
        theInputSystem->UnregisterHandlerCallback(m_keyHandler);
    m_keyHandler = 0;
}

bool HostGameRenderWindow::ProcessFullscreenKeys(const InputEvent& event)
{
    const int code = event.GetData();
    // Matched by the key alone, so Return's release is still taken when Alt was let go first.
    if (event.IsType(InputEvent::RELEASED) && code == m_toggleKeyHeld) {
        m_toggleKeyHeld = UNKNOWN_INPUT_DESCRIPTION;
        return true;
    }
    if (!event.IsType(InputEvent::PRESSED))
        return false;
    if (code != KEY_F11 && !(code == KeyReturn && theInputSystem->IsInputHeldOnAnyDevice(KeyAlt)))
        return false;
    m_toggleKeyHeld = code;
    ToggleFullscreen();
    return true;
}
