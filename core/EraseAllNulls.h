#pragma once
#include <algorithm>
#include <vector>

// Removes every null entry, keeping the others in their order.
template <class T>
void erase_all_nulls(std::vector<T*>& pointers)
{
    pointers.erase(std::remove(pointers.begin(), pointers.end(), nullptr), pointers.end());
}
