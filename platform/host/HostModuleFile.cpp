/*
 * Reads and writes the module container. Parse and Write go through the same fields in the same
 * order, so a change to one needs the same change in the other. Reader checks the bytes left
 * before each read, and Parse gives up at the first that fails. The pack is not copied: the result
 * points into the caller's bytes, which must outlive it.
 */
#include "platform/host/HostModuleFile.h"

#include <cstring>

namespace
{
const char MODULE_MAGIC[4] = {'Q', 'R', 'S', 'O'};
const char MODULE_LIST_MAGIC[4] = {'Q', 'S', 'E', 'L'};

class Reader
{
public:
    Reader(const unsigned char* bytes, uint64_t size) : m_bytes(bytes), m_size(size) {}

    bool ReadU32(uint32_t& value)
    {
        // The position never passes the size, so this subtraction cannot wrap; adding to the
        // position and comparing is not needed.
        if (m_size - m_position < 4)
            return false;
        const unsigned char* at = m_bytes + m_position;
        value = static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 |
                static_cast<uint32_t>(at[2]) << 8 | static_cast<uint32_t>(at[3]);
        m_position += 4;
        return true;
    }

    const unsigned char* Take(uint32_t count)
    {
        // Null means too few bytes are left. A count of 0 succeeds even at the very end, which is
        // how an empty name or an empty pack is told from a cut-off one.
        if (m_size - m_position < count)
            return nullptr;
        const unsigned char* at = m_bytes + m_position;
        m_position += count;
        return at;
    }

    bool ReadNames(std::vector<std::string>& names)
    {
        uint32_t count = 0;
        if (!ReadU32(count))
            return false;
        // The count is not used to reserve memory. One larger than the data can hold ends at the
        // first name that cannot be read, with the names before it already in the list.
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t length = 0;
            const unsigned char* text = ReadU32(length) ? Take(length) : nullptr;
            if (!text)
                return false;
            names.emplace_back(reinterpret_cast<const char*>(text), length);
        }
        return true;
    }

private:
    const unsigned char* m_bytes;
    uint64_t m_size;
    uint64_t m_position = 0;
};

void AppendU32(std::string& out, uint64_t value)
{
    // The highest byte goes first, as ReadU32 expects: 258 is written as 0, 0, 1, 2.
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xff);
}

void AppendNames(std::string& out, const std::vector<std::string>& names)
{
    AppendU32(out, names.size());
    for (const std::string& name : names) {
        AppendU32(out, name.size());
        out += name;
    }
}
}

std::optional<HostModuleFile> HostModuleFile::Parse(const unsigned char* bytes, uint64_t size)
{
    if (!bytes)
        return std::nullopt;
    Reader reader(bytes, size);
    HostModuleFile module;
    const unsigned char* magic = reader.Take(4);
    uint32_t version = 0;
    if (!magic || !reader.ReadU32(version) || version != VERSION)
        return std::nullopt;
    if (std::memcmp(magic, MODULE_LIST_MAGIC, 4) == 0)
        module.m_isModuleList = true;
    else if (std::memcmp(magic, MODULE_MAGIC, 4) != 0)
        return std::nullopt;
    if (!reader.ReadU32(module.m_dataBlockSize) || module.m_dataBlockSize > MAXIMUM_DATA_BLOCK_SIZE ||
        !reader.ReadNames(module.m_imports) ||
        !reader.ReadNames(module.m_exports) || !reader.ReadU32(module.m_packSize))
        return std::nullopt;
    module.m_pack = reader.Take(module.m_packSize);
    if (!module.m_pack)
        return std::nullopt;
    return module;
}

std::string HostModuleFile::Write(bool isModuleList, uint32_t dataBlockSize, const std::vector<std::string>& imports,
                                  const std::vector<std::string>& exports, const std::string& pack)
{
    // The length is given because the magic has no terminating zero.
    std::string out(isModuleList ? MODULE_LIST_MAGIC : MODULE_MAGIC, 4);
    AppendU32(out, VERSION);
    AppendU32(out, dataBlockSize);
    AppendNames(out, imports);
    AppendNames(out, exports);
    AppendU32(out, pack.size());
    out += pack;
    return out;
}
