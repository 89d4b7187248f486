/*
 * Passes each video call on to the one HostVideoOutput, or to HostSystemConfig for the TV format
 * and the cable, and keeps no state of its own. The order of calls therefore matters only to those
 * objects.
 */
#include "platform/host/VideoInterface.h"

#include "platform/host/HostSystemConfig.h"
#include "platform/host/HostVideoOutput.h"

void VIInit()
{
    HostVideoOutput::Get().Init();
}

void VIConfigure(const GXRenderModeObj* renderMode)
{
    // The mode is dereferenced here, so a null pointer is not allowed.
    HostVideoOutput::Get().Configure(*renderMode);
}

void VISetNextFrameBuffer(const void* frameBuffer)
{
    HostVideoOutput::Get().SetNextFrameBuffer(frameBuffer);
}

void VISetBlack(bool black)
{
    HostVideoOutput::Get().SetBlack(black);
}

void VIFlush()
{
    HostVideoOutput::Get().Flush();
}

void VIWaitForRetrace()
{
    HostVideoOutput::Get().WaitForRetrace();
}

unsigned int VIGetRetraceCount()
{
    return HostVideoOutput::Get().GetRetraceCount();
}

unsigned int VIGetNextField()
{
    return HostVideoOutput::Get().GetNextField();
}

VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback)
{
    return HostVideoOutput::Get().SetPostRetraceCallback(callback);
}

unsigned int VIGetTvFormat()
{
    return HostSystemConfig::Get().GetTvFormat();
}

unsigned int VIGetDTVStatus()
{
    return HostSystemConfig::Get().IsDigitalCableConnected() ? 1 : 0;
}
