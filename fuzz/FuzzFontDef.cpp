// libFuzzer target: a font definition file of the game data read into a
// bitmap font (with a page texture of its own), then text measured and
// broken into lines with it.
#include "FuzzSupport.h"

#include "core/QuilException.h"
#include "graphics/FontBitmap.h"
#include "graphics/FontDescriptor.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/TextureManager.h"
#include "platform/host/TPLFormat.h"
#include "platform/host/TPLWriter.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace
{
std::filesystem::path g_fonts;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::MountDataFolder("quil-fuzz-fonts");
    g_fonts = FuzzSupport::DataFolder() / "locale" / "fonts";
    std::filesystem::create_directories(g_fonts);
    // Four bytes for each of 64 x 32 pixels, 8192 in all, every one 255: an opaque white page.
    const std::vector<uint8_t> rgba(64 * 32 * 4, 255);
    std::ofstream(g_fonts / "Fuzz_Common0.tpl", std::ios::binary)
        << TPLWriter::Write(*FindTPLFormatInfo(TPL_FORMAT_RGBA8), rgba.data(), 64, 32);
    theRenderer.DoCreate();
    theTextureManager.DoCreate();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (FuzzSupport::MentionsInclude(input))
        return 0;
    // Truncating leaves nothing of a longer earlier input, and the temporary stream closes at the
    // end of this statement, so the file is complete before the font is made.
    std::ofstream(g_fonts / "Fuzz_Common.fontdef", std::ios::binary | std::ios::trunc) << input;
    // The flag follows the input's size, odd or even, so a saved input takes the same path when
    // run again.
    const FontDescriptor descriptor("Fuzz", size % 2 ? FontDescriptor::FLAG_FIXED_WIDTH_NUMERALS : 0u);
    try {
        FontBitmap font(descriptor);
        UnicodeString text;
        // At most 64 bytes become text. Those divisible by 3 turn into spaces, which give the
        // wrapping places to break: 99 becomes a space, 97 stays.
        for (size_t i = 0; i < size && i < 64; ++i)
            text.push_back(data[i] % 3 == 0 ? static_cast<unsigned short>(' ') : data[i]);
        font.CalcStringRenderSize(text, 20.0f);
        // A definition refused with a QuilException never gets this far.
        font.CalcStringWordWrappedHeight(text, 100.0f, 20.0f);
    } catch (const QuilException&) {
    }
    return 0;
}
