/*
 * Manages a caller's stretch of memory as a heap whose own record and block headers lie inside
 * that stretch. Free blocks form a doubly linked list in address order; Allocate searches it from
 * the bottom and AllocateFromTop from the top, which keeps the two kinds of block apart while
 * space lasts. Both cut a used block out of a free one, and Free finds the neighbours in the list
 * and merges with those that touch. The header's signature tells a used block from others and
 * records which end placed it.
 */
#include "platform/host/ExpandedHeap.h"

#include "core/AssertionFailure.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace {

constexpr std::uint32_t FREE_SIGNATURE = 0x46524545; // "FREE"
constexpr std::uint32_t USED_SIGNATURE = 0x55534544; // "USED"
// A used block placed from the top: its neighbours in the free list are
// sought from the top, past the holes of its own end only.
constexpr std::uint32_t USED_FROM_TOP_SIGNATURE = 0x55544F50; // "UTOP"
constexpr std::size_t BLOCK_HEADER_SIZE = 32;
// A remainder smaller than this stays with the block it was cut from.
constexpr std::size_t MIN_FREE_BLOCK = BLOCK_HEADER_SIZE + ExpandedHeap::MIN_ALIGNMENT;
// The header keeps the padding in front of it in 32 bits.
constexpr std::size_t MAX_ALIGNMENT = std::size_t(1) << 30;

char* AlignUp(char* address, std::size_t alignment)
{
    // The outer modulo gives an aligned address a step of 0: with an alignment of 32, address 100
    // moves by 28 to 128 and 96 stays.
    auto value = reinterpret_cast<std::uintptr_t>(address);
    return address + ((alignment - value % alignment) % alignment);
}

char* AlignDown(char* address, std::size_t alignment)
{
    return address - reinterpret_cast<std::uintptr_t>(address) % alignment;
}

} // namespace

// The alignment also pads the header to exactly BLOCK_HEADER_SIZE, so the data starts right behind
// it. A used block covers everything from Start() to End(), padding included.
struct alignas(BLOCK_HEADER_SIZE) ExpandedHeap::Block
{
    std::uint32_t m_signature;
    std::uint32_t m_padding; // used block: alignment bytes in front of the header that belong to it
    std::size_t m_size;      // usable bytes after the header
    Block* m_previous;       // free block: its neighbours in the free list
    Block* m_next;

    char* Start() { return reinterpret_cast<char*>(this) - m_padding; }
    char* Data() { return reinterpret_cast<char*>(this) + BLOCK_HEADER_SIZE; }
    char* End() { return Data() + m_size; }
};

ExpandedHeap* ExpandedHeap::Create(void* start, std::size_t size)
{
    static_assert(sizeof(Block) == BLOCK_HEADER_SIZE);
    char* begin = static_cast<char*>(start);
    char* record = AlignUp(begin, alignof(ExpandedHeap));
    char* first = AlignUp(record + sizeof(ExpandedHeap), MIN_ALIGNMENT);
    // The extra MIN_ALIGNMENT covers what rounding the end down may cut off, so the first free
    // block still has usable bytes. The test comes before anything is written to the memory.
    if (size < std::size_t(first - begin) + MIN_FREE_BLOCK + MIN_ALIGNMENT)
        return nullptr;
    char* end = AlignDown(begin + size, MIN_ALIGNMENT);
    return new (record) ExpandedHeap(first, end);
}

// One free block spans the whole heap at first. Members are initialised in the order of their
// declaration, so m_firstFree must be declared before m_lastFree, which copies it.
ExpandedHeap::ExpandedHeap(char* first, char* end)
    : m_first(first), m_end(end),
      m_firstFree(new (first) Block{FREE_SIGNATURE, 0, std::size_t(end - first) - BLOCK_HEADER_SIZE, nullptr, nullptr}),
      m_lastFree(m_firstFree)
{
}

bool ExpandedHeap::Round(std::size_t& size, std::size_t& alignment) const
{
    QUIL_ASSERT(alignment != 0 && (alignment & (alignment - 1)) == 0, "ExpandedHeap",
                "Alignment %zu is not a power of two", alignment);
    alignment = std::max(alignment, MIN_ALIGNMENT);
    // Comparing the size with the whole heap first keeps the rounding below from overflowing. A
    // size of 0 becomes MIN_ALIGNMENT, so every block has data.
    if (alignment > MAX_ALIGNMENT || size > std::size_t(m_end - m_first))
        return false;
    size = std::max(MIN_ALIGNMENT, (size + MIN_ALIGNMENT - 1) / MIN_ALIGNMENT * MIN_ALIGNMENT);
    return true;
}

void* ExpandedHeap::Allocate(std::size_t size, std::size_t alignment)
{
    if (!Round(size, alignment))
        return nullptr;

    for (Block* free = m_firstFree; free; free = free->m_next) {
        char* data = AlignUp(free->Data(), alignment);
        // Taken before the free block is shrunk below, as the tail is measured from the old end.
        char* end = free->End();
        if (data > end || std::size_t(end - data) < size)
            continue;

        char* header = data - BLOCK_HEADER_SIZE;
        std::size_t front = std::size_t(header - reinterpret_cast<char*>(free));
        Block* before = free->m_previous;
        std::uint32_t padding = 0;
        // What alignment leaves in front stays free if it can hold a block, and otherwise becomes
        // padding. With a MIN_ALIGNMENT of 32, the limit is 64: for a free block at 0x1000, an
        // alignment of 256 puts the header at 0x10E0 and leaves 224 bytes free, while an alignment
        // of 64 puts it at 0x1020 and makes 32 bytes of padding.
        if (front >= MIN_FREE_BLOCK) {
            free->m_size = front - BLOCK_HEADER_SIZE;
            before = free;
        } else {
            Unlink(free);
            padding = static_cast<std::uint32_t>(front);
        }

        // The tail goes into the list right after the free block below it, which keeps the address
        // order. A tail too small for a block is added to the size, so a block can be larger than
        // requested.
        std::size_t tail = std::size_t(end - (data + size));
        if (tail >= MIN_FREE_BLOCK)
            LinkAfter(before, new (data + size) Block{FREE_SIGNATURE, 0, tail - BLOCK_HEADER_SIZE, nullptr, nullptr});
        else
            size += tail;

        new (header) Block{USED_SIGNATURE, padding, size, nullptr, nullptr};
        return data;
    }
    return nullptr;
}

void* ExpandedHeap::AllocateFromTop(std::size_t size, std::size_t alignment)
{
    if (!Round(size, alignment))
        return nullptr;

    for (Block* free = m_lastFree; free; free = free->m_previous) {
        char* end = free->End();
        // This test keeps end - size inside the block. Aligning down can still push the header
        // below the block's start, which the next test catches.
        if (free->m_size < size)
            continue;
        char* data = AlignDown(end - size, alignment);
        char* header = data - BLOCK_HEADER_SIZE;
        if (header < reinterpret_cast<char*>(free))
            continue;

        std::size_t front = std::size_t(header - reinterpret_cast<char*>(free));
        std::uint32_t padding = 0;
        if (front >= MIN_FREE_BLOCK) {
            // The free block keeps its address and only loses its upper part, so its links stay as
            // they are.
            free->m_size = front - BLOCK_HEADER_SIZE;
        } else {
            Unlink(free);
            padding = static_cast<std::uint32_t>(front);
        }
        // What the alignment left above the block stays with it.
        new (header) Block{USED_FROM_TOP_SIGNATURE, padding, std::size_t(end - data), nullptr, nullptr};
        return data;
    }
    return nullptr;
}

void ExpandedHeap::Free(void* block)
{
    QUIL_ASSERT(block >= m_first && block < m_end, "ExpandedHeap", "Block %p does not belong to this heap", block);
    Block* used = UsedHeaderOf(block);
    // Everything needed from the header is read first: clearing the signature makes a second Free
    // fail its check, and the new free block may overwrite the header.
    char* start = used->Start();
    char* end = used->End();
    const bool isFromTop = used->m_signature == USED_FROM_TOP_SIGNATURE;
    used->m_signature = 0;

    // The free blocks on either side, sought from the end that placed the
    // block: the holes of the other end's owner are never walked.
    Block* previous = nullptr;
    Block* next = m_firstFree;
    if (isFromTop) {
        next = nullptr;
        previous = m_lastFree;
        while (previous && reinterpret_cast<char*>(previous) > start) {
            next = previous;
            previous = previous->m_previous;
        }
    } else {
        while (next && reinterpret_cast<char*>(next) < start) {
            previous = next;
            next = next->m_next;
        }
    }

    Block* freed;
    // Joining the lower neighbour turns the block's padding and header into usable bytes as well:
    // 64 bytes free plus a 32-byte header and 96 bytes of data make 192.
    if (previous && previous->End() == start) {
        previous->m_size += std::size_t(end - start);
        freed = previous;
    } else {
        freed = new (start) Block{FREE_SIGNATURE, 0, std::size_t(end - start) - BLOCK_HEADER_SIZE, nullptr, nullptr};
        LinkAfter(previous, freed);
    }
    // Tested after the lower side, so a block freed between two free ones joins all three into
    // one.
    if (next && freed->End() == reinterpret_cast<char*>(next)) {
        freed->m_size += BLOCK_HEADER_SIZE + next->m_size;
        Unlink(next);
        next->m_signature = 0;
    }
}

std::size_t ExpandedHeap::GetBlockSize(const void* block)
{
    return UsedHeaderOf(block)->m_size;
}

bool ExpandedHeap::IsPlacedFromTop(const void* block)
{
    return UsedHeaderOf(block)->m_signature == USED_FROM_TOP_SIGNATURE;
}

std::size_t ExpandedHeap::GetTotalFreeSize() const
{
    std::size_t total = 0;
    // Counts usable bytes only, without the headers of the free blocks, so the sum grows by more
    // than a block's size when a merge absorbs headers.
    for (const Block* free = m_firstFree; free; free = free->m_next)
        total += free->m_size;
    return total;
}

std::size_t ExpandedHeap::GetAllocatableSize() const
{
    // An allocation reuses the free block's header, so this much fits if the data is already
    // aligned; a stricter alignment may leave less. A full heap gives 0.
    std::size_t largest = 0;
    for (const Block* free = m_firstFree; free; free = free->m_next)
        largest = std::max(largest, free->m_size);
    return largest;
}

ExpandedHeap::Block* ExpandedHeap::UsedHeaderOf(const void* block)
{
    // A block freed twice, or a pointer into the middle of one, would wreck the free list.
    QUIL_ASSERT(reinterpret_cast<std::uintptr_t>(block) % MIN_ALIGNMENT == 0, "ExpandedHeap",
                "%p is not a block in use", block);
    // Padding lies below the header, never between header and data, so a fixed step back finds it.
    Block* header = reinterpret_cast<Block*>(static_cast<char*>(const_cast<void*>(block)) - BLOCK_HEADER_SIZE);
    QUIL_ASSERT(header->m_signature == USED_SIGNATURE || header->m_signature == USED_FROM_TOP_SIGNATURE,
                "ExpandedHeap", "%p is not a block in use", block);
    return header;
}

void ExpandedHeap::Unlink(Block* block)
{
    if (block->m_previous)
        block->m_previous->m_next = block->m_next;
    else
        m_firstFree = block->m_next;
    if (block->m_next)
        block->m_next->m_previous = block->m_previous;
    else
        m_lastFree = block->m_previous;
}

// A null previous puts the block at the head. The caller must pass the nearest free block below,
// as Free relies on the address order.
void ExpandedHeap::LinkAfter(Block* previous, Block* block)
{
    block->m_previous = previous;
    block->m_next = previous ? previous->m_next : m_firstFree;
    if (block->m_next)
        block->m_next->m_previous = block;
    else
        m_lastFree = block;
    if (previous)
        previous->m_next = block;
    else
        m_firstFree = block;
}
