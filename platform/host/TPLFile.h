#pragma once
#include "platform/host/TPLFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The header of one texture of a texture file, as stored, plus where its
// texels lie in the bound buffer.
struct TPLTextureHeader
{
    uint16_t height = 0;
    uint16_t width = 0;
    uint32_t format = 0;
    uint32_t dataOffset = 0;
    uint32_t wrapS = 0;
    uint32_t wrapT = 0;
    uint32_t minFilter = 0;
    uint32_t magFilter = 0;
    float lodBias = 0.0f;
    uint8_t edgeLODEnable = 0;
    uint8_t minLOD = 0;
    uint8_t maxLOD = 0;
    const TPLFormatInfo* info = nullptr;
    const uint8_t* data = nullptr;  // level 0, then each smaller level
    unsigned levelCount = 1;        // levels 0 to maxLOD are stored
};

// Our reader of the console's texture files. A file is a 12-byte header
// (magic 0x0020AF30, texture count, offset of the texture table), the table
// of (texture header offset, palette header offset) pairs, 36-byte texture
// headers, and the texel data they point to; all big-endian.
//
// Files come from disc and are not trusted: Bind checks every offset and
// size against the buffer's length before anything points into it, so a
// bound file can be decoded without further checks. The buffer must outlive
// the binding.
class TPLFile
{
public:
    static constexpr uint32_t MAGIC = 0x0020AF30;
    static constexpr size_t FILE_HEADER_SIZE = 12;
    static constexpr size_t TABLE_ENTRY_SIZE = 8;
    static constexpr size_t TEXTURE_HEADER_SIZE = 36;
    static constexpr unsigned MAX_LEVELS = 11;
    // Every header of the table is kept while the file is bound: a few
    // bytes of table per header must not fill a heap. The game's files hold
    // at most 8.
    static constexpr uint32_t MAX_TEXTURES = 1024;

    // False, with the reason in GetError(), for anything that is not a
    // whole, consistent texture file of the formats this reader knows.
    bool Bind(const void* data, size_t size);
    // The pixel size of a file's first texture from the file's first bytes
    // alone, where its headers lie within them (the image tool writes them
    // in the first 64); false where they do not.
    static bool ReadPixelSize(const void* head, size_t size, uint16_t& width, uint16_t& height);
    unsigned GetTextureCount() const { return unsigned(m_textures.size()); }
    // Null past the last texture.
    const TPLTextureHeader* Get(unsigned index) const;
    const std::string& GetError() const { return m_error; }

    // One level as RGBA bytes, rows top first; false for a level not stored.
    bool DecodeLevel(unsigned index, unsigned level, std::vector<uint8_t>& rgba, uint32_t& width,
                     uint32_t& height) const;

private:
    bool Fail(const std::string& error);
    bool ReadTexture(const uint8_t* file, size_t size, uint32_t headerOffset, TPLTextureHeader& texture);

    std::vector<TPLTextureHeader> m_textures;
    std::string m_error;
};
