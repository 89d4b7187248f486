/*
 * Turns numbers and narrow texts into display text for the current language. A number is printed
 * with the caller's format, cut into its digit runs and rebuilt with the string table's
 * delimiters. A text is scanned once, its keys swapped for table entries; if the outcome would
 * pass the limit, the partial result is dropped and the raw text appended instead. The table is
 * loaded by whichever call needs it first.
 */
#include "files/LocalizedString.h"

#include "core/LogSystem.h"
#include "core/StringUtils.h"
#include "files/LocalizedStringTable.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <type_traits>
#include <vector>

namespace
{
bool IsKeyCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The printed number's pieces between signs and points: "-1234.5" gives
// "1234" and "5".
std::vector<std::string> SplitAtSignsAndPoints(const std::string& text)
{
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        if (c == '.' || c == '-' || c == '+') {
            if (!piece.empty())
                pieces.push_back(piece);
            piece.clear();
        } else {
            piece.push_back(c);
        }
    }
    if (!piece.empty())
        pieces.push_back(piece);
    // An empty text, or one of signs and points alone, comes back whole, so a caller may read the
    // first piece unchecked.
    if (pieces.empty())
        pieces.push_back(text);
    return pieces;
}

// How many delimiters the value's magnitude earns. Counting by the value, not
// the printed digits, keeps padding or a sign in front from getting one; a
// value rounded up in print (999.96 as "1000.0") gets none. Infinity and NaN
// print without any.
int CountDelimiters(double magnitude)
{
    if (!std::isfinite(magnitude))
        return 0;
    int count = 0;
    // 1234567 passes at the divisors 1000 and 1000000 but not at 1000000000, so it earns two.
    for (double divisor = 1000.0; magnitude / divisor >= 1.0; divisor *= 1000.0)
        ++count;
    return count;
}

// Builds the result from the right, three digits at a time. "1234567" with two delimiters becomes
// 1, 234 and 567 with a delimiter in each gap. A zero-padded "00001234" with one becomes 00001 and
// 234: once the delimiters are used up, further groups go in front bare.
UnicodeString GroupWholePart(const std::string& whole, int delimiters, LocalizedStringTable& table)
{
    UnicodeString grouped;
    int placed = 0;
    for (std::size_t end = whole.size(); end > 0;) {
        const std::size_t start = end > 3 ? end - 3 : 0;
        grouped.insert(0, UnicodeString(whole.substr(start, end - start)));
        end = start;
        if (end > 0 && placed < delimiters) {
            grouped.insert(0, table.GetString("#ThousandDelimiter"));
            ++placed;
        }
    }
    return grouped;
}

template <class Number>
UnicodeString FormatNumber(Number value, const char* format, bool hasFraction)
{
    LocalizedStringTable& table = *LocalizedStringTable::GetLocaleStringTable();
    std::string printed;
    Sprintf(printed, format, value);
    const std::vector<std::string> pieces = SplitAtSignsAndPoints(printed);

    UnicodeString text;
    // Splitting dropped the sign, so it is taken from the value; an unsigned type has none to
    // test.
    if constexpr (std::is_signed_v<Number>) {
        if (value < 0)
            text += '-';
    }
    text += GroupWholePart(pieces[0], CountDelimiters(std::fabs(static_cast<double>(value))), table);
    if (hasFraction && pieces.size() == 2) {
        text += table.GetString("#DecimalDelimiter");
        text += pieces[1];
    }
    return text;
}
}

LocalizedString::LocalizedString(const std::string& text)
{
    LocalizeAndSet(text);
}

LocalizedString::LocalizedString(int value, const char* format) : UnicodeString(FormatNumber(value, format, false))
{
}

LocalizedString::LocalizedString(unsigned int value, const char* format)
    : UnicodeString(FormatNumber(value, format, false))
{
}

LocalizedString::LocalizedString(double value, const char* format) : UnicodeString(FormatNumber(value, format, true))
{
}

void LocalizedString::LocalizeAndSet(const std::string& text)
{
    const size_type start = size();
    // The limit rises to the raw length, so a text of 20000 bytes without keys still fits.
    if (AppendLocalized(text, std::max(LocalizedStringTable::MAX_TEXT_LENGTH, text.size())))
        return;
    resize(start);
    *this += text;
    theLog->Printf(Rgba::RED, "ERROR: The text '%.60s' would hold more than %zu characters with its keys replaced; "
                              "it is shown as written.\n",
                   text.c_str(), LocalizedStringTable::MAX_TEXT_LENGTH);
}

bool LocalizedString::AppendLocalized(const std::string& text, size_type limit)
{
    LocalizedStringTable& table = *LocalizedStringTable::GetLocaleStringTable();
    const size_type start = size();
    const auto append = [&](const std::string& key) {
        const UnicodeString& replacement = table.GetString(key);
        if (size() - start + replacement.size() > limit)
            return false;
        *this += replacement;
        return true;
    };
    // An empty key means the scan is outside a key. In "#OK!" the "!" ends the key, "#OK" is
    // replaced, and the "!" is then handled as an ordinary byte; a "#" in its place would open the
    // next key. Replacements are not scanned again.
    std::string key;
    for (char byte : text) {
        if (!key.empty()) {
            if (IsKeyCharacter(byte)) {
                key.push_back(byte);
                continue;
            }
            if (!append(key))
                return false;
            key.clear();
        }
        if (byte == '#')
            key.push_back(byte);
        else if (size() - start < limit)
            *this += byte;
        else
            return false;
    }
    return key.empty() || append(key);
}

LocalizedString LocalizedSPrintf(const char* format, ...)
{
    // Formatting is finished before keys are replaced, so a percent sign in a table text is not
    // taken for a conversion.
    std::string text;
    va_list args;
    va_start(args, format);
    VSprintf(text, format, args);
    va_end(args);
    return LocalizedString(text);
}
