/*
 * Refuses a leading slash or any colon first, then compares each part between slashes with "..",
 * so "a..b" passes.
 */
#include "files/RelativeName.h"

#include <algorithm>

bool IsConfinedRelativeName(const std::string& name)
{
    if (!name.empty() && (name.front() == '/' || name.front() == '\\'))
        return false;
    if (name.find(':') != std::string::npos)
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        // With no slash left, npos is cut to the size, so start passes it and the loop ends.
        const std::size_t end = std::min(name.find_first_of("/\\", start), name.size());
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}
