#include "platform/host/WPAD.h"

#include "platform/host/HostInputPump.h"
#include "platform/host/HostRemote.h"
#include "platform/host/WPADMemory.h"

void WPADRegisterAllocator(WPADAllocFunction allocate, WPADFreeFunction release)
{
    WPADMemory::Get().SetAllocator(allocate, release);
}

uint32_t WPADGetDataFormat(int32_t channel)
{
    return HostRemote::Get().GetDataFormat();
}

int32_t WPADSetDataFormat(int32_t channel, uint32_t format)
{
    HostRemote::Get().SetDataFormat(format);
    return WPAD_ERR_NONE;
}

int32_t WPADProbe(int32_t channel, uint32_t* deviceType)
{
    // The host's input arrives between frames; the first call of a frame
    // takes it in, as the console's library has by then from the radio.
    HostInputPump::Pump();
    if (channel != WPAD_CHAN0)
        return WPAD_ERR_NO_CONTROLLER;
    return HostRemote::Get().Probe(deviceType);
}
