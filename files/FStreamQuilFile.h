#pragma once
#include "files/PlatformQuilFile.h"

#include <fstream>
#include <string>

// A platform file over a host file, with the standard file stream's meaning
// of the open modes. The size is recorded when the file is opened.
class FStreamQuilFile : public PlatformQuilFile
{
public:
    FStreamQuilFile(const QuilPath& path, std::ios_base::openmode mode, const std::string& hostFileName);
    ~FStreamQuilFile() override;

    bool IsOpen() const override { return m_stream.is_open(); }
    void Close() override;
    std::streampos GetSize() const override { return m_size; }
    std::iostream& Read(void* buffer, long count) override;
    std::iostream& Write(const void* buffer, long count) override;
    const std::iostream& GetStream() const override { return m_stream; }
    std::iostream& GetStream() override { return m_stream; }

private:
    std::fstream m_stream;
    std::streampos m_size;
};
