#pragma once
#include "files/BasicPath.h"

#include <string>

// The path text handed to the platform's own file calls. It is groomed like
// a BasicPath, so it never starts with "/": a tree that needs an absolute
// platform path puts the "/" in front itself.
class NativePath
{
public:
    NativePath() = default;
    NativePath(const char* text) { InitFrom(text); }
    NativePath(const std::string& text) { InitFrom(text); }
    NativePath(const BasicPath<>& path) { InitFrom(path.GetAsString()); }

    void InitFrom(const std::string& text) { m_text = BasicPath<>::GroomSlashes(text); }
    std::string GetAsString() const { return m_text; }

private:
    std::string m_text;
};

inline NativePath operator/(const NativePath& first, const NativePath& second)
{
    return NativePath((BasicPath<>(first.GetAsString()) / BasicPath<>(second.GetAsString())).GetAsString());
}
