#pragma once
#include <string>

// Text drawn on screen, one 16-bit unit per character. It knows no encoding:
// a byte becomes a unit by sign extension (0xE9 becomes 0xFFE9) and a unit
// becomes a byte by keeping its low eight bits, so widened text narrows back
// to the same bytes. Text that arrives as UTF-8 is decoded by its reader.
class UnicodeString : public std::basic_string<unsigned short>
{
    using Base = std::basic_string<unsigned short>;

public:
    UnicodeString() = default;
    UnicodeString(const char* text);
    UnicodeString(const std::string& text);
    UnicodeString(const Base& units) : Base(units) {}
    UnicodeString(unsigned long count, unsigned short unit) : Base(count, unit) {}

    using Base::operator+=;
    UnicodeString& operator+=(const UnicodeString& other);
    UnicodeString& operator+=(unsigned short unit);
    UnicodeString& operator+=(char byte);
    UnicodeString& operator+=(const std::string& text);

    UnicodeString substr(unsigned long position, unsigned long count = npos) const
    {
        return UnicodeString(Base::substr(position, count));
    }

    std::string GetStringVersion() const;

    static unsigned short Widen(char byte) { return static_cast<unsigned short>(static_cast<signed char>(byte)); }
};

UnicodeString operator+(const UnicodeString& first, const UnicodeString& second);

// Formats as VSprintf does, then widens each byte.
UnicodeString UnicodeSPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
