/*
 * Keeps one list of the art families: constructing a family adds it, and the static lookups read
 * that list.
 */
#include "tools/artmaker/ArtFamily.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{
// A function's own static: families register from static initialisers of
// other files, in an order nobody chooses.
std::vector<const ArtFamily*>& Registry()
{
    static std::vector<const ArtFamily*> families;
    return families;
}
}

ArtFamily::ArtFamily(const char* name, const char* summary, DrawFunction draw)
    : m_name(name), m_summary(summary), m_draw(draw)
{
    // Looked up before this object joins the list, or it would find itself. An exception from a
    // global's constructor could not be caught in main, hence the abort.
    if (Find(m_name)) {
        std::fprintf(stderr, "artmaker: two families are called '%s'\n", name);
        std::abort();
    }
    // The bare address stays listed for good, so a family must live as long as the list is used.
    Registry().push_back(this);
}

std::vector<const ArtFamily*> ArtFamily::All()
{
    std::vector<const ArtFamily*> families = Registry();
    std::sort(families.begin(), families.end(),
              [](const ArtFamily* a, const ArtFamily* b) { return a->GetName() < b->GetName(); });
    return families;
}

const ArtFamily* ArtFamily::Find(const std::string& name)
{
    for (const ArtFamily* family : Registry())
        if (family->GetName() == name)
            return family;
    return nullptr;
}
