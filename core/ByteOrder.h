/*
 * Builds and splits integers byte by byte with shifts, so the address needs no alignment.
 */
#pragma once
#include <cstdint>

// Numbers in files and on the disc are big-endian whatever the host's order.
namespace ByteOrder
{
inline uint16_t ReadBig16(const void* at)
{
    const auto* bytes = static_cast<const uint8_t*>(at);
    return uint16_t(bytes[0] << 8 | bytes[1]);
}

inline uint32_t ReadBig32(const void* at)
{
    const auto* bytes = static_cast<const uint8_t*>(at);
    // Widened before shifting: a byte of 0x80 or more, promoted to int, would reach the sign bit.
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

inline void WriteBig16(void* at, uint16_t value)
{
    auto* bytes = static_cast<uint8_t*>(at);
    bytes[0] = uint8_t(value >> 8);
    bytes[1] = uint8_t(value);
}

inline void WriteBig32(void* at, uint32_t value)
{
    auto* bytes = static_cast<uint8_t*>(at);
    // 0x12345678 is stored as 0x12, 0x34, 0x56, 0x78; each cast keeps the low eight bits.
    bytes[0] = uint8_t(value >> 24);
    bytes[1] = uint8_t(value >> 16);
    bytes[2] = uint8_t(value >> 8);
    bytes[3] = uint8_t(value);
}
}
