#pragma once
#include "files/QuilPath.h"

#include <cstdint>
#include <ios>
#include <istream>
#include <ostream>
#include <string>

class PlatformQuilFile;

// The engine's open-file handle. Code never opens a host file itself: it
// names the file by a QuilPath and a mode, and the file system asks its
// trees for a platform file, which the handle then owns. Only the text and
// binary forms (QuilFileText, QuilFileBinary) are ever made.
//
// Open, IsOpen, Close, GetPath and the destructor accept a handle whose open
// found nothing; every other operation needs an open file, so callers test
// IsOpen first.
class QuilFile
{
public:
    virtual ~QuilFile() = 0;
    QuilFile(const QuilFile&) = delete;
    QuilFile& operator=(const QuilFile&) = delete;

    void Open(const QuilPath& path, std::ios_base::openmode mode);
    bool IsOpen() const;
    // The platform file stays, so its path stays readable; the handle can be
    // opened again.
    void Close();
    std::iostream& GetStream() const;
    const QuilPath& GetPath() const;
    // The size the platform file records; needs an open file.
    int64_t GetSize() const;

    // The whole file from its first byte. A file that cannot be read to its
    // recorded size is logged and gives an empty string, never one padded
    // with zeros.
    std::string ReadIntoString();
    void ReadIntoString(std::string& out);
    // Reads the whole file and continues from memory. After a short read the
    // file is closed instead, so IsOpen tells the caller.
    void ReadIntoMemory();

    std::iostream& Read(void* buffer, unsigned int count);
    std::iostream& Write(const void* buffer, unsigned int count);
    // -1 when the stream has failed, which includes a read past its end.
    std::streampos TellG() const;
    void SeekG(int64_t offset, std::ios_base::seekdir direction);

    // Text writers end lines with this; one newline once any QuilFile exists.
    static std::string endl;

protected:
    QuilFile();
    // Takes ownership of a file that was opened without the file system.
    explicit QuilFile(PlatformQuilFile* adopted);

private:
    bool ReadWhole(std::string& out);
    void ReleasePlatformFile();

    PlatformQuilFile* m_platformFile = nullptr;
};
