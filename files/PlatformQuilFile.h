#pragma once
#include "files/QuilPath.h"

#include <ios>
#include <iosfwd>

// One open platform file, as a file tree hands it out. Every platform file
// is stream-based: Read and Write are the stream's read and write, so the
// stream's end-of-file and fail states tell the caller how a read went.
class PlatformQuilFile
{
public:
    PlatformQuilFile(const QuilPath& path, std::ios_base::openmode mode) : m_path(path), m_mode(mode) {}
    virtual ~PlatformQuilFile() = default;
    PlatformQuilFile(const PlatformQuilFile&) = delete;
    PlatformQuilFile& operator=(const PlatformQuilFile&) = delete;

    virtual bool IsOpen() const = 0;
    virtual void Close() = 0;
    virtual std::streampos GetSize() const = 0;
    virtual std::iostream& Read(void* buffer, long count) = 0;
    virtual std::iostream& Write(const void* buffer, long count) = 0;
    virtual const std::iostream& GetStream() const = 0;
    virtual std::iostream& GetStream() = 0;

    const QuilPath& GetPath() const { return m_path; }
    std::ios_base::openmode GetOpenMode() const { return m_mode; }

private:
    QuilPath m_path;
    std::ios_base::openmode m_mode;
};
