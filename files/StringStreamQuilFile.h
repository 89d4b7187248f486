#pragma once
#include "files/PlatformQuilFile.h"

#include <sstream>
#include <string>

// A read-only file over bytes held in memory: the entries of pack files and
// the files that QuilFile::ReadIntoMemory has read whole.
class StringStreamQuilFile : public PlatformQuilFile
{
public:
    StringStreamQuilFile(const QuilPath& path, std::ios_base::openmode mode, const std::string& bytes);

    bool IsOpen() const override { return true; }
    void Close() override {}
    std::streampos GetSize() const override { return m_size; }
    std::iostream& Read(void* buffer, long count) override;
    // Writing is a programming error: the assertion report.
    std::iostream& Write(const void* buffer, long count) override;
    const std::iostream& GetStream() const override { return m_stream; }
    std::iostream& GetStream() override { return m_stream; }

private:
    std::stringstream m_stream;
    std::streampos m_size;
};
