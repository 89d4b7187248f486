#pragma once
#include "platform/wii/WiiDVDFileBuf.h"

#include <istream>

// The stream of one open disc file, over its own disc file buffer.
class WiiDVDIStream : public std::iostream
{
public:
    explicit WiiDVDIStream(int32_t entryNum);
    ~WiiDVDIStream() override;

    WiiDVDFileBuf& GetFileBuf() { return m_fileBuf; }
    const WiiDVDFileBuf& GetFileBuf() const { return m_fileBuf; }

private:
    WiiDVDFileBuf m_fileBuf;
};
