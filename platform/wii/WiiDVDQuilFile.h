#pragma once
#include "files/PlatformQuilFile.h"
#include "platform/wii/WiiDVDIStream.h"

// An open file of the disc. It can only be read: writing is a programming
// error and ends the program through the assertion report.
class WiiDVDQuilFile : public PlatformQuilFile
{
public:
    WiiDVDQuilFile(int32_t entryNum, const QuilPath& path, std::ios_base::openmode mode);

    bool IsOpen() const override { return m_stream.GetFileBuf().IsOpen(); }
    void Close() override { m_stream.GetFileBuf().Close(); }
    std::streampos GetSize() const override { return std::streamoff(m_stream.GetFileBuf().GetSize()); }
    std::iostream& Read(void* buffer, long count) override;
    std::iostream& Write(const void* buffer, long count) override;
    const std::iostream& GetStream() const override { return m_stream; }
    std::iostream& GetStream() override { return m_stream; }

private:
    WiiDVDIStream m_stream;
};
