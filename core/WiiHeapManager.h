#pragma once
#include "core/MemoryRegion.h"
#include "platform/host/OSMutex.h"

#include <cstddef>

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
//
// A region may keep part of each heap from the files of mods: what is taken
// while a mod's file is read is marked and counted until it is given back,
// and a request that would leave less than the kept part free of them fails
// as a request the heap has no room for does, so that the kept part stays
// for the game's own data and its play. A mod's blocks are placed from the
// main heap's other end, so that the kept part stays in one piece too.
class WiiHeapManager
{
public:
    struct Statistics
    {
        long m_mainBytes;
        long m_mainPeak;
        long m_smallBytes;
        long m_smallPeak;
        // What the mods' files keep now of each heap, and the most the game
        // kept of it apart from them: each block with its header, as the
        // mods' part counts them, and the small-object heap's own block
        // aside, as the kept parts leave it.
        long m_modMainBytes;
        long m_modSmallBytes;
        long m_gameMainPeak;
        long m_gameSmallPeak;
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
    // The bytes of the small-object heap and of the main heap (each block
    // with its header) that the mods' files may never take; set before any
    // mod's file is read.
    void KeepFromMods(long smallBytes, long mainBytes);
    // What the mods' files keep now of the two heaps together.
    long GetModBytes() const;
    // The most the heaps can count in use: the arena's size.
    long GetCapacity() const { return m_arenaHi - m_arenaLo; }

    void PrintStats() const;
    Statistics GetStatistics() const;
    bool Owns(const void* block) const { return block >= m_arenaLo && block < m_arenaHi; }

private:
    friend class HeapManagerTable;

    void* AllocateFromMainHeap(unsigned long size, unsigned long alignment);
    // What the mods' files may take of a heap, and keep of it now.
    struct ModPart
    {
        long m_bytes = 0;
        long m_taken = 0;
    };

    // Whether a request the thread makes for a mod's file would take more
    // than the mods' part of the heap leaves, beyond what a refused file's
    // reader may take to name it.
    bool IsRefusedToMods(const ModPart& part, unsigned long footprint) const;
    // Counts the block to the mods' part or to the game's; true for the mods'.
    bool NoteTaken(ModPart& part, long& gameBytes, long& gamePeak, void* block, unsigned long footprint);
    // Whether the block was taken for a mod's file.
    bool NoteGivenByMods(ModPart& part, void* block, unsigned long footprint);
    std::size_t GetUnitIndex(const void* block) const;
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
    // One bit for each unit of the small-object heap: set while the unit is
    // a mod's file's. Null while the region has no mods' part. A mod's
    // blocks of the main heap are those placed from its top.
    unsigned char* m_modUnits = nullptr;
    ModPart m_modSmall;
    ModPart m_modMain;
    long m_gameMainBytes = 0;
    long m_gameMainPeak = 0;
    long m_gameSmallBytes = 0;
    long m_gameSmallPeak = 0;
};

} // namespace Wii
