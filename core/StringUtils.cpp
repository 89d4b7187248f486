/*
 * Formats, compares and lowers text, and moves strings in and out of binary streams. Formatting
 * fills a fixed stack buffer before anything is delivered. Case handling covers A to Z only and
 * ignores the locale. The binary reader mirrors the writer but collects the bytes in a local
 * string first, so the caller's string changes only after a complete read.
 */
#include "core/StringUtils.h"

#include "core/ByteOrder.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>

namespace
{
constexpr std::size_t FORMAT_BUFFER_SIZE = 2048;

int FoldLower(unsigned char byte)
{
    // Bytes from 0x80 up turn negative, so 0xE9 becomes -23 and sorts before every ASCII
    // character, even the terminating zero.
    const int value = static_cast<signed char>(byte);
    return (value >= 'A' && value <= 'Z') ? value + ('a' - 'A') : value;
}
}

int VSprintf(std::string& target, const char* format, va_list args)
{
    char buffer[FORMAT_BUFFER_SIZE];
    const int length = vsnprintf(buffer, sizeof buffer, format, args);
    buffer[FORMAT_BUFFER_SIZE - 1] = '\0';
    // Formatting is finished by now, so the arguments may point into the target's own text. A zero
    // byte in the output ends the copy here.
    target.assign(buffer);
    return length;
}

int Sprintf(std::string& target, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = VSprintf(target, format, args);
    va_end(args);
    return length;
}

void DebugPrintf(const char* format, ...)
{
    char buffer[FORMAT_BUFFER_SIZE];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    buffer[FORMAT_BUFFER_SIZE - 1] = '\0';
    std::cerr << buffer;
}

int stricmp(const std::string& first, const char* second)
{
    const char* left = first.c_str();
    const char* right = second;
    for (;; ++left, ++right) {
        const int a = FoldLower(static_cast<unsigned char>(*left));
        const int b = FoldLower(static_cast<unsigned char>(*right));
        if (a != b)
            return a < b ? -1 : 1;
        // Both strings ended together; an embedded zero byte ends the comparison too.
        if (a == 0)
            return 0;
    }
}

int stricmp(const std::string& first, const std::string& second)
{
    return stricmp(first, second.c_str());
}

std::string LowerCase(const std::string& text)
{
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    }
    return result;
}

namespace Text
{
int isspace(int c)
{
    // Tab to carriage return are the codes 9 to 13, so one range covers all five.
    return c == ' ' || (c >= '\t' && c <= '\r');
}
}

std::ostream& WriteBinary(std::ostream& stream, const std::string& text)
{
    const auto length = static_cast<uint32_t>(text.size());
    // The casts keep the low eight bits of each shift: a length of 300 is written as 0, 0, 1, 44.
    const char lengthBytes[4] = {
        static_cast<char>(length >> 24), static_cast<char>(length >> 16),
        static_cast<char>(length >> 8), static_cast<char>(length)};
    stream.write(lengthBytes, sizeof lengthBytes);
    stream.write(text.data(), static_cast<std::streamsize>(text.size()));
    return stream;
}

std::istream& ReadBinary(std::istream& stream, std::string& target)
{
    unsigned char lengthBytes[4] = {0, 0, 0, 0};
    stream.read(reinterpret_cast<char*>(lengthBytes), sizeof lengthBytes);
    // A short read has already set the stream's fail state.
    if (stream.gcount() != static_cast<std::streamsize>(sizeof lengthBytes))
        return stream;
    const uint32_t length = ByteOrder::ReadBig32(lengthBytes);
    if (length == 0)
        return stream;

    // A corrupt save must not make us allocate gigabytes: refuse a count that
    // exceeds what the stream still holds, where the stream can tell.
    const std::istream::pos_type here = stream.tellg();
    if (here != std::istream::pos_type(-1)) {
        stream.seekg(0, std::ios::end);
        const std::istream::pos_type end = stream.tellg();
        // Back to the first byte of the text, since the probe left the position at the end.
        stream.seekg(here);
        if (end != std::istream::pos_type(-1) && end - here < static_cast<std::streamoff>(length)) {
            stream.setstate(std::ios::failbit);
            return stream;
        }
    }

    // Read in bounded pieces so an unseekable stream cannot force a huge allocation.
    constexpr uint32_t CHUNK = 65536;
    std::string bytes;
    uint32_t done = 0;
    while (done < length) {
        // For 150000 bytes the pieces are 65536, 65536 and 18928.
        const uint32_t piece = std::min(CHUNK, length - done);
        bytes.resize(done + piece);
        stream.read(bytes.data() + done, piece);
        if (stream.gcount() != static_cast<std::streamsize>(piece)) {
            stream.setstate(std::ios::failbit);
            return stream;
        }
        done += piece;
    }
    target.swap(bytes);
    return stream;
}
