/*
 * Forwards button callbacks and program endings to the one HostResetAndPower object; the three
 * endings share its End method and differ only in the value they pass.
 */
#include "platform/host/OSReset.h"

#include "platform/host/HostResetAndPower.h"

OSResetCallback OSSetResetCallback(OSResetCallback callback)
{
    return HostResetAndPower::Get().SetResetCallback(callback);
}

OSPowerCallback OSSetPowerCallback(OSPowerCallback callback)
{
    return HostResetAndPower::Get().SetPowerCallback(callback);
}

void OSRestart(uint32_t)
{
    HostResetAndPower::Get().End(HostResetAndPower::Ending::RESTART);
}

void OSShutdownSystem()
{
    HostResetAndPower::Get().End(HostResetAndPower::Ending::POWER_OFF);
}

void OSReturnToMenu()
{
    HostResetAndPower::Get().End(HostResetAndPower::Ending::RETURN_TO_MENU);
}
