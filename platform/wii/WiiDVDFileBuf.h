#pragma once
#include "platform/host/DVD.h"
#include "platform/host/OSMutex.h"

#include <cstdint>
#include <streambuf>

// A seekable input buffer over one disc file. The drive reads whole 32-byte
// units from offsets that are multiples of 4 into a 32-byte aligned buffer,
// so each refill reads an aligned window of at most 1024 bytes and hands out
// only the bytes of the file from the wanted position on. The file position
// is the offset just after the buffered bytes, where the next refill starts.
//
// Each refill raises the file system's loading flag for its read. Open, close
// and refill hold the buffer's own lock, so different files may be read from
// different threads; one buffer is not shared between threads.
class WiiDVDFileBuf : public std::streambuf
{
public:
    static constexpr int32_t READ_BUFFER_SIZE = 1024;

    explicit WiiDVDFileBuf(int32_t entryNum);
    ~WiiDVDFileBuf() override;
    WiiDVDFileBuf(const WiiDVDFileBuf&) = delete;
    WiiDVDFileBuf& operator=(const WiiDVDFileBuf&) = delete;

    bool IsOpen() const { return m_isOpen; }
    void Close();
    int32_t GetSize() const { return m_size; }

protected:
    int_type underflow() override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

private:
    // Empties the get area and refills it from the clamped position.
    pos_type MoveTo(int64_t position);

    char* m_buffer;
    bool m_isOpen = false;
    DVDFileInfo m_fileInfo;
    int32_t m_size = 0;
    int32_t m_position = 0;
    OSMutex m_mutex;
};
