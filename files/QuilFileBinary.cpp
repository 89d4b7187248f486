/*
 * Adds the binary flag to the caller's mode and decodes integers and strings directly from the
 * base class's stream.
 */
#include "files/QuilFileBinary.h"

#include "core/ByteOrder.h"
#include "core/StringUtils.h"

#include <istream>

QuilFileBinary::QuilFileBinary(const QuilPath& path, std::ios_base::openmode mode)
{
    Open(path, mode | std::ios_base::binary);
}

QuilFileBinary::QuilFileBinary(PlatformQuilFile* adopted) : QuilFile(adopted) {}

QuilFileBinary::~QuilFileBinary() = default;

uint32_t QuilFileBinary::ReadBigEndian32()
{
    // Zeroed first, so a read that delivers only 12 34 yields 0x12340000.
    unsigned char bytes[4] = {};
    GetStream().read(reinterpret_cast<char*>(bytes), sizeof bytes);
    return ByteOrder::ReadBig32(bytes);
}

QuilFileBinary& operator>>(QuilFileBinary& file, std::string& text)
{
    ReadBinary(file.GetStream(), text);
    return file;
}
