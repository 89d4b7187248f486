#pragma once
#include "core/UnicodeString.h"

#include <string>

// Text to draw, in the current language. Built from a narrow text, every
// localisation key in it ("#" followed by ASCII letters, digits and "_") is
// replaced by its text from the string table; every other byte becomes one
// 16-bit unit by sign extension (narrow text is not decoded as UTF-8). Built
// from a number, the whole part is grouped by threes with the language's
// "#ThousandDelimiter" and a fraction follows "#DecimalDelimiter".
class LocalizedString : public UnicodeString
{
public:
    LocalizedString() = default;
    explicit LocalizedString(const std::string& text);
    // The format prints the one value: "%d", "%u", "%.1f". Signs and
    // exponents inside the printed number are not supported.
    LocalizedString(int value, const char* format);
    LocalizedString(unsigned int value, const char* format);
    LocalizedString(double value, const char* format);

    // Appends the text with its keys replaced. A text that would then hold
    // more than LocalizedStringTable::MAX_TEXT_LENGTH characters, and more
    // than as written, is reported and appended as written.
    void LocalizeAndSet(const std::string& text);

private:
    // False, part of it appended, as soon as the text would pass the limit.
    bool AppendLocalized(const std::string& text, size_type limit);
};

// Arguments are put in first, so keys inside argument texts are replaced too.
LocalizedString LocalizedSPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
