#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A module as this PC stores it, in a container of our own; every number is
// an unsigned 32-bit big-endian integer and every name a count and its bytes:
//     magic "QRSO" (a module that is linked) or "QSEL" (the program's own
//     module list), the version 1, the size of the module's zero-filled data
//     block, the names it imports, the names it exports, and the bytes of the
//     pack it hands over (a count and the bytes).
// The only export with code behind it is "GetMemoryPack".
struct HostModuleFile
{
    static constexpr uint32_t VERSION = 1;
    // A larger zero-filled block would take most of a memory region: such
    // a module is refused as damaged.
    static constexpr uint32_t MAXIMUM_DATA_BLOCK_SIZE = 1024 * 1024;

    bool m_isModuleList = false;
    uint32_t m_dataBlockSize = 0;
    std::vector<std::string> m_imports;
    std::vector<std::string> m_exports;
    // Inside the parsed bytes.
    const unsigned char* m_pack = nullptr;
    uint32_t m_packSize = 0;

    // Nothing when the bytes are not a whole container, or its data block is
    // over the limit.
    static std::optional<HostModuleFile> Parse(const unsigned char* bytes, uint64_t size);
    static std::string Write(bool isModuleList, uint32_t dataBlockSize, const std::vector<std::string>& imports,
                             const std::vector<std::string>& exports, const std::string& pack);
};
