#include "platform/host/TPLWriter.h"

#include "platform/host/TPLFile.h"
#include "platform/host/TPLTexelCodec.h"

#include <vector>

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
}

std::string TPLWriter::Write(const TPLFormatInfo& info, const uint8_t* rgba, uint16_t width, uint16_t height)
{
    const uint32_t tableOffset = TPLFile::FILE_HEADER_SIZE;
    const uint32_t headerOffset = tableOffset + TPLFile::TABLE_ENTRY_SIZE;
    const uint32_t headerEnd = headerOffset + TPLFile::TEXTURE_HEADER_SIZE;
    const uint32_t dataOffset = (headerEnd + DATA_ALIGNMENT - 1) / DATA_ALIGNMENT * DATA_ALIGNMENT;

    std::string out;
    Append32(out, TPLFile::MAGIC);
    Append32(out, 1);
    Append32(out, tableOffset);
    Append32(out, headerOffset);
    Append32(out, 0);  // no palette

    Append16(out, height);
    Append16(out, width);
    Append32(out, info.format);
    Append32(out, dataOffset);
    Append32(out, TPL_WRAP_CLAMP);
    Append32(out, TPL_WRAP_CLAMP);
    Append32(out, FILTER_LINEAR);
    Append32(out, FILTER_LINEAR);
    Append32(out, 0);  // LOD bias 0.0
    out.append(4, '\0');  // edge LOD off, LOD 0 to 0, padding
    out.resize(dataOffset, '\0');

    const std::vector<uint8_t> texels = TPLTexelCodec::Encode(info, rgba, width, height);
    out.append(reinterpret_cast<const char*>(texels.data()), texels.size());
    return out;
}
