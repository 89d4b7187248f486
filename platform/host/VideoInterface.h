#pragma once
// The console's video interface over the host display (HostVideoOutput).
// Settings made by VIConfigure, VISetNextFrameBuffer and VISetBlack take
// effect at the next VIFlush; the retrace after it shows them.
#include "platform/host/GXRenderModeObj.h"

using VIRetraceCallback = void (*)(unsigned int retraceCount);

void VIInit();
void VIConfigure(const GXRenderModeObj* renderMode);
// The buffer must stay valid while it is shown; it is laid out as
// DisplayBufferFormat describes for the configured mode.
void VISetNextFrameBuffer(const void* frameBuffer);
void VISetBlack(bool black);
void VIFlush();
// Shows the flushed picture and blocks until the next retrace (real time) or
// returns at once (virtual time).
void VIWaitForRetrace();
unsigned int VIGetRetraceCount();
// 0 when the next field is the lower one, 1 when it is the upper one.
unsigned int VIGetNextField();
// Called on the calling thread after each retrace; returns the previous one.
VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback);
unsigned int VIGetTvFormat();
// Non-zero when a digital (component) cable is connected.
unsigned int VIGetDTVStatus();
