#pragma once
#include <cstddef>
#include <string>

// Character rules of names and keys. A byte is taken as signed: 0..127 fold
// to upper case in the C locale (only a-z change), bytes from 0x80 stay as
// they are and, being negative, order before every ASCII byte. Folding to
// upper case puts [ \ ] ^ _ and ` after the letters, unlike stricmp.
template <class CharT>
struct BasicCaseInsensitiveCharTraits;

template <>
struct BasicCaseInsensitiveCharTraits<char> : std::char_traits<char>
{
    static constexpr int Fold(char c)
    {
        const int value = static_cast<signed char>(c);
        return (value >= 'a' && value <= 'z') ? value - ('a' - 'A') : value;
    }

    static constexpr bool eq(char first, char second) { return Fold(first) == Fold(second); }
    static constexpr bool lt(char first, char second) { return Fold(first) < Fold(second); }

    static constexpr int compare(const char* first, const char* second, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            if (lt(first[i], second[i]))
                return -1;
            if (lt(second[i], first[i]))
                return 1;
        }
        return 0;
    }

    static constexpr const char* find(const char* text, std::size_t count, char c)
    {
        for (std::size_t i = 0; i < count; ++i) {
            if (eq(text[i], c))
                return text + i;
        }
        return nullptr;
    }
};
