// Every form of the global operator new and delete is served by the first
// region's heap manager. malloc and free stay the C library's: the C libraries
// underneath (images, compression, SDL, audio) use the rest of that family as
// well, which the heaps do not provide. Sanitizer and valgrind builds turn
// QUIL_REPLACE_GLOBAL_NEW off to keep their own allocator.
#if QUIL_REPLACE_GLOBAL_NEW

#include "core/HeapManagerTable.h"
#include "core/WiiHeapManager.h"

#include <cstddef>
#include <new>

namespace {

Wii::WiiHeapManager& Mem1()
{
    return *Wii::g_heapManagers[Wii::MEM1];
}

void* Allocate(std::size_t size)
{
    return Mem1().AllocateBlock(size);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment)
{
    return Mem1().AllocateAlignedBlock(size, static_cast<unsigned long>(alignment));
}

void* AllocateOrNull(std::size_t size) noexcept
{
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* AllocateAlignedOrNull(std::size_t size, std::align_val_t alignment) noexcept
{
    try {
        return AllocateAligned(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void Deallocate(void* block) noexcept
{
    Mem1().DeallocateBlock(block);
}

} // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateAlignedOrNull(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateAlignedOrNull(size, alignment);
}

void operator delete(void* block) noexcept { Deallocate(block); }
void operator delete[](void* block) noexcept { Deallocate(block); }
void operator delete(void* block, std::size_t) noexcept { Deallocate(block); }
void operator delete[](void* block, std::size_t) noexcept { Deallocate(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Deallocate(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Deallocate(block); }
void operator delete(void* block, std::align_val_t) noexcept { Deallocate(block); }
void operator delete[](void* block, std::align_val_t) noexcept { Deallocate(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { Deallocate(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { Deallocate(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { Deallocate(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { Deallocate(block); }

#endif
