/*
 * Carries out the video interface on the host: settings gather in a pending copy, Flush makes them
 * current, and WaitForRetrace shows the current picture and paces the program. A setter alone
 * therefore changes nothing on screen until the next Flush. Flush also passes a new mode's period
 * to the pacer and the time base and its size to the window, so that all three agree. The retrace
 * count drives the frame dump, the statistics, the field parity and the callback.
 */
#include "platform/host/HostVideoOutput.h"

#include "platform/host/DisplayBufferFormat.h"
#include "platform/host/HostTimeBase.h"
#include "platform/host/HostWindow.h"
#include "platform/host/SystemConfiguration.h"

HostVideoOutput& HostVideoOutput::Get()
{
    static HostVideoOutput output;
    return output;
}

HostVideoOutput::HostVideoOutput()
    : m_window(std::make_unique<HostWindow>())
{
    m_frameDumper.ReadEnvironment();
}

HostVideoOutput::~HostVideoOutput() = default;

// As on the console, only the first call does anything: the picture is black
// from then until the program first turns the black off.
void HostVideoOutput::Init()
{
    if (m_isInitialised)
        return;
    m_isInitialised = true;
    m_pending.frameBuffer = nullptr;
    m_pending.black = true;
    m_current.frameBuffer = nullptr;
    m_current.black = true;
}

void HostVideoOutput::Configure(const GXRenderModeObj& renderMode)
{
    m_pending.renderMode = renderMode;
    m_pending.configured = true;
}

void HostVideoOutput::SetNextFrameBuffer(const void* frameBuffer)
{
    m_pending.frameBuffer = static_cast<const uint8_t*>(frameBuffer);
}

void HostVideoOutput::SetBlack(bool black)
{
    m_pending.black = black;
}

void HostVideoOutput::Flush()
{
    const bool reconfigure = m_pending.configured;
    m_current = m_pending;
    // Configured is a one-time flag: the mode stays in the pending copy, but later flushes that
    // change only the buffer or the black flag do not set up the window and the period again.
    m_pending.configured = false;
    if (!reconfigure)
        return;
    const GXRenderModeObj& mode = m_current.renderMode;
    m_pacer.SetPeriod(mode.tvFormat == VI_PAL ? 1.0 / 50.0 : 1001.0 / 60000.0);
    HostTimeBase::SetVideoFramePeriod(m_pacer.GetPeriod());
    m_window->Configure(mode.fbWidth, mode.xfbHeight, GetWindowPixelAspectRatio(mode.fbWidth, mode.xfbHeight));
}

void HostVideoOutput::WaitForRetrace()
{
    // Counting first gives the timer, the dump, the statistics and the callback the same number
    // for this retrace.
    ++m_retraceCount;
    m_frameTimer.OnFrameDrawn(m_retraceCount);
    const GXRenderModeObj& mode = m_current.renderMode;
    // A null picture makes the window show black, whether the black flag is on or no buffer has
    // been set.
    const uint8_t* shown = m_current.black ? nullptr : m_current.frameBuffer;
    const unsigned int rowBytes = DisplayBufferFormat::GetRowBytes(mode.fbWidth);
    m_window->PumpEvents();
    m_window->Show(shown, rowBytes);
    if (m_frameDumper.IsFrameWanted(m_retraceCount) && mode.fbWidth > 0)
        m_frameDumper.WriteFrame(m_retraceCount, shown, mode.fbWidth, mode.xfbHeight, rowBytes);
    m_pacer.WaitForNextRetrace();
    m_frameTimer.OnRetraceDone();
    m_heapStatistics.OnRetrace(m_retraceCount);
    // The time base moves before the callback runs, so in virtual time the callback already reads
    // the new frame's time.
    HostTimeBase::OnRetrace();
    if (m_postRetraceCallback)
        m_postRetraceCallback(m_retraceCount);
}

unsigned int HostVideoOutput::GetNextField() const
{
    // The parity of the coming retrace: 1 while the count is 0, then 0, and so on in turn.
    return (m_retraceCount + 1) % 2;
}

VIRetraceCallback HostVideoOutput::SetPostRetraceCallback(VIRetraceCallback callback)
{
    const VIRetraceCallback previous = m_postRetraceCallback;
    m_postRetraceCallback = callback;
    return previous;
}

bool HostVideoOutput::TakeFocusChange(bool& hasFocus)
{
    const HostWindow::FocusChange change = m_window->TakeFocusChange();
    // False also when nothing changed, so hasFocus means something only when the method returns
    // true.
    hasFocus = change == HostWindow::FOCUS_GAINED;
    return change != HostWindow::FOCUS_UNCHANGED;
}

float HostVideoOutput::GetWindowPixelAspectRatio(unsigned int width, unsigned int height)
{
    if (width == 0 || height == 0)
        return 1.0f;
    const float shape = SCGetAspectRatio() == SC_ASPECT_RATIO_16x9 ? 16.0f / 9.0f : 4.0f / 3.0f;
    // A 640 x 480 picture at 16:9 gives 1.778 * 480 / 640 = 1.333, so each picture pixel is drawn
    // a third wider than it is high.
    return shape * static_cast<float>(height) / static_cast<float>(width);
}

void HostVideoOutput::SetFullScreen(bool fullScreen)
{
    m_window->SetFullScreen(fullScreen);
}

bool HostVideoOutput::IsFullScreen() const
{
    return m_window->IsFullScreen();
}

bool HostVideoOutput::IsCloseRequested() const
{
    return m_window->IsCloseRequested();
}
