/*
 * Passes reads on to the file's own stream. A short read does not end the program: it shows in the
 * returned stream's state and gcount().
 */
#include "platform/wii/WiiDVDQuilFile.h"

#include "core/AssertionFailure.h"

WiiDVDQuilFile::WiiDVDQuilFile(int32_t entryNum, const QuilPath& path, std::ios_base::openmode mode)
    : PlatformQuilFile(path, mode), m_stream(entryNum)
{
}

std::iostream& WiiDVDQuilFile::Read(void* buffer, long count)
{
    m_stream.read(static_cast<char*>(buffer), count);
    return m_stream;
}

std::iostream& WiiDVDQuilFile::Write(const void*, long)
{
    QUIL_FAIL("WiiDVDQuilFile", "WiiDVDQuilFile : Cannot write to DVD file");
}
