/*
 * Converts between byte strings and strings of wider units, one unit per byte, with no decoding of
 * multi-byte sequences. Byte input goes through Widen, and GetStringVersion makes the way back.
 */
#include "core/UnicodeString.h"

#include "core/StringUtils.h"

#include <cstdarg>

UnicodeString::UnicodeString(const char* text)
{
    // Stops at the first zero byte, while the std::string constructor keeps embedded zeros.
    for (; *text; ++text)
        push_back(Widen(*text));
}

UnicodeString::UnicodeString(const std::string& text)
{
    reserve(text.size());
    for (char byte : text)
        push_back(Widen(byte));
}

UnicodeString& UnicodeString::operator+=(const UnicodeString& other)
{
    append(other);
    return *this;
}

UnicodeString& UnicodeString::operator+=(unsigned short unit)
{
    push_back(unit);
    return *this;
}

UnicodeString& UnicodeString::operator+=(char byte)
{
    push_back(Widen(byte));
    return *this;
}

UnicodeString& UnicodeString::operator+=(const std::string& text)
{
    for (char byte : text)
        push_back(Widen(byte));
    return *this;
}

std::string UnicodeString::GetStringVersion() const
{
    std::string bytes(size(), '\0');
    // Keeps only the low eight bits, so 0x0141 becomes 0x41 and widening again does not restore
    // it.
    for (size_type i = 0; i < size(); ++i)
        bytes[i] = static_cast<char>((*this)[i] & 0xFF);
    return bytes;
}

UnicodeString operator+(const UnicodeString& first, const UnicodeString& second)
{
    UnicodeString result(first);
    result += second;
    return result;
}

UnicodeString UnicodeSPrintf(const char* format, ...)
{
    std::string text;
    va_list args;
    va_start(args, format);
    // Formatted as bytes first and widened afterwards, so %s takes narrow strings.
    VSprintf(text, format, args);
    va_end(args);
    return UnicodeString(text);
}
