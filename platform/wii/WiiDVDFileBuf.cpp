/*
 * Feeds a standard input stream from a disc file through one small window held in memory. The
 * reader's place follows from m_position and the get area together, so a refill sets both, and a
 * seek empties the get area before it moves on. A file that could not be opened leaves a closed
 * buffer of size 0, whose reads report the end of the file.
 */
#include "platform/wii/WiiDVDFileBuf.h"

#include "core/AssertionFailure.h"
#include "core/WiiMutexLock.h"
#include "files/FileSystem.h"
#include "platform/wii/WiiFileSystem.h"

#include <algorithm>
#include <new>

namespace
{
void SetIsLoading(bool loading)
{
    if (auto* fileSystem = dynamic_cast<WiiFileSystem*>(theFileSystem.operator->()))
        fileSystem->SetIsLoading(loading);
}
}

WiiDVDFileBuf::WiiDVDFileBuf(int32_t entryNum)
    : m_buffer(static_cast<char*>(::operator new(READ_BUFFER_SIZE, DVD_BUFFER_ALIGNMENT)))
{
    OSInitMutex(&m_mutex);
    Wii::WiiMutexLock lock(&m_mutex);
    if (DVDFastOpen(entryNum, &m_fileInfo)) {
        m_isOpen = true;
        m_size = static_cast<int32_t>(m_fileInfo.length);
        m_position = 0;
    }
}

WiiDVDFileBuf::~WiiDVDFileBuf()
{
    Close();
    ::operator delete(m_buffer, DVD_BUFFER_ALIGNMENT);
}

void WiiDVDFileBuf::Close()
{
    Wii::WiiMutexLock lock(&m_mutex);
    // The destructor closes too, so a second call must find nothing left to do.
    if (!m_isOpen)
        return;
    DVDClose(&m_fileInfo);
    m_isOpen = false;
}

WiiDVDFileBuf::int_type WiiDVDFileBuf::underflow()
{
    // With 1100 bytes in the file and m_position 1030, the window starts at 1028 and skip is 2;
    // the 72 bytes left round up to a read of 96.
    const int32_t alignedStart = m_position & ~3;
    const int32_t skip = m_position - alignedStart;
    const int32_t readLength = std::min((m_size - alignedStart + 31) & ~31, READ_BUFFER_SIZE);

    int32_t got = 0;
    {
        Wii::WiiMutexLock lock(&m_mutex);
        if (!m_isOpen)
            return traits_type::eof();
        SetIsLoading(true);
        const int32_t read = DVDReadPrio(&m_fileInfo, m_buffer, readLength, alignedStart, 2);
        SetIsLoading(false);
        // Cuts off the padding of the last unit (96 read, 72 kept) and turns a negative error
        // result into 0, which ends as end of file.
        got = std::clamp(read, 0, m_size - alignedStart);
    }
    // At the end of a 1102-byte file the window starts at 1100: 2 bytes arrive, skip is 2, and
    // nothing new is left to hand out.
    if (got <= skip)
        return traits_type::eof();
    setg(m_buffer, m_buffer + skip, m_buffer + got);
    m_position = alignedStart + got;
    return traits_type::to_int_type(m_buffer[skip]);
}

WiiDVDFileBuf::pos_type WiiDVDFileBuf::MoveTo(int64_t position)
{
    m_position = static_cast<int32_t>(std::clamp<int64_t>(position, 0, m_size));
    // Bytes still buffered from before the move must not be handed out,
    // even when the refill finds the end of the file.
    setg(m_buffer, m_buffer, m_buffer);
    underflow();
    // After moving to 1030 of 1100, m_position is 1100 with 70 bytes unread, which gives 1030
    // again. A target outside the file gives the nearer end instead of failing.
    return pos_type(m_position - (egptr() - gptr()));
}

WiiDVDFileBuf::pos_type WiiDVDFileBuf::seekpos(pos_type position, std::ios_base::openmode)
{
    return MoveTo(static_cast<std::streamoff>(position));
}

WiiDVDFileBuf::pos_type WiiDVDFileBuf::seekoff(off_type offset, std::ios_base::seekdir direction,
                                               std::ios_base::openmode)
{
    // The position the reader sees lies before the bytes still buffered.
    const int64_t current = m_position - (egptr() - gptr());
    switch (direction) {
    case std::ios_base::beg:
        return MoveTo(offset);
    case std::ios_base::cur:
        // A mere question for the position, as tellg() asks it, keeps the buffered bytes and reads
        // nothing.
        if (offset == 0)
            return pos_type(current);
        return MoveTo(current + offset);
    case std::ios_base::end:
        return MoveTo(static_cast<int64_t>(m_size) + offset);
    default:
        QUIL_FAIL("WiiDVDFileBuf", "WiiDVDFileBuf : Unknown seekdir in seekoff");
    }
}
