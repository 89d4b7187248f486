/*
 * Implements the file interface over a string stream that is open both ways whatever the mode
 * says; writing starts at byte 0, over the initial bytes.
 */
#include "files/MemoryQuilFile.h"

MemoryQuilFile::MemoryQuilFile(const QuilPath& path, std::ios_base::openmode mode, const std::string& bytes)
    : PlatformQuilFile(path, mode), m_stream(bytes, std::ios_base::in | std::ios_base::out | std::ios_base::binary)
{
}

std::streampos MemoryQuilFile::GetSize() const
{
    // Copies the whole content to measure it.
    return static_cast<std::streamoff>(m_stream.str().size());
}

std::iostream& MemoryQuilFile::Read(void* buffer, long count)
{
    m_stream.read(static_cast<char*>(buffer), count);
    return m_stream;
}

std::iostream& MemoryQuilFile::Write(const void* buffer, long count)
{
    m_stream.write(static_cast<const char*>(buffer), count);
    return m_stream;
}
