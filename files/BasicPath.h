#pragma once
#include <compare>
#include <string>

// A path relative to a root. Throughout the engine a forward slash is the
// only separator: every constructor grooms its text, so a BasicPath never
// begins or ends with "/" and never holds two in a row, and a backslash
// becomes "/". Nothing else is touched: case, spaces, "." and ".." pass
// through, which is why trees over host folders must check names themselves.
// Paths compare and order by their bytes, case-sensitively.
template <class StringT = std::string>
class BasicPath
{
public:
    using CharT = typename StringT::value_type;

    BasicPath() = default;
    BasicPath(const StringT& text) : m_path(GroomSlashes(text)) {}
    BasicPath(const CharT* text) : m_path(GroomSlashes(StringT(text))) {}

    static StringT GroomSlashes(const StringT& text)
    {
        typename StringT::size_type start = 0;
        while (start < text.size() && IsSeparator(text[start]))
            ++start;
        StringT groomed;
        groomed.reserve(text.size() - start);
        for (auto i = start; i < text.size(); ++i) {
            if (IsSeparator(text[i])) {
                if (groomed.empty() || groomed.back() != CharT('/'))
                    groomed += CharT('/');
            } else {
                groomed += text[i];
            }
        }
        if (!groomed.empty() && groomed.back() == CharT('/'))
            groomed.pop_back();
        return groomed;
    }

    const StringT& GetAsString() const { return m_path; }

    BasicPath GetDirectoryPart() const
    {
        const auto slash = m_path.rfind(CharT('/'));
        if (slash == StringT::npos)
            return BasicPath();
        return BasicPath(m_path.substr(0, slash));
    }

    StringT GetFileNamePart() const
    {
        const auto slash = m_path.rfind(CharT('/'));
        return slash == StringT::npos ? m_path : m_path.substr(slash + 1);
    }

    // A dot inside a folder name is no extension.
    StringT GetExtension() const
    {
        const auto dot = m_path.rfind(CharT('.'));
        if (dot == StringT::npos || dot + 1 == m_path.size())
            return StringT();
        const auto slash = m_path.rfind(CharT('/'));
        if (slash != StringT::npos && slash > dot)
            return StringT();
        return m_path.substr(dot + 1);
    }

    // Unlike GetExtension, the cut is made at the last dot even when it lies
    // in a folder name.
    BasicPath GetWithoutExtension() const
    {
        const auto dot = m_path.rfind(CharT('.'));
        if (dot == StringT::npos)
            return *this;
        return BasicPath(m_path.substr(0, dot));
    }

    // The joined text is not groomed again.
    BasicPath operator/(const BasicPath& other) const
    {
        if (other.m_path.empty())
            return *this;
        StringT joined = m_path;
        if (!joined.empty() && joined.back() != CharT('/'))
            joined += CharT('/');
        typename StringT::size_type start = 0;
        while (start < other.m_path.size() && other.m_path[start] == CharT('/'))
            ++start;
        joined.append(other.m_path, start, StringT::npos);
        return Ungroomed(joined);
    }

    // A suffix such as an extension: appended with no separator.
    BasicPath operator+(const StringT& suffix) const { return Ungroomed(m_path + GroomSlashes(suffix)); }
    BasicPath operator+(const CharT* suffix) const { return *this + StringT(suffix); }

    bool operator==(const BasicPath& other) const { return m_path == other.m_path; }
    std::strong_ordering operator<=>(const BasicPath& other) const
    {
        const int order = m_path.compare(other.m_path);
        return order < 0 ? std::strong_ordering::less
             : order > 0 ? std::strong_ordering::greater
                         : std::strong_ordering::equal;
    }

private:
    static bool IsSeparator(CharT c) { return c == CharT('/') || c == CharT('\\'); }

    static BasicPath Ungroomed(StringT text)
    {
        BasicPath path;
        path.m_path = std::move(text);
        return path;
    }

    StringT m_path;
};
