#pragma once
#include "core/BasicCaseInsensitiveCharTraits.h"

#include <string>
#include <string_view>

// The type of names and keys: event and parameter names, command and game
// variable names, factory keys, path roots. Two keys that differ only in the
// case of ASCII letters are the same key; every comparison, search and map
// ordering goes through the traits. It keeps the spelling it was built with.
// It is not a std::string: it converts only through the members below, and a
// conversion stops at the first zero byte.
template <class CharT = char>
class BasicCaseInsensitiveString
    : public std::basic_string<CharT, BasicCaseInsensitiveCharTraits<CharT>>
{
    using Base = std::basic_string<CharT, BasicCaseInsensitiveCharTraits<CharT>>;

public:
    using Base::npos;

    BasicCaseInsensitiveString() = default;
    BasicCaseInsensitiveString(const CharT* text) : Base(text) {}
    BasicCaseInsensitiveString(const std::basic_string<CharT>& text) : Base(text.c_str()) {}
    BasicCaseInsensitiveString(const Base& text) : Base(text) {}

    std::basic_string<CharT> GetAsString() const { return std::basic_string<CharT>(this->c_str()); }

    BasicCaseInsensitiveString substr(unsigned long position, unsigned long count = npos) const
    {
        return BasicCaseInsensitiveString(Base::substr(position, count));
    }
};

// The ordering of a map of names that also finds a plain string's entry
// without building a key (and allocating) first. A plain string stops at its
// first zero byte here as in the conversion to a key, so both searches agree.
struct CaseInsensitiveLess
{
    using is_transparent = void;
    using View = std::basic_string_view<char, BasicCaseInsensitiveCharTraits<char>>;

    static View ViewOf(const BasicCaseInsensitiveString<char>& key) { return View(key.data(), key.size()); }
    static View ViewOf(const std::string& text) { return View(text.c_str()); }

    template <class First, class Second>
    bool operator()(const First& first, const Second& second) const
    {
        return ViewOf(first) < ViewOf(second);
    }
};
