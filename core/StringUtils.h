#pragma once
#include <cstdarg>
#include <iosfwd>
#include <string>

// Text helpers without state of their own. Formatting goes through a
// 2048-byte buffer: longer text is cut at 2047 bytes without notice, and only
// the returned count (the full length the text would have had) shows it.

int VSprintf(std::string& target, const char* format, va_list args) __attribute__((format(printf, 2, 0)));
int Sprintf(std::string& target, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Formatted text to the standard error stream, no line break added.
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Case-insensitive comparison folding ASCII to lower case; bytes from 0x80
// compare as negative values. Returns -1, 0 or 1.
int stricmp(const std::string& first, const std::string& second);
int stricmp(const std::string& first, const char* second);

// A copy with A-Z lowered; bytes from 0x80 up unchanged.
std::string LowerCase(const std::string& text);

namespace Text
{
// The C locale's space class, for any int: non-zero only for \t \n \v \f \r
// and blank. (The global name belongs to the C library.)
int isspace(int c);
}

// The saved-file string form: a 32-bit big-endian byte count, then the bytes.
std::ostream& WriteBinary(std::ostream& stream, const std::string& text);
// A zero count leaves the target untouched. A count larger than what is left
// in the stream, or a short read, puts the stream in its fail state and
// leaves the target untouched; nothing partial is ever returned as success.
std::istream& ReadBinary(std::istream& stream, std::string& target);
