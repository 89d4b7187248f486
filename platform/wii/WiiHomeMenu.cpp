#include "platform/wii/WiiHomeMenu.h"

#include "core/LogSystem.h"
#include "input/InputDescription.h"
#include "input/InputEvent.h"

bool WiiHomeMenu::m_resetCalled = false;
bool WiiHomeMenu::m_powerCalled = false;

WiiHomeMenu theWiiHomeMenu;

void WiiHomeMenu::StartupHomeMenu()
{
    m_active = false;
}

void WiiHomeMenu::RequestHomeMenu()
{
    m_active = true;
    Run();
}

bool WiiHomeMenu::TakePendingHomeRelease(const InputEvent& event)
{
    if (event.GetData() != WiiRemoteHome || !event.IsType(InputEvent::RELEASED) || !m_isHomeReleasePending)
        return false;
    m_isHomeReleasePending = false;
    return true;
}

void WiiHomeMenu::Run()
{
    theLog->Printf("HOME menu requested; this build has no HOME menu yet, so it closes at once.\n");
    m_active = false;
    m_isHomeReleasePending = true;
}
