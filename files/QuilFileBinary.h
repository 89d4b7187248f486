#pragma once
#include "files/QuilFile.h"

#include <concepts>
#include <cstdint>
#include <string>

// A file opened as binary. Its integers are 32 bits, most significant byte
// first (the byte order of the console the saved files come from); strings
// are a 32-bit count followed by their bytes (ReadBinary / WriteBinary).
class QuilFileBinary : public QuilFile
{
public:
    QuilFileBinary(const QuilPath& path, std::ios_base::openmode mode);
    // Over a file made without the file system (one held in memory); owns it.
    explicit QuilFileBinary(PlatformQuilFile* adopted);
    ~QuilFileBinary() override;

    // The 4 bytes of a big-endian 32-bit integer; zeros in place of bytes a
    // short read did not deliver (the stream's fail state tells).
    uint32_t ReadBigEndian32();
};

// Reads one 32-bit big-endian integer. Types wider than 32 bits (long on this
// host) still take exactly 4 bytes, so the file format does not change with
// the machine; signed types are sign-extended.
template <std::integral T>
QuilFileBinary& operator>>(QuilFileBinary& file, T& value)
{
    static_assert(sizeof(T) >= 4, "the binary encoding holds 32-bit integers");
    const uint32_t bits = file.ReadBigEndian32();
    if constexpr (std::is_signed_v<T>)
        value = static_cast<T>(static_cast<int32_t>(bits));
    else
        value = static_cast<T>(bits);
    return file;
}

QuilFileBinary& operator>>(QuilFileBinary& file, std::string& text);
