#pragma once
#include "files/PackFile.h"

// A pack that already lies in memory (the memory pack, mounted under the
// empty root). The bytes are neither copied nor owned: they must stay valid
// and unchanged while the tree can be read. Over a null pointer or no bytes
// it holds nothing.
class MemoryPackFile : public PackFile
{
public:
    MemoryPackFile(const unsigned char* bytes, int size);

    void Initialize() override;
    std::string GetMemoryFile(const BasicPath<>& path) override;
    // A memory pack lies in no native file: nothing is written.
    void GetRealFileNameWithStartAndSize(const BasicPath<>& path, NativePath* file, unsigned long* start,
                                         unsigned long* size) override
    {
    }

protected:
    bool ReadAt(uint64_t offset, char* destination, uint64_t count) override;
    std::string GetPackName() const override { return "the memory pack"; }

private:
    const unsigned char* m_bytes;
    uint64_t m_size;
};
