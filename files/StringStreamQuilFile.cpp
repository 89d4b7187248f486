/*
 * Serves reads from a string stream that holds its own copy of the bytes; the size is taken once,
 * at construction.
 */
#include "files/StringStreamQuilFile.h"

#include "core/AssertionFailure.h"

StringStreamQuilFile::StringStreamQuilFile(const QuilPath& path, std::ios_base::openmode mode, const std::string& bytes)
    : PlatformQuilFile(path, mode),
      m_stream(bytes, std::ios_base::in | std::ios_base::out),
      m_size(static_cast<std::streamoff>(bytes.size()))
{
}

std::iostream& StringStreamQuilFile::Read(void* buffer, long count)
{
    // A read past the end sets eofbit and failbit on the stream returned; its gcount() tells how
    // many bytes came.
    m_stream.read(static_cast<char*>(buffer), count);
    return m_stream;
}

std::iostream& StringStreamQuilFile::Write(const void*, long)
{
    QUIL_FAIL("StringStreamQuilFile", "StringStreamQuilFile: Attempted to write to file '%s' that is read only.",
              GetPath().GetStringVersion().c_str());
}
