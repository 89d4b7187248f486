#pragma once
// The state behind the video interface (VideoInterface.h): the mode, the
// shown frame buffer and the black flag, each with a pending copy that
// VIFlush makes current; the retrace count; the window, the frame dump and
// the retrace pacing. The host's own controls are here too:
// - the pixel aspect ratio the window gives the picture: a PC screen's
//   pixels are square, and the window is shaped 4:3, or 16:9 when the
//   console's aspect setting says so (GetWindowPixelAspectRatio);
// - whether the window is full screen;
// - virtual time (HostTimeBase): retraces return at once instead of pacing
//   real time, and each one moves the time base on by one frame;
// - whether the user has closed the window;
// - the frame times (HostFrameTimer) and the heap statistics
//   (HostHeapStatistics).
// Main thread only, like the video interface.
#include "platform/host/GXRenderModeObj.h"
#include "platform/host/HostFrameDumper.h"
#include "platform/host/HostFrameTimer.h"
#include "platform/host/HostHeapStatistics.h"
#include "platform/host/HostRetracePacer.h"
#include "platform/host/VideoInterface.h"

#include <cstdint>
#include <memory>

class HostWindow;

class HostVideoOutput
{
public:
    static HostVideoOutput& Get();
    ~HostVideoOutput();
    HostVideoOutput(const HostVideoOutput&) = delete;
    HostVideoOutput& operator=(const HostVideoOutput&) = delete;

    void Init();
    void Configure(const GXRenderModeObj& renderMode);
    void SetNextFrameBuffer(const void* frameBuffer);
    void SetBlack(bool black);
    void Flush();
    void WaitForRetrace();
    unsigned int GetRetraceCount() const { return m_retraceCount; }
    unsigned int GetNextField() const;
    VIRetraceCallback SetPostRetraceCallback(VIRetraceCallback callback);

    // Width over height of one picture pixel in the window, for a picture of
    // that size: 1 for the default 640 x 480 at 4:3.
    static float GetWindowPixelAspectRatio(unsigned int width, unsigned int height);
    void SetFullScreen(bool fullScreen);
    bool IsFullScreen() const;
    // One retrace of the current mode: 1001/60000 s at 60 Hz, 1/50 s in PAL.
    double GetRetracePeriodSeconds() const { return m_pacer.GetPeriod(); }
    bool IsCloseRequested() const;
    // True when the window gained or lost the keyboard focus since the last
    // call; hasFocus then tells which came last.
    bool TakeFocusChange(bool& hasFocus);
    // The window itself, for the mouse's part of it (HostSDLInput).
    HostWindow& GetWindow() { return *m_window; }
    // Read from QUIL_DUMP_FRAMES when the output is first used.
    HostFrameDumper& GetFrameDumper() { return m_frameDumper; }

private:
    struct Settings
    {
        GXRenderModeObj renderMode;
        bool configured = false;
        const uint8_t* frameBuffer = nullptr;
        bool black = true;
    };

    HostVideoOutput();

    Settings m_pending;
    Settings m_current;
    bool m_isInitialised = false;
    unsigned int m_retraceCount = 0;
    VIRetraceCallback m_postRetraceCallback = nullptr;
    std::unique_ptr<HostWindow> m_window;
    HostFrameDumper m_frameDumper;
    HostFrameTimer m_frameTimer;
    HostHeapStatistics m_heapStatistics;
    HostRetracePacer m_pacer;
};
