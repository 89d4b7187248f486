#include "platform/wii/WiiDVDIStream.h"

WiiDVDIStream::WiiDVDIStream(int32_t entryNum)
    : std::iostream(nullptr), m_fileBuf(entryNum)
{
    // The buffer is a member, built after the stream base.
    rdbuf(&m_fileBuf);
}

WiiDVDIStream::~WiiDVDIStream() = default;
