#pragma once
#include "core/HeapManagerTable.h"
#include "core/WiiHeapManager.h"

#include <cstddef>
#include <limits>
#include <new>

namespace Wii {

// Places a container's elements in the second memory region, as image pixels
// are: std::vector<unsigned char, Wii::AllocatorMEM2<unsigned char>>.
template <class T>
class AllocatorMEM2
{
public:
    static_assert(alignof(T) <= 32, "the heaps align blocks to 32 bytes");
    using value_type = T;

    AllocatorMEM2() noexcept = default;
    template <class U>
    AllocatorMEM2(const AllocatorMEM2<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(g_heapManagers[MEM2]->AllocateBlock(count * sizeof(T)));
    }

    void deallocate(T* block, std::size_t) noexcept { g_heapManagers[MEM2]->DeallocateBlock(block); }

    template <class U>
    bool operator==(const AllocatorMEM2<U>&) const noexcept
    {
        return true;
    }
};

} // namespace Wii
