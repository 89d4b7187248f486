#pragma once
#include "core/MemoryRegion.h"
#include "platform/host/OSMutex.h"

class ExpandedHeap;
class UnitHeap;

namespace Wii {

// Serves one memory region: a general heap over the region's whole arena,
// with 32-byte aligned blocks, and a heap of fixed units for small requests
// carved out of it. A block is recognised as a unit by its address. Every
// operation holds the manager's one recursive mutex, so any thread may
// allocate, and a failed allocation can report and call the new-handler while
// holding it. Reports go to the standard output through printf, which never
// allocates from these heaps. An allocation never returns null: when nothing
// fits, the statistics are printed, the new-handler runs while there is one,
// and std::bad_alloc is thrown when there is none. What a thread takes and
// gives back, and where it ran out, is noted for the data file it is reading
// (DataFileMemory).
class WiiHeapManager
{
public:
    struct Statistics
    {
        long m_mainBytes;
        long m_mainPeak;
        long m_smallBytes;
        long m_smallPeak;
    };

    // Takes the region's whole arena from the operating system.
    explicit WiiHeapManager(MemoryRegion region);
    // Serves the given memory, which the caller keeps alive.
    WiiHeapManager(MemoryRegion region, void* arenaLo, void* arenaHi);
    WiiHeapManager(const WiiHeapManager&) = delete;
    WiiHeapManager& operator=(const WiiHeapManager&) = delete;

    void* AllocateBlock(unsigned long size);
    // For alignments above the heaps' 32 bytes, a block of the main heap.
    void* AllocateAlignedBlock(unsigned long size, unsigned long alignment);
    // Always moves the block, copying the smaller of the size and the old capacity.
    void* ReallocateBlock(void* block, unsigned long size);
    // Null is ignored; a block from outside this region is an assertion.
    void DeallocateBlock(void* block);

    // A fault on demand, for tests: while it is set, every request of at
    // least that many bytes finds no block, as in a heap without room for
    // it, and fails as such a request does. 0 ends it.
    void FailRequestsOfAtLeast(unsigned long size);
    // While it is set (0 ends it), the calling thread's requests that would
    // bring the bytes in use past the ceiling fail as requests the heap has
    // no room for do; other threads may go on to the region's end.
    void SetThreadCeiling(long bytes);
    long GetThreadCeiling() const;
    // The most the heaps can count in use: the arena's size.
    long GetCapacity() const { return m_arenaHi - m_arenaLo; }

    void PrintStats() const;
    Statistics GetStatistics() const;
    bool Owns(const void* block) const { return block >= m_arenaLo && block < m_arenaHi; }

private:
    friend class HeapManagerTable;

    void* AllocateFromMainHeap(unsigned long size, unsigned long alignment);
    bool IsPastThreadCeiling(unsigned long size) const;
    void ReleaseBlock(void* block);
    bool IsUnit(const void* block) const { return block >= m_smallLo && block < m_smallHi; }

    MemoryRegion m_region;
    mutable OSMutex m_mutex;
    ExpandedHeap* m_mainHeap;
    char* m_arenaLo;
    char* m_arenaHi;
    long m_mainBytes;
    long m_mainPeak;
    UnitHeap* m_smallHeap;
    char* m_smallLo;
    char* m_smallHi;
    long m_smallBytes;
    long m_smallPeak;
    unsigned long m_failedRequestSize = 0;
};

} // namespace Wii
