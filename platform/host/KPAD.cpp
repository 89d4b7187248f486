#include "platform/host/KPAD.h"

#include "platform/host/HostRemote.h"
#include "platform/host/WPAD.h"
#include "platform/host/WPADMemory.h"

// The pointer on the host is exact: the play radius, sensitivity and play
// mode that shape a real remote's pointer have nothing to act on.
void KPADInit()
{
    WPADMemory::Get().Initialise();
}

void KPADEnableAimingMode(int32_t channel)
{
}

void KPADSetPosParam(int32_t channel, float playRadius, float sensitivity)
{
}

void KPADSetPosPlayMode(int32_t channel, uint32_t mode)
{
}

int32_t KPADRead(int32_t channel, KPADStatus* records, uint32_t count)
{
    KPADStatus* work = WPADMemory::Get().GetWorkRecord();
    if (channel != WPAD_CHAN0 || count == 0 || !work || HostRemote::Get().Read(*work) == 0)
        return 0;
    records[0] = *work;
    return 1;
}
