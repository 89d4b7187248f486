#pragma once
// Included by exactly one file of a target: while an input is read, the
// target's allocations come out of a budget the size of what the game's
// first memory region has free beside the game itself, and an allocation
// that does not fit throws std::bad_alloc as the game's heap manager does.
// The game itself is all that is live as the input starts: what earlier
// inputs left behind (a log's lines, a cache, the screens the next frame
// frees) is not this input's to pay for, and what it frees of them makes
// room as it would in the game.
// A reader that sizes a buffer from a number in the file, or lets a
// dictionary grow without end, so fails here as it would in the game; one
// that does not catch it is a finding. The blocks themselves still come from
// the sanitizer's allocator, so it goes on checking every access.
//
//     const FuzzHeap::Budget budget;   // for the rest of the input
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace FuzzHeap
{
constexpr std::size_t BUDGET = 8 * 1024 * 1024;

// Each block carries, in front of it, the bytes it counted (0 outside a
// budget), so a block freed after its input ends gives back what it took.
constexpr std::size_t HEADER = alignof(std::max_align_t);

inline std::atomic<bool> g_isCounting = false;
inline std::atomic<std::size_t> g_used = 0;
inline std::atomic<std::size_t> g_usedAtStart = 0;

class Budget
{
public:
    Budget()
    {
        g_usedAtStart = g_used.load();
        g_isCounting = true;
    }
    ~Budget() { g_isCounting = false; }
    Budget(const Budget&) = delete;
    Budget& operator=(const Budget&) = delete;
};

inline void* Allocate(std::size_t size, std::size_t alignment, bool mayThrow)
{
    const std::size_t header = alignment > HEADER ? alignment : HEADER;
    std::size_t counted = 0;
    if (g_isCounting) {
        counted = size + header;
        std::size_t used = g_used.load();
        do {
            if (size > BUDGET || used + counted > g_usedAtStart + BUDGET) {
                if (mayThrow)
                    throw std::bad_alloc();
                return nullptr;
            }
        } while (!g_used.compare_exchange_weak(used, used + counted));
    }
    void* raw = header > HEADER ? std::aligned_alloc(header, (size + 2 * header - 1) / header * header)
                                : std::malloc(size + header);
    if (!raw) {
        g_used -= counted;
        if (mayThrow)
            throw std::bad_alloc();
        return nullptr;
    }
    char* block = static_cast<char*>(raw) + header;
    reinterpret_cast<std::size_t*>(block)[-1] = counted;
    reinterpret_cast<std::size_t*>(block)[-2] = header;
    return block;
}

inline void Free(void* block)
{
    if (!block)
        return;
    const std::size_t header = static_cast<std::size_t*>(block)[-2];
    g_used -= static_cast<std::size_t*>(block)[-1];
    std::free(static_cast<char*>(block) - header);
}
}

void* operator new(std::size_t size) { return FuzzHeap::Allocate(size, 0, true); }
void* operator new[](std::size_t size) { return FuzzHeap::Allocate(size, 0, true); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return FuzzHeap::Allocate(size, 0, false); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return FuzzHeap::Allocate(size, 0, false); }
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return FuzzHeap::Allocate(size, static_cast<std::size_t>(alignment), true);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return FuzzHeap::Allocate(size, static_cast<std::size_t>(alignment), true);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return FuzzHeap::Allocate(size, static_cast<std::size_t>(alignment), false);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return FuzzHeap::Allocate(size, static_cast<std::size_t>(alignment), false);
}
void operator delete(void* block) noexcept { FuzzHeap::Free(block); }
void operator delete[](void* block) noexcept { FuzzHeap::Free(block); }
void operator delete(void* block, std::size_t) noexcept { FuzzHeap::Free(block); }
void operator delete[](void* block, std::size_t) noexcept { FuzzHeap::Free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { FuzzHeap::Free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { FuzzHeap::Free(block); }
void operator delete(void* block, std::align_val_t) noexcept { FuzzHeap::Free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { FuzzHeap::Free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { FuzzHeap::Free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { FuzzHeap::Free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { FuzzHeap::Free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { FuzzHeap::Free(block); }
