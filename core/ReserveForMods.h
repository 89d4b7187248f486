#pragma once
#include "core/DataFileMemory.h"

#include <cstddef>
#include <new>
#include <string>
#include <vector>

// Makes room in a list for `games` more of the game's entries and as many of
// `mods` more of the mods' as the mods' part of the memory holds, halving
// them until it does, and returns how many of the mods' it holds. A list
// with any of the mods' entries is one block of their part, named for the
// given file or folder, so that no block of the game's grows with them.
template <class T, class Allocator>
std::size_t ReserveForMods(std::vector<T, Allocator>& list, std::size_t games, std::size_t mods,
                           const std::string& name)
{
    for (; mods > 0; mods /= 2) {
        try {
            const DataFileMemory::Scope scope(name, true, false);
            list.reserve(list.size() + games + mods);
            return mods;
        } catch (const std::bad_alloc&) {
        }
    }
    list.reserve(list.size() + games);
    return 0;
}
