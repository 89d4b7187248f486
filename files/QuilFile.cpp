/*
 * Ties a handle to one platform file at a time, which theFileSystem finds or a derived class hands
 * in. Reads, writes and seeks go straight to that file and move its single stream position.
 * ReadWhole serves both whole-file forms: one returns the bytes as a string, the other swaps the
 * platform file for an in-memory one. ReleasePlatformFile is the one place where a held file is
 * deleted.
 */
#include "files/QuilFile.h"

#include "core/LogSystem.h"
#include "core/QuilException.h"
#include "files/FileSystem.h"
#include "files/PlatformFileSystem.h"
#include "files/PlatformQuilFile.h"
#include "files/StringStreamQuilFile.h"

#include <istream>

std::string QuilFile::endl;

QuilFile::QuilFile()
{
    // The test keeps a second handle from appending another newline to the shared string.
    if (endl.empty())
        endl.push_back('\n');
}

QuilFile::QuilFile(PlatformQuilFile* adopted) : QuilFile()
{
    m_platformFile = adopted;
}

QuilFile::~QuilFile()
{
    ReleasePlatformFile();
}

void QuilFile::Open(const QuilPath& path, std::ios_base::openmode mode)
{
    PlatformQuilFile* opened = theFileSystem->OpenFile(path, mode);
    // Released only after OpenFile has returned, so an exception there leaves the handle on its
    // old file. A null result still drops that file.
    ReleasePlatformFile();
    m_platformFile = opened;
}

bool QuilFile::IsOpen() const
{
    return m_platformFile && m_platformFile->IsOpen();
}

void QuilFile::Close()
{
    if (IsOpen())
        m_platformFile->Close();
}

std::iostream& QuilFile::GetStream() const
{
    return m_platformFile->GetStream();
}

const QuilPath& QuilFile::GetPath() const
{
    if (!m_platformFile)
        throw QuilException("QuilFile: Requested file path, but no file path was set.", "Exception");
    return m_platformFile->GetPath();
}

int64_t QuilFile::GetSize() const
{
    return static_cast<int64_t>(m_platformFile->GetSize());
}

std::string QuilFile::ReadIntoString()
{
    std::string text;
    ReadIntoString(text);
    return text;
}

void QuilFile::ReadIntoString(std::string& out)
{
    // Swapping with a temporary also gives up the old capacity. ReadWhole leaves the string alone
    // for an empty file, so earlier text must be gone by now.
    std::string().swap(out);
    if (!ReadWhole(out))
        std::string().swap(out);
}

void QuilFile::ReadIntoMemory()
{
    std::string bytes;
    if (!ReadWhole(bytes)) {
        Close();
        return;
    }
    auto* memoryFile = new StringStreamQuilFile(m_platformFile->GetPath(), m_platformFile->GetOpenMode(), bytes);
    // The path and mode above are read from the old file, so it can go only now.
    ReleasePlatformFile();
    m_platformFile = memoryFile;
}

std::iostream& QuilFile::Read(void* buffer, unsigned int count)
{
    return m_platformFile->Read(buffer, count);
}

std::iostream& QuilFile::Write(const void* buffer, unsigned int count)
{
    return m_platformFile->Write(buffer, count);
}

std::streampos QuilFile::TellG() const
{
    std::iostream& stream = GetStream();
    if (stream.fail())
        return std::streampos(-1);
    return stream.tellg();
}

void QuilFile::SeekG(int64_t offset, std::ios_base::seekdir direction)
{
    GetStream().seekg(offset, direction);
}

bool QuilFile::ReadWhole(std::string& out)
{
    std::iostream& stream = GetStream();
    // A whole-file read starts afresh even after an earlier read ran into the end.
    stream.clear();
    // Must follow the clear, since seekg does not move a stream whose fail bit is set.
    stream.seekg(0, std::ios_base::beg);
    const std::streamoff size = m_platformFile->GetSize();
    std::streamoff got = 0;
    // Size 0 skips the read and succeeds, as 0 equals 0; a size of -1 skips it too but fails the
    // comparison below.
    if (size > 0) {
        out.assign(static_cast<size_t>(size), '\0');
        stream.read(out.data(), size);
        got = stream.gcount();
    }
    // With 60 of 100 bytes read, the string still ends in 40 zeros, so callers discard it on
    // false.
    if (got != size) {
        theLog->Printf(Rgba::RED, "QuilFile: Could only read %lld of %lld bytes of '%s'.",
                       static_cast<long long>(got), static_cast<long long>(size),
                       m_platformFile->GetPath().GetTextForm().c_str());
        return false;
    }
    return true;
}

void QuilFile::ReleasePlatformFile()
{
    if (!m_platformFile)
        return;
    if (m_platformFile->IsOpen())
        m_platformFile->Close();
    delete m_platformFile;
    m_platformFile = nullptr;
}
