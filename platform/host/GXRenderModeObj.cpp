/*
 * Builds the standard video modes from one constexpr template and derives overscan-trimmed copies
 * of them. The modes differ in format, scan, height and vertical origin; the scan also picks the
 * frame-buffer mode and vertical filter.
 */
#include "platform/host/GXRenderModeObj.h"

#include <algorithm>

namespace
{
// Interlaced modes soften each line with its neighbours against flicker;
// progressive modes show every line as drawn.
constexpr uint8_t DEFLICKER_FILTER[7] = {0, 0, 16, 32, 16, 0, 0};
// Both filters sum to 64 (16 + 32 + 16 against a single 64), so neither scan type weighs a picture
// more heavily.
constexpr uint8_t SHARP_FILTER[7] = {0, 0, 0, 64, 0, 0, 0};

constexpr GXRenderModeObj MakeMode(VITvFormat format, VIScanMode scan, uint16_t height, uint16_t viYOrigin)
{
    GXRenderModeObj mode;
    mode.tvFormat = format;
    mode.scanMode = scan;
    mode.fbWidth = 640;
    mode.efbHeight = height;
    mode.xfbHeight = height;
    mode.viXOrigin = 40;
    mode.viYOrigin = viYOrigin;
    mode.viWidth = 640;
    mode.viHeight = height;
    mode.xfbMode = scan == VI_PROGRESSIVE ? VI_XFBMODE_SF : VI_XFBMODE_DF;
    mode.fieldRendering = false;
    mode.antialiasing = false;
    for (auto& sample : mode.samplePattern) {
        sample[0] = 6;
        sample[1] = 6;
    }
    const uint8_t* filter = scan == VI_PROGRESSIVE ? SHARP_FILTER : DEFLICKER_FILTER;
    for (int i = 0; i < 7; ++i)
        mode.verticalFilter[i] = filter[i];
    return mode;
}
}

const GXRenderModeObj GXNtsc480IntDf = MakeMode(VI_NTSC, VI_INTERLACE, 480, 0);
const GXRenderModeObj GXNtsc480Prog = MakeMode(VI_NTSC, VI_PROGRESSIVE, 480, 0);
const GXRenderModeObj GXPal528IntDf = MakeMode(VI_PAL, VI_INTERLACE, 528, 23);
const GXRenderModeObj GXMpal480IntDf = MakeMode(VI_MPAL, VI_INTERLACE, 480, 0);
const GXRenderModeObj GXMpal480Prog = MakeMode(VI_MPAL, VI_PROGRESSIVE, 480, 0);
const GXRenderModeObj GXEurgb60Hz480IntDf = MakeMode(VI_EURGB60, VI_INTERLACE, 480, 0);
const GXRenderModeObj GXEurgb60Hz480Prog = MakeMode(VI_EURGB60, VI_PROGRESSIVE, 480, 0);

// Each field is computed from its own old value alone, so in and out may be the same object.
void GXAdjustForOverscan(const GXRenderModeObj* in, GXRenderModeObj* out, uint16_t horizontal, uint16_t vertical)
{
    *out = *in;
    const auto shrink = [](uint16_t size, uint16_t margin) {
        // The margin comes off both sides: 640 with a margin of 16 gives 608. The min stops the
        // unsigned result wrapping: 480 with a margin of 300 gives 0.
        return static_cast<uint16_t>(size - std::min<int>(size, 2 * margin));
    };
    out->fbWidth = shrink(in->fbWidth, horizontal);
    out->efbHeight = shrink(in->efbHeight, vertical);
    out->xfbHeight = shrink(in->xfbHeight, vertical);
    // The origin moves by one margin while the size loses two, which keeps the picture centred: 40
    // and 640 with a margin of 16 become 56 and 608.
    out->viXOrigin = static_cast<uint16_t>(in->viXOrigin + horizontal);
    out->viYOrigin = static_cast<uint16_t>(in->viYOrigin + vertical);
    out->viWidth = shrink(in->viWidth, horizontal);
    out->viHeight = shrink(in->viHeight, vertical);
}
