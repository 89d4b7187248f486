/*
 * Builds a texture file in memory as one string of big-endian bytes: file header, table of header
 * offsets, texture headers, then the texels. Write encodes all pictures before it appends
 * anything, because the headers hold data offsets that depend on the encoded sizes. SplitAlpha
 * stands apart from this and prepares pixels whose alpha is to go into a second picture.
 */
#include "platform/host/TPLWriter.h"

#include "platform/host/TPLFile.h"
#include "platform/host/TPLTexelCodec.h"

#include <cstring>

namespace
{
const uint32_t TPL_WRAP_CLAMP = 0;
const uint32_t FILTER_LINEAR = 1;

void Append32(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char((value >> shift) & 0xFF));
}

void Append16(std::string& out, uint16_t value)
{
    out.push_back(char(value >> 8));
    out.push_back(char(value & 0xFF));
}

// Rounds up to a multiple of DATA_ALIGNMENT: 33 gives 64, and 64 stays 64.
uint32_t Aligned(size_t offset)
{
    return uint32_t((offset + TPLWriter::DATA_ALIGNMENT - 1) / TPLWriter::DATA_ALIGNMENT * TPLWriter::DATA_ALIGNMENT);
}
}

std::string TPLWriter::Write(const TPLFormatInfo& info, const uint8_t* rgba, uint16_t width, uint16_t height)
{
    return Write(info, {Picture{rgba, width, height}});
}

std::string TPLWriter::Write(const TPLFormatInfo& info, const std::vector<Picture>& pictures)
{
    const uint32_t count = uint32_t(pictures.size());
    const uint32_t tableOffset = TPLFile::FILE_HEADER_SIZE;
    const uint32_t headersOffset = tableOffset + count * TPLFile::TABLE_ENTRY_SIZE;

    // The texels of each texture start on an aligned offset after all headers.
    std::vector<std::vector<uint8_t>> texels;
    std::vector<uint32_t> dataOffsets;
    uint32_t end = headersOffset + count * TPLFile::TEXTURE_HEADER_SIZE;
    for (const Picture& picture : pictures) {
        texels.push_back(TPLTexelCodec::Encode(info, picture.rgba, picture.width, picture.height));
        dataOffsets.push_back(Aligned(end));
        // The next texture is placed after this unrounded end, so padding appears only between
        // textures and none follows the last.
        end = dataOffsets.back() + uint32_t(texels.back().size());
    }

    std::string out;
    Append32(out, TPLFile::MAGIC);
    Append32(out, count);
    Append32(out, tableOffset);
    for (uint32_t i = 0; i < count; ++i) {
        Append32(out, headersOffset + i * TPLFile::TEXTURE_HEADER_SIZE);
        Append32(out, 0);  // no palette
    }
    for (uint32_t i = 0; i < count; ++i) {
        Append16(out, pictures[i].height);
        Append16(out, pictures[i].width);
        Append32(out, info.format);
        Append32(out, dataOffsets[i]);
        Append32(out, TPL_WRAP_CLAMP);
        Append32(out, TPL_WRAP_CLAMP);
        Append32(out, FILTER_LINEAR);
        Append32(out, FILTER_LINEAR);
        Append32(out, 0);  // LOD bias 0.0
        out.append(4, '\0');  // edge LOD off, LOD 0 to 0, padding
    }
    for (uint32_t i = 0; i < count; ++i) {
        // Fills the gap up to the offset already written in the header. The offsets ascend, so
        // this lengthens the string and cuts nothing off.
        out.resize(dataOffsets[i], '\0');
        out.append(reinterpret_cast<const char*>(texels[i].data()), texels[i].size());
    }
    return out;
}

std::vector<uint8_t> TPLWriter::SplitAlpha(std::vector<uint8_t>& rgba)
{
    std::vector<uint8_t> alpha(rgba.size());
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        // Must run before the pixel's alpha is overwritten: (10, 20, 30, 128) gives (128, 128,
        // 128, 255) here and stays behind as (10, 20, 30, 255).
        std::memset(&alpha[i], rgba[i + 3], 3);
        alpha[i + 3] = 255;
        rgba[i + 3] = 255;
    }
    return alpha;
}
