#pragma once
#include "files/PlatformQuilFile.h"

#include <sstream>
#include <string>

// A file that lives only in memory, for reading and writing: a profile is
// put together here and reaches storage in one write, and each of its
// records is handed to its reader alone.
class MemoryQuilFile : public PlatformQuilFile
{
public:
    MemoryQuilFile(const QuilPath& path, std::ios_base::openmode mode, const std::string& bytes = std::string());

    bool IsOpen() const override { return true; }
    void Close() override {}
    std::streampos GetSize() const override;
    std::iostream& Read(void* buffer, long count) override;
    std::iostream& Write(const void* buffer, long count) override;
    const std::iostream& GetStream() const override { return m_stream; }
    std::iostream& GetStream() override { return m_stream; }

    std::string GetBytes() const { return m_stream.str(); }

private:
    std::stringstream m_stream;
};
