#pragma once
#include <cstdint>

// The TV formats as the video interface reports them (VIGetTvFormat). Values
// 3 and 4 are development units' formats that no retail console reports.
enum VITvFormat : unsigned int
{
    VI_NTSC = 0,
    VI_PAL = 1,
    VI_MPAL = 2,
    VI_DEBUG = 3,
    VI_DEBUG_PAL = 4,
    VI_EURGB60 = 5,
};

enum VIScanMode : unsigned int
{
    VI_INTERLACE = 0,
    VI_NON_INTERLACE = 1,
    VI_PROGRESSIVE = 2,
};

// Whether a display frame buffer holds one field or both fields of a frame.
enum VIXFBMode : unsigned int
{
    VI_XFBMODE_SF = 0,
    VI_XFBMODE_DF = 1,
};

// How a picture is rendered and shown: the embedded frame buffer GX draws
// into, the display (external) frame buffer it is copied to, and where the
// video interface places that buffer on the TV. Display frame buffers hold
// fbWidth (rounded up to 16) x xfbHeight pixels in DisplayBufferFormat.
struct GXRenderModeObj
{
    VITvFormat tvFormat = VI_NTSC;
    VIScanMode scanMode = VI_INTERLACE;
    uint16_t fbWidth = 0;
    uint16_t efbHeight = 0;
    uint16_t xfbHeight = 0;
    uint16_t viXOrigin = 0;
    uint16_t viYOrigin = 0;
    uint16_t viWidth = 0;
    uint16_t viHeight = 0;
    VIXFBMode xfbMode = VI_XFBMODE_SF;
    bool fieldRendering = false;
    bool antialiasing = false;
    // Sub-pixel sample positions, twelfths of a pixel: three samples for each
    // of four pixels.
    uint8_t samplePattern[12][2] = {};
    // Weights (out of 64) of the seven lines that make one display line.
    uint8_t verticalFilter[7] = {};
};

extern const GXRenderModeObj GXNtsc480IntDf;
extern const GXRenderModeObj GXNtsc480Prog;
extern const GXRenderModeObj GXPal528IntDf;
extern const GXRenderModeObj GXMpal480IntDf;
extern const GXRenderModeObj GXMpal480Prog;
extern const GXRenderModeObj GXEurgb60Hz480IntDf;
extern const GXRenderModeObj GXEurgb60Hz480Prog;

// Shrinks a render mode by an overscan margin on each side: the frame
// buffers lose twice the margin, the picture moves in by it.
void GXAdjustForOverscan(const GXRenderModeObj* in, GXRenderModeObj* out, uint16_t horizontal, uint16_t vertical);
