/*
 * Keeps the video interface and both frame buffers in step with the chosen render mode. The
 * constructor adds one mode to the inherited list and selects it through SetCurrentVideoMode,
 * which programs the interface and sizes the buffers. SwapWiiXFB depends on that having happened,
 * and from then on alternates between the two.
 */
#include "platform/wii/WiiVideoDevice.h"

#include "core/AssertionFailure.h"
#include "platform/host/DisplayBufferFormat.h"
#include "platform/host/SystemConfiguration.h"
#include "platform/host/VideoInterface.h"
#include "platform/wii/WiiVideoMode.h"

#include <cstdio>

namespace
{
// The screen stays black until the program's first frame is ready.
bool s_hasSwappedOnce = false;
}

WiiVideoDevice::WiiVideoDevice()
{
    // Needs both the setting and the cable: with progressive chosen but no digital output
    // detected, an interlaced mode is used.
    m_progressive = SCGetProgressiveMode() == 1 && VIGetDTVStatus() != 0;
    m_widescreen = SCGetAspectRatio() == SC_ASPECT_RATIO_16x9;

    const float ntscAspect = m_widescreen ? 1.2f : 0.9f;
    switch (VIGetTvFormat()) {
    case VI_NTSC:
        AdjustAndAddMode(m_progressive ? GXNtsc480Prog : GXNtsc480IntDf, ntscAspect, 0, 0);
        break;
    case VI_PAL:
        AdjustAndAddMode(GXPal528IntDf, m_widescreen ? 1.45f : 1.09f, 0, 0);
        break;
    case VI_MPAL:
        AdjustAndAddMode(m_progressive ? GXMpal480Prog : GXMpal480IntDf, ntscAspect, 0, 0);
        break;
    case VI_EURGB60:
        AdjustAndAddMode(m_progressive ? GXEurgb60Hz480Prog : GXEurgb60Hz480IntDf, ntscAspect, 0, 0);
        break;
    default:
        QUIL_FAIL("WiiVideoSystem", "WiiVideoSystem::DetectLegalRenderModes : invalid TV format");
    }

    std::printf("Detected %d video mode(s).\n", static_cast<int>(m_videoModes.size()));
    // Forced, because index 0 may already count as current, and the early return would then leave
    // nothing configured or allocated.
    SetCurrentVideoMode(0, true);
}

void WiiVideoDevice::AdjustAndAddMode(const GXRenderModeObj& renderMode, float pixelAspectRatio,
                                      unsigned short horizontalOverscan, unsigned short verticalOverscan)
{
    GXRenderModeObj adjusted;
    GXAdjustForOverscan(&renderMode, &adjusted, horizontalOverscan, verticalOverscan);
    m_videoModes.push_back(new WiiVideoMode(adjusted.fbWidth, adjusted.efbHeight, 24, 60, pixelAspectRatio, adjusted));
}

unsigned long WiiVideoDevice::SetCurrentVideoMode(unsigned long index, bool force)
{
    // Read before the base class call, which may change it.
    const unsigned long oldIndex = m_currentVideoMode;
    VideoDevice::SetCurrentVideoMode(index, force);
    if (!force && index == oldIndex)
        return m_currentVideoMode;

    const WiiVideoMode* mode = static_cast<const WiiVideoMode*>(m_videoModes[m_currentVideoMode]);
    // Points into the mode object, so it is valid only as long as that entry of m_videoModes
    // lives.
    m_currentRenderMode = &mode->GetRenderMode();

    VIInit();
    VIConfigure(m_currentRenderMode);
    VIFlush();
    VIWaitForRetrace();
    // With field rendering a frame spans two fields, hence the second retrace.
    if (m_currentRenderMode->fieldRendering)
        VIWaitForRetrace();

    const unsigned int width = DisplayBufferFormat::GetPaddedWidth(m_currentRenderMode->fbWidth);
    const unsigned int height = m_currentRenderMode->xfbHeight;
    const unsigned int size = width * height * DisplayBufferFormat::BYTES_PER_PIXEL;
    std::printf("Allocating XFBs: %ux%u (total %u bytes)\n", width, height, size);
    for (FrameBuffer& frameBuffer : m_frameBuffers)
        frameBuffer.resize(size, 0);
    return m_currentVideoMode;
}

void WiiVideoDevice::SwapWiiXFB()
{
    VISetNextFrameBuffer(m_frameBuffers[m_currentFrameBuffer].data());
    if (!s_hasSwappedOnce) {
        // Set ahead of the flush, so the picture appears together with the first frame.
        VISetBlack(false);
        s_hasSwappedOnce = true;
    }
    VIFlush();
    VIWaitForRetrace();
    // Switched only after the retrace, so the next frame is not copied into the buffer that has
    // just gone on show.
    m_currentFrameBuffer = m_currentFrameBuffer == 0 ? 1 : 0;
}
