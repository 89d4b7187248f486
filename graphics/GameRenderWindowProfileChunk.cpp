/*
 * Turns the render window's settings into a fixed run of bytes for the profile and back again.
 * Write appends the fields one after another, and Read picks them up at the matching offsets,
 * repairs values out of range and stores the results in the game variables and the window. The two
 * must agree on the order and width of the fields, and their sum must stay equal to PAYLOAD_SIZE.
 */
#include "graphics/GameRenderWindowProfileChunk.h"

#include "console/GameVarBool.h"
#include "console/GameVarStreamableType.h"
#include "core/ByteOrder.h"
#include "core/FactoryRegistrator.h"
#include "core/LogSystem.h"
#include "files/QuilFileBinary.h"
#include "graphics/GameRenderWindow.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <istream>
#include <string>

namespace
{
ProfileChunk* CreateGameRenderWindowProfileChunk()
{
    return new GameRenderWindowProfileChunk;
}

// Constructing this object at program start is what ties the chunk's name to its creation
// function; nothing else here refers to it.
FactoryRegistrator<ProfileChunk> g_gameRenderWindowProfileChunkRegistrator("GameRenderWindow",
                                                                           CreateGameRenderWindowProfileChunk);

void AppendBigEndian32(std::string& bytes, uint32_t value)
{
    // The highest byte goes first, whatever the machine's own order: 640 becomes 00 00 02 80.
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<char>(value >> shift));
}

void Warn(const QuilFileBinary& file, const std::string& problem)
{
    theLog->Printf(Rgba::YELLOW, "Profile %s, chunk GameRenderWindow: %s\n", file.GetPath().GetStringVersion().c_str(),
                   problem.c_str());
}

float ReadAspectRatio(const QuilFileBinary& file, float value, float fallback, const char* what)
{
    // Both limits are allowed values. The ratio feeds the average that IsWidescreen compares the
    // display with, so a wild one would tip the automatic choice.
    if (std::isfinite(value) && value >= GameRenderWindowProfileChunk::MINIMUM_ASPECT_RATIO &&
        value <= GameRenderWindowProfileChunk::MAXIMUM_ASPECT_RATIO)
        return value;
    Warn(file, std::string("the ") + what + " aspect ratio " + std::to_string(value) + " is out of range; using " +
                   std::to_string(fallback));
    return fallback;
}
}

void GameRenderWindowProfileChunk::Write(SubsystemImplementation& implementation, QuilFileBinary& file) const
{
    // The cast is unchecked: the chunk must be handed the render window's implementation and no
    // other.
    const GameRenderWindow& window = static_cast<const GameRenderWindow&>(implementation);
    std::string bytes;
    AppendBigEndian32(bytes, window.GetWidth());
    AppendBigEndian32(bytes, window.GetHeight());
    bytes.push_back(window.IsFullscreen() ? 1 : 0);
    AppendBigEndian32(bytes, static_cast<uint32_t>(window.m_safeRegionMode));
    AppendBigEndian32(bytes, std::bit_cast<uint32_t>(window.m_widescreenAspectRatio));
    AppendBigEndian32(bytes, std::bit_cast<uint32_t>(window.m_standardAspectRatio));
    AppendBigEndian32(bytes, std::bit_cast<uint32_t>(gv_SafeRegionZoomParam.Get()));
    // Two sizes, one flag byte and four more 32-bit fields make 4 + 4 + 1 + 16 = 25 bytes. A field
    // added above without raising PAYLOAD_SIZE would push the tail out of what is written.
    file.Write(bytes.data(), PAYLOAD_SIZE);
}

void GameRenderWindowProfileChunk::Read(SubsystemImplementation& implementation, QuilFileBinary& file)
{
    GameRenderWindow& window = static_cast<GameRenderWindow&>(implementation);
    unsigned char bytes[PAYLOAD_SIZE] = {};
    if (file.Read(bytes, PAYLOAD_SIZE).gcount() != PAYLOAD_SIZE) {
        Warn(file, "the settings are cut short; they stay as they were");
        return;
    }
    // The single flag byte at offset 8 leaves the later fields unaligned, at 9, 13, 17 and 21, so
    // each is assembled from bytes and the floats are then recovered from their bit patterns.
    const unsigned int width = ByteOrder::ReadBig32(bytes);
    const unsigned int height = ByteOrder::ReadBig32(bytes + 4);
    const bool fullScreen = bytes[8] != 0;
    int mode = static_cast<int32_t>(ByteOrder::ReadBig32(bytes + 9));
    const float widescreen = std::bit_cast<float>(ByteOrder::ReadBig32(bytes + 13));
    const float standard = std::bit_cast<float>(ByteOrder::ReadBig32(bytes + 17));
    float zoom = std::bit_cast<float>(ByteOrder::ReadBig32(bytes + 21));

    // IsWidescreen treats an unknown mode as standard, so a stored 7 would otherwise switch
    // widescreen off without a word.
    if (mode != GameRenderWindow::SAFE_REGION_AUTOMATIC && mode != GameRenderWindow::SAFE_REGION_WIDESCREEN &&
        mode != GameRenderWindow::SAFE_REGION_STANDARD) {
        Warn(file, "the safe-region mode " + std::to_string(mode) + " is unknown; deciding automatically");
        mode = GameRenderWindow::SAFE_REGION_AUTOMATIC;
    }
    // This test must come first: comparisons with a NaN are false, so the range check below would
    // let it through. An infinity does reach that check and is clamped.
    if (std::isnan(zoom)) {
        Warn(file, "the safe-region zoom is not a number; using the default");
        zoom = gv_SafeRegionZoomParam.GetDefault();
    } else if (zoom < 0.0f || zoom > 1.0f) {
        Warn(file, "the safe-region zoom " + std::to_string(zoom) + " is out of range; clamped to [0, 1]");
        zoom = std::fmin(std::fmax(zoom, 0.0f), 1.0f);
    }

    if (!gv_RenderWidth.IsSetFromCommandLine())
        gv_RenderWidth.Set(width);
    if (!gv_RenderHeight.IsSetFromCommandLine())
        gv_RenderHeight.Set(height);
    if (!gv_RenderFullscreen.IsSetFromCommandLine())
        gv_RenderFullscreen.Set(fullScreen);
    if (!gv_SafeRegionZoomParam.IsSetFromCommandLine())
        gv_SafeRegionZoomParam.Set(zoom);
    window.m_safeRegionMode = mode;
    window.m_widescreenAspectRatio =
        ReadAspectRatio(file, widescreen, GameRenderWindow::WIDESCREEN_ASPECT_RATIO, "widescreen");
    window.m_standardAspectRatio =
        ReadAspectRatio(file, standard, GameRenderWindow::STANDARD_ASPECT_RATIO, "standard");
}
