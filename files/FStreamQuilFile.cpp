/*
 * Passes reads and writes straight to a standard file stream, so a failed one shows only in the
 * state of the stream returned, and later writes leave the recorded size as it was.
 */
#include "files/FStreamQuilFile.h"

#include <filesystem>
#include <system_error>

FStreamQuilFile::FStreamQuilFile(const QuilPath& path, std::ios_base::openmode mode, const std::string& hostFileName)
    : PlatformQuilFile(path, mode), m_stream(hostFileName, mode), m_size(0)
{
    // The stream is already open here, so a truncating mode gives 0; a failed size query also
    // leaves 0 instead of throwing.
    std::error_code error;
    const auto size = std::filesystem::file_size(hostFileName, error);
    if (m_stream.is_open() && !error)
        m_size = static_cast<std::streamoff>(size);
}

FStreamQuilFile::~FStreamQuilFile()
{
    Close();
}

void FStreamQuilFile::Close()
{
    if (m_stream.is_open())
        m_stream.close();
}

std::iostream& FStreamQuilFile::Read(void* buffer, long count)
{
    m_stream.read(static_cast<char*>(buffer), count);
    return m_stream;
}

std::iostream& FStreamQuilFile::Write(const void* buffer, long count)
{
    m_stream.write(static_cast<const char*>(buffer), count);
    return m_stream;
}
