/*
 * Checks a texture file held in memory and decodes its levels to RGBA. Bind walks the texture
 * table and hands each entry to ReadTexture, which parses one header and proves that all its
 * levels fit in the buffer. Only when every texture passes does the list become visible to Get and
 * DecodeLevel, which rely on those checks and point straight into the caller's buffer. A failure
 * at any point empties the list and leaves a reason in m_error.
 */
#include "platform/host/TPLFile.h"

#include "core/ByteOrder.h"
#include "platform/host/TPLTexelCodec.h"

#include <algorithm>
#include <cstring>

namespace
{
// Halves the side once per level but never goes below 1: a side of 20 gives 20, 10, 5, 2, 1, 1.
uint32_t LevelSide(uint32_t side, unsigned level) { return std::max<uint32_t>(1, side >> level); }

// Whether [offset, offset + length) lies inside a buffer of size bytes.
bool Fits(uint64_t offset, uint64_t length, size_t size) { return offset <= size && length <= size - offset; }
}

// Clearing the list here means a failed Bind never leaves textures readable. The constant false
// lets callers return the result directly.
bool TPLFile::Fail(const std::string& error)
{
    m_textures.clear();
    m_error = error;
    return false;
}

bool TPLFile::Bind(const void* data, size_t size)
{
    // The previous binding is dropped before any check, so its pointers do not survive a failed
    // Bind either.
    m_textures.clear();
    m_error.clear();
    const auto* file = static_cast<const uint8_t*>(data);
    if (!file || size < FILE_HEADER_SIZE)
        return Fail("shorter than a texture file header");
    if (ByteOrder::ReadBig32(file) != MAGIC)
        return Fail("not a texture file (wrong magic number)");
    const uint32_t count = ByteOrder::ReadBig32(file + 4);
    const uint32_t tableOffset = ByteOrder::ReadBig32(file + 8);
    if (count == 0)
        return Fail("holds no texture");
    if (count > MAX_TEXTURES)
        return Fail("its table lists " + std::to_string(count) + " textures, more than the " +
                    std::to_string(MAX_TEXTURES) + " a texture file may hold");
    // The product is taken in 64 bits and Fits subtracts rather than adds, so a huge offset cannot
    // wrap round and pass.
    if (!Fits(tableOffset, uint64_t(count) * TABLE_ENTRY_SIZE, size))
        return Fail("its texture table lies outside the file");

    // Headers are gathered in a local list and swapped in only once all are good, so a bad last
    // texture leaves none bound.
    std::vector<TPLTextureHeader> textures(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = file + tableOffset + i * TABLE_ENTRY_SIZE;
        // Only the first four bytes of an entry are used, the texture header's offset. ReadTexture
        // leaves its reason in m_error, which is given the texture's index here.
        if (!ReadTexture(file, size, ByteOrder::ReadBig32(entry), textures[i]))
            return Fail("texture " + std::to_string(i) + ": " + m_error);
    }
    m_textures.swap(textures);
    return true;
}

// Follows the first table entry to its header, checking each step against the bytes at hand.
// Format and texels are not looked at, so true does not mean that Bind would succeed.
bool TPLFile::ReadPixelSize(const void* head, size_t size, uint16_t& width, uint16_t& height)
{
    const auto* file = static_cast<const uint8_t*>(head);
    if (size < FILE_HEADER_SIZE || ByteOrder::ReadBig32(file) != MAGIC || ByteOrder::ReadBig32(file + 4) == 0)
        return false;
    const uint32_t tableOffset = ByteOrder::ReadBig32(file + 8);
    if (!Fits(tableOffset, TABLE_ENTRY_SIZE, size))
        return false;
    const uint32_t headerOffset = ByteOrder::ReadBig32(file + tableOffset);
    if (!Fits(headerOffset, TEXTURE_HEADER_SIZE, size))
        return false;
    height = ByteOrder::ReadBig16(file + headerOffset);
    width = ByteOrder::ReadBig16(file + headerOffset + 2);
    return width != 0 && height != 0;
}

bool TPLFile::ReadTexture(const uint8_t* file, size_t size, uint32_t headerOffset, TPLTextureHeader& texture)
{
    m_error.clear();
    if (!Fits(headerOffset, TEXTURE_HEADER_SIZE, size)) {
        m_error = "its header lies outside the file";
        return false;
    }
    const uint8_t* h = file + headerOffset;
    texture.height = ByteOrder::ReadBig16(h);
    texture.width = ByteOrder::ReadBig16(h + 2);
    texture.format = ByteOrder::ReadBig32(h + 4);
    texture.dataOffset = ByteOrder::ReadBig32(h + 8);
    texture.wrapS = ByteOrder::ReadBig32(h + 12);
    texture.wrapT = ByteOrder::ReadBig32(h + 16);
    texture.minFilter = ByteOrder::ReadBig32(h + 20);
    texture.magFilter = ByteOrder::ReadBig32(h + 24);
    const uint32_t biasBits = ByteOrder::ReadBig32(h + 28);
    // The bytes are first put in host order as an integer, then copied bit for bit into the float;
    // a cast would convert the number instead.
    std::memcpy(&texture.lodBias, &biasBits, sizeof biasBits);
    texture.edgeLODEnable = h[32];
    texture.minLOD = h[33];
    texture.maxLOD = h[34];

    texture.info = FindTPLFormatInfo(texture.format);
    if (!texture.info) {
        m_error = "unsupported texel format " + std::to_string(texture.format);
        return false;
    }
    if (texture.width == 0 || texture.height == 0) {
        m_error = "it has no pixels";
        return false;
    }
    // From here on maxLOD is at most 10, which bounds the level count and the shifts in LevelSide.
    if (texture.minLOD > texture.maxLOD || texture.maxLOD >= MAX_LEVELS) {
        m_error = "bad level range " + std::to_string(texture.minLOD) + " to " + std::to_string(texture.maxLOD);
        return false;
    }
    texture.levelCount = texture.maxLOD + 1u;
    // Adds up every level from 0, even when minLOD is higher. A 16x16 CMPR texture with maxLOD 1
    // needs 128 + 32 = 160 bytes.
    uint64_t dataSize = 0;
    for (unsigned level = 0; level < texture.levelCount; ++level)
        dataSize += GetTPLLevelByteSize(*texture.info, LevelSide(texture.width, level),
                                        LevelSide(texture.height, level));
    if (!Fits(texture.dataOffset, dataSize, size)) {
        m_error = "its texels lie outside the file";
        return false;
    }
    texture.data = file + texture.dataOffset;
    return true;
}

const TPLTextureHeader* TPLFile::Get(unsigned index) const
{
    return index < m_textures.size() ? &m_textures[index] : nullptr;
}

bool TPLFile::DecodeLevel(unsigned index, unsigned level, std::vector<uint8_t>& rgba, uint32_t& width,
                          uint32_t& height) const
{
    const TPLTextureHeader* texture = Get(index);
    if (!texture || level >= texture->levelCount)
        return false;
    const uint8_t* source = texture->data;
    // Levels lie back to back, so the start is found by skipping the larger ones, with the same
    // sizes that ReadTexture summed.
    for (unsigned l = 0; l < level; ++l)
        source += GetTPLLevelByteSize(*texture->info, LevelSide(texture->width, l), LevelSide(texture->height, l));
    width = LevelSide(texture->width, level);
    height = LevelSide(texture->height, level);
    rgba.assign(size_t(width) * height * 4, 0);
    TPLTexelCodec::Decode(*texture->info, source, width, height, rgba.data());
    return true;
}
