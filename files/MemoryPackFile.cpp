/*
 * Lets PackFile read its dictionary and entries from a byte array: Initialize passes the array's
 * size to ReadPack, which fetches bytes back through ReadAt.
 */
#include "files/MemoryPackFile.h"

#include <cstring>

MemoryPackFile::MemoryPackFile(const unsigned char* bytes, int size)
    : PackFile(BasicCaseInsensitiveString<>()),
      m_bytes(size > 0 ? bytes : nullptr),
      m_size(m_bytes ? static_cast<uint64_t>(size) : 0)
{
}

void MemoryPackFile::Initialize()
{
    if (m_bytes)
        ReadPack(m_size);
}

bool MemoryPackFile::ReadAt(uint64_t offset, char* destination, uint64_t count)
{
    // Subtracting after the offset check cannot wrap, whereas offset + count could overflow.
    if (!m_bytes || offset > m_size || count > m_size - offset)
        return false;
    std::memcpy(destination, m_bytes + offset, count);
    return true;
}

std::string MemoryPackFile::GetMemoryFile(const BasicPath<>& path)
{
    const PackEntry* entry = GetPackEntry(path);
    std::string bytes;
    if (entry && !entry->m_isDirectory)
        ReadEntry(path, *entry, bytes);
    return bytes;
}
