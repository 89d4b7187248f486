#pragma once
// Memory running out on demand, for the paths that must go on without it
// (destructors, a half-built level's unwinding): the first region's main
// heap is told to find no block, and every free unit of its small-object
// heap is taken, into storage set aside beforehand. Until the shortage
// ends, a request finds room only in the units freed meanwhile, as in the
// game only what a half-built level gives back serves again.
//
// Only where the heaps serve operator new: the sanitizer build's objects
// come from the system's allocator, which the shortage does not reach.
#include "core/DataFileMemory.h"
#include "core/HeapManagerTable.h"
#include "core/MemoryRegion.h"
#include "core/WiiHeapManager.h"

#include <new>
#include <utility>
#include <vector>

namespace HeapTestSupport
{
class MemoryShortage
{
public:
    MemoryShortage() { m_units.reserve(Wii::WII_SMALL_HEAP_SIZE[Wii::MEM1] * 1024 / UNIT_SIZE); }
    ~MemoryShortage() { End(); }
    MemoryShortage(const MemoryShortage&) = delete;
    MemoryShortage& operator=(const MemoryShortage&) = delete;

    void Begin()
    {
        Heap().FailRequestsOfAtLeast(1);
        try {
            while (m_units.size() < m_units.capacity())
                m_units.push_back(Heap().AllocateBlock(UNIT_SIZE));
        } catch (const std::bad_alloc&) {
        }
    }

    // Gives the units back and lifts the fault; nothing when none is on.
    void End()
    {
        for (void* unit : m_units)
            Heap().DeallocateBlock(unit);
        m_units.clear();
        Heap().FailRequestsOfAtLeast(0);
    }

    // The next request, made here, finds no room.
    void RunOut()
    {
        Begin();
        Heap().DeallocateBlock(Heap().AllocateBlock(1));
    }

private:
    static constexpr unsigned long UNIT_SIZE = Wii::WII_SMALL_ALLOCATION[Wii::MEM1];

    static Wii::WiiHeapManager& Heap() { return *Wii::g_heapManagers[Wii::MEM1]; }

    std::vector<void*> m_units;
};

// Takes what a mod's files may keep of a region until the room given is
// left of it; gives it back when it goes.
class ModsPartTaken
{
public:
    explicit ModsPartTaken(long room, Wii::MemoryRegion region = Wii::MEM1) : m_region(region)
    {
        m_taken.reserve(1 << 16);
        // A scope for each block: one the part has refused may take more,
        // as a refused file takes what naming it needs.
        for (unsigned long size = 1024 * 1024; size >= Wii::WII_SMALL_ALLOCATION[region]; size /= 2) {
            try {
                for (;;) {
                    const DataFileMemory::Scope scope("Filler.txt", true);
                    m_taken.push_back({Heap().AllocateBlock(size), size});
                }
            } catch (const std::bad_alloc&) {
            }
        }
        // The room in the largest blocks that fit it, as an effect asks.
        long left = room;
        std::erase_if(m_taken, [this, &left](const std::pair<void*, unsigned long>& taken) {
            if (static_cast<long>(taken.second) > left)
                return false;
            left -= static_cast<long>(taken.second);
            Heap().DeallocateBlock(taken.first);
            return true;
        });
    }
    ~ModsPartTaken()
    {
        for (const auto& [block, size] : m_taken)
            Heap().DeallocateBlock(block);
    }
    ModsPartTaken(const ModsPartTaken&) = delete;
    ModsPartTaken& operator=(const ModsPartTaken&) = delete;

private:
    Wii::WiiHeapManager& Heap() const { return *Wii::g_heapManagers[m_region]; }

    Wii::MemoryRegion m_region;
    std::vector<std::pair<void*, unsigned long>> m_taken;
};
}
