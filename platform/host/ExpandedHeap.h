#pragma once
#include <cstddef>

// A general heap over one range of memory. Blocks are placed first fit from
// the low end of the range, or on request from the high end, each behind a
// 32-byte header and aligned to 32 bytes or to a larger power of two when
// asked. Blocks of two owners placed from opposite ends keep apart: the holes
// one leaves are among its own blocks, not the other's, and freeing a block
// walks none of the other's holes. A freed block merges with the free blocks
// on either side, so freeing everything gives back one block. The heap's
// record lives at the start of its memory. It has no lock: its owner
// serialises the calls.
class ExpandedHeap
{
public:
    static constexpr std::size_t MIN_ALIGNMENT = 32;

    // Builds a heap over [start, start + size); null when the memory cannot hold a block.
    static ExpandedHeap* Create(void* start, std::size_t size);

    // A block of at least size bytes (rounded up to 32) at the given
    // power-of-two alignment (32 at least), or null when no free block fits.
    void* Allocate(std::size_t size, std::size_t alignment);
    // The same, placed as high in the range as it fits.
    void* AllocateFromTop(std::size_t size, std::size_t alignment);
    void Free(void* block);

    // The usable bytes of a block: the rounded request, plus any tail of the
    // free block it came from that was too small to stay free.
    static std::size_t GetBlockSize(const void* block);
    // Whether AllocateFromTop placed the block.
    static bool IsPlacedFromTop(const void* block);

    std::size_t GetTotalFreeSize() const;
    // The largest block Allocate could return now at 32-byte alignment.
    std::size_t GetAllocatableSize() const;

private:
    struct Block;

    ExpandedHeap(char* first, char* end);

    // Rounds a request up to whole units and the alignment to at least
    // theirs; false when no block of the heap could hold it.
    bool Round(std::size_t& size, std::size_t& alignment) const;

    static Block* UsedHeaderOf(const void* block);
    void Unlink(Block* block);
    void LinkAfter(Block* previous, Block* block);

    char* m_first;
    char* m_end;
    Block* m_firstFree; // free blocks in address order
    Block* m_lastFree;
};
