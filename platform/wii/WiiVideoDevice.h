#pragma once
// The TV as the console sees it. The constructor picks the one mode the
// console's settings allow (TV format, progressive scan with a digital
// cable, 16:9), configures the video interface with it and allocates the two
// display frame buffers in the second memory region. GX copies each finished
// frame into the current buffer; SwapWiiXFB shows it, waits for the retrace
// (which paces the game) and moves on to the other buffer.
#include "core/AllocatorMEM2.h"
#include "graphics/VideoDevice.h"
#include "platform/host/GXRenderModeObj.h"

#include <cstdint>
#include <vector>

class WiiVideoDevice : public VideoDevice
{
public:
    using FrameBuffer = std::vector<uint8_t, Wii::AllocatorMEM2<uint8_t>>;

    WiiVideoDevice();

    unsigned long SetCurrentVideoMode(unsigned long index, bool force) override;
    void SwapWiiXFB();
    void AdjustAndAddMode(const GXRenderModeObj& renderMode, float pixelAspectRatio, unsigned short horizontalOverscan,
                          unsigned short verticalOverscan);

    // Null before the first mode is set.
    const GXRenderModeObj* GetCurrentRenderMode() const { return m_currentRenderMode; }
    FrameBuffer& GetFrameBuffer(unsigned int index) { return m_frameBuffers[index]; }
    FrameBuffer& GetCurrentFrameBuffer() { return m_frameBuffers[m_currentFrameBuffer]; }
    unsigned int GetCurrentFrameBufferIndex() const { return m_currentFrameBuffer; }
    bool IsProgressive() const { return m_progressive; }
    bool IsWidescreen() const { return m_widescreen; }

private:
    const GXRenderModeObj* m_currentRenderMode = nullptr;
    FrameBuffer m_frameBuffers[2];
    unsigned int m_currentFrameBuffer = 0;
    bool m_progressive = false;
    bool m_widescreen = false;
};
