#pragma once
#include "core/BasicCaseInsensitiveString.h"

#include <cstdint>

// The key of a font: its name (the start of its file names, matched without
// regard to case) and its flags. Keys order by flags first, then by name.
class FontDescriptor
{
public:
    // Bit 0: make the numerals fixed-width after loading.
    static constexpr uint32_t FLAG_FIXED_WIDTH_NUMERALS = 1u;

    FontDescriptor(const BasicCaseInsensitiveString<>& name, uint32_t flags) : m_name(name), m_flags(flags) {}

    bool operator<(const FontDescriptor& other) const
    {
        if (m_flags != other.m_flags)
            return m_flags < other.m_flags;
        return m_name < other.m_name;
    }

    BasicCaseInsensitiveString<> m_name;
    uint32_t m_flags = 0;
};
