/*
 * Turns finished canvases into texture files and optional PNG previews. A canvas is read out as
 * straight-alpha bytes, its clear pixels are given colours, and TPLWriter encodes the result, with
 * the transparency in a second file where the caller wants a pair. Textures and plain data files
 * both end in Write, which throws if the bytes did not reach the file.
 */
#include "tools/artmaker/ArtOutput.h"

#include "platform/host/TPLWriter.h"
#include "tools/artmaker/ArtCanvas.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace
{
// Gives every fully transparent pixel the average colour of its coloured
// neighbours, ring after ring, until every pixel has one.
void SpreadColours(std::vector<uint8_t>& rgba, int width, int height)
{
    // Any alpha above 0 counts as coloured, even 1, and such pixels are never changed.
    std::vector<uint8_t> known(size_t(width) * height);
    bool anyKnown = false;
    for (size_t i = 0; i < known.size(); ++i)
        anyKnown |= (known[i] = rgba[4 * i + 3] != 0);
    if (!anyKnown)
        return;
    // Each pass fills one ring: a lone coloured pixel in the middle of a 5 x 5 picture takes two
    // passes to fill it, and a third that changes nothing ends the loop.
    for (bool changed = true; changed;) {
        changed = false;
        // Pixels filled in this pass are marked in the copy, so they feed the next ring but not
        // this one; otherwise colours would smear along the scan order.
        std::vector<uint8_t> next = known;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const size_t i = size_t(y) * width + x;
                if (known[i])
                    continue;
                unsigned sum[3] = {0, 0, 0};
                unsigned count = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx;
                        const int ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height || !known[size_t(ny) * width + nx])
                            continue;
                        for (int c = 0; c < 3; ++c)
                            sum[c] += rgba[(size_t(ny) * width + nx) * 4 + c];
                        ++count;
                    }
                if (count == 0)
                    continue;
                // Adding half the count rounds to nearest: 200 and 101 sum to 301, and (301 + 1) /
                // 2 gives 151. Alpha stays 0.
                for (int c = 0; c < 3; ++c)
                    rgba[4 * i + c] = uint8_t((sum[c] + count / 2) / count);
                next[i] = 1;
                changed = true;
            }
        }
        known.swap(next);
    }
}

bool HasTransparency(const std::vector<uint8_t>& rgba)
{
    for (size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] != 255)
            return true;
    return false;
}

const TPLFormatInfo& Format(TPLFormat format)
{
    const TPLFormatInfo* info = FindTPLFormatInfo(format);
    if (!info || !info->writable)
        throw std::runtime_error("texture format " + std::to_string(unsigned(format)) + " cannot be written");
    return *info;
}
}

ArtOutput::ArtOutput(fs::path dataFolder, fs::path bannerFolder, fs::path previewFolder)
    : m_dataFolder(std::move(dataFolder)),
      m_bannerFolder(std::move(bannerFolder)),
      m_previewFolder(std::move(previewFolder))
{
}

void ArtOutput::WriteTexture(const std::string& name, const ArtCanvas& canvas, const ArtTexture& texture)
{
    const uint16_t width = uint16_t(canvas.GetWidth());
    const uint16_t height = uint16_t(canvas.GetHeight());
    std::vector<uint8_t> rgba = canvas.ToRGBA();
    SpreadColours(rgba, width, height);
    // The test still sees the canvas's own transparency, because spreading leaves alpha alone.
    if (texture.alpha == ArtTexture::Alpha::Companion && HasTransparency(rgba)) {
        const std::vector<uint8_t> alpha = TPLWriter::SplitAlpha(rgba);
        Write(m_dataFolder / (name + "_alpha.tpl"), TPLWriter::Write(Format(texture.alphaFormat), alpha.data(), width, height));
    }
    Write(m_dataFolder / (name + ".tpl"), TPLWriter::Write(Format(texture.format), rgba.data(), width, height));
    Preview(name, canvas);
}

void ArtOutput::WriteTextures(const fs::path& file, const std::vector<const ArtCanvas*>& canvases, TPLFormat format)
{
    // The pictures below hold bare pointers into these buffers, so they must live until
    // TPLWriter::Write returns.
    std::vector<std::vector<uint8_t>> pixels;
    std::vector<TPLWriter::Picture> pictures;
    for (const ArtCanvas* canvas : canvases) {
        pixels.push_back(canvas->ToRGBA());
        SpreadColours(pixels.back(), canvas->GetWidth(), canvas->GetHeight());
    }
    for (size_t i = 0; i < canvases.size(); ++i)
        pictures.push_back({pixels[i].data(), uint16_t(canvases[i]->GetWidth()), uint16_t(canvases[i]->GetHeight())});
    Write(file, TPLWriter::Write(Format(format), pictures));
    // Frames are numbered from 0: two frames of "icon.tpl" give icon0.png and icon1.png.
    for (size_t i = 0; i < canvases.size(); ++i)
        Preview(file.stem().string() + std::to_string(i), *canvases[i]);
}

void ArtOutput::WriteDataFile(const std::string& name, const std::string& bytes)
{
    Write(m_dataFolder / name, bytes);
}

void ArtOutput::Preview(const std::string& name, const ArtCanvas& canvas) const
{
    if (m_previewFolder.empty())
        return;
    // The name may hold folders, as in "gfx/balls/normal/red/roll00", so the parent folder is made
    // first.
    fs::path path = m_previewFolder / (name + ".png");
    fs::create_directories(path.parent_path());
    cairo_surface_t* surface = cairo_get_target(canvas.Cairo());
    cairo_surface_flush(surface);
    if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write '" + path.string() + "'");
}

void ArtOutput::Write(const fs::path& path, const std::string& bytes) const
{
    std::error_code error;
    // The error is not looked at here: without the folder the open fails, and the check at the end
    // reports it.
    fs::create_directories(path.parent_path(), error);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing pushes out the buffered bytes, so a failure such as a full disk shows before the
    // check.
    file.close();
    if (!file)
        throw std::runtime_error("cannot write '" + path.string() + "'");
}
