#include "core/WiiHeapManager.h"

#include "core/AssertionFailure.h"
#include "core/DataFileMemory.h"
#include "core/WiiMutexLock.h"
#include "platform/host/ExpandedHeap.h"
#include "platform/host/HostHeapTrace.h"
#include "platform/host/OSArena.h"
#include "platform/host/UnitHeap.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace Wii {

namespace {

constexpr unsigned long HEAP_ALIGNMENT = 32;

void* ArenaLo(MemoryRegion region)
{
    return region == MEM1 ? OSGetMEM1ArenaLo() : OSGetMEM2ArenaLo();
}

void* ArenaHi(MemoryRegion region)
{
    return region == MEM1 ? OSGetMEM1ArenaHi() : OSGetMEM2ArenaHi();
}

void EmptyArena(MemoryRegion region)
{
    if (region == MEM1)
        OSSetMEM1ArenaLo(OSGetMEM1ArenaHi());
    else
        OSSetMEM2ArenaLo(OSGetMEM2ArenaHi());
}

// The main heap's header in front of each block.
constexpr unsigned long BLOCK_HEADER = 32;

void Raise(long& bytes, long& peak, long amount)
{
    bytes += amount;
    peak = std::max(peak, bytes);
}

} // namespace

WiiHeapManager::WiiHeapManager(MemoryRegion region) : WiiHeapManager(region, ArenaLo(region), ArenaHi(region))
{
    // The heap has the whole arena: nothing is left for anyone else.
    EmptyArena(region);
}

WiiHeapManager::WiiHeapManager(MemoryRegion region, void* arenaLo, void* arenaHi)
    : m_region(region), m_mutex(), m_mainHeap(nullptr), m_arenaLo(static_cast<char*>(arenaLo)),
      m_arenaHi(static_cast<char*>(arenaHi)), m_mainBytes(0), m_mainPeak(0), m_smallHeap(nullptr),
      m_smallLo(nullptr), m_smallHi(nullptr), m_smallBytes(0), m_smallPeak(0)
{
    OSInitMutex(&m_mutex);
    WiiMutexLock lock(&m_mutex);

    const unsigned long arenaSize = static_cast<unsigned long>(m_arenaHi - m_arenaLo);
    m_mainHeap = ExpandedHeap::Create(m_arenaLo, arenaSize);
    QUIL_ASSERT(m_mainHeap, "WiiHeapManager", "The arena of MEM%d (%lu bytes) cannot hold a heap", m_region + 1,
                arenaSize);
    const unsigned long freeSize = m_mainHeap->GetTotalFreeSize();
    std::printf("Wii::InitializeHeaps : Created %ld byte heap for MEM%d (waste is %ld bytes)\n",
                static_cast<long>(freeSize), m_region + 1, static_cast<long>(arenaSize - freeSize));

    const unsigned long unitSize = WII_SMALL_ALLOCATION[m_region];
    const unsigned long unitCount = WII_SMALL_HEAP_SIZE[m_region] * 1024 / unitSize;
    const unsigned long blockSize = UnitHeap::CalcHeapSize(unitSize, unitCount, HEAP_ALIGNMENT);
    void* block = AllocateBlock(blockSize);
    m_smallLo = static_cast<char*>(block);
    m_smallHi = m_smallLo + blockSize;
    m_smallHeap = UnitHeap::Create(block, blockSize, unitSize, HEAP_ALIGNMENT);
    std::printf("WiiHeapManager::WiiHeapManager : Created %ld byte small-object heap for MEM%d (waste is %ld bytes)\n",
                static_cast<long>(unitSize * unitCount), m_region + 1,
                static_cast<long>(blockSize - unitSize * unitCount));
}

void* WiiHeapManager::AllocateBlock(unsigned long size)
{
    WiiMutexLock lock(&m_mutex);
    const unsigned long unitSize = WII_SMALL_ALLOCATION[m_region];
    // A mod's file refused a unit asks the main heap as when no unit is free.
    if (m_smallHeap && size <= unitSize && !IsRefusedToMods(m_modSmall, unitSize)) {
        if (void* unit = m_smallHeap->Allocate()) {
            Raise(m_smallBytes, m_smallPeak, static_cast<long>(unitSize));
            DataFileMemory::NoteTaken(m_region, unitSize);
            NoteTaken(m_modSmall, m_gameSmallBytes, m_gameSmallPeak, unit, unitSize);
            if (HostHeapTrace::IsOn())
                HostHeapTrace::NoteAllocated(unit, unitSize, 2 * m_region + 1);
            return unit;
        }
        std::printf("WiiHeapManager::AllocateBlock : [MEM%d] Failed to make small allocation, falling back to "
                    "normal allocator!\n",
                    m_region + 1);
    }
    return AllocateFromMainHeap(size, HEAP_ALIGNMENT);
}

void* WiiHeapManager::AllocateAlignedBlock(unsigned long size, unsigned long alignment)
{
    if (alignment <= HEAP_ALIGNMENT)
        return AllocateBlock(size);
    WiiMutexLock lock(&m_mutex);
    return AllocateFromMainHeap(size, alignment);
}

void* WiiHeapManager::AllocateFromMainHeap(unsigned long size, unsigned long alignment)
{
    const bool isFailedOnDemand = m_failedRequestSize != 0 && size >= m_failedRequestSize;
    // Counted as the heap will place it (a request larger than the region
    // counts as the region, which no part holds).
    const unsigned long placed = std::min(size, static_cast<unsigned long>(GetCapacity()));
    const bool isRefusedToMods =
        IsRefusedToMods(m_modMain, (placed + HEAP_ALIGNMENT - 1) / HEAP_ALIGNMENT * HEAP_ALIGNMENT + BLOCK_HEADER);
    // A mod's blocks are placed from the top of the heap, the game's from
    // the bottom: the holes a mod's files leave stay among their own blocks,
    // and the game's part of the heap stays in one piece.
    const bool isForMods = m_modUnits && DataFileMemory::IsReadingModFile();
    for (;;) {
        void* block = nullptr;
        if (!isFailedOnDemand && !isRefusedToMods)
            block = isForMods ? m_mainHeap->AllocateFromTop(size, alignment) : m_mainHeap->Allocate(size, alignment);
        if (block) {
            const unsigned long bytes = ExpandedHeap::GetBlockSize(block);
            Raise(m_mainBytes, m_mainPeak, static_cast<long>(bytes));
            // The small-object heap's own block is no file's, even when the
            // managers start on a file's first allocation. A file's blocks
            // count with their headers, as the mods' part counts them.
            if (m_smallHeap) {
                DataFileMemory::NoteTaken(m_region, bytes + BLOCK_HEADER);
                NoteTaken(m_modMain, m_gameMainBytes, m_gameMainPeak, block, bytes + BLOCK_HEADER);
            }
            if (HostHeapTrace::IsOn())
                HostHeapTrace::NoteAllocated(block, bytes, 2 * m_region);
            return block;
        }
        // A mod's file that its part refuses is named by its reader, with
        // what filled the part: the heap's report, written and flushed for
        // each, is for memory that ran out, and thousands of a mod's files
        // refused would make it most of a frame's work.
        if (!isRefusedToMods) {
            std::printf("WiiHeapManager::AllocateBlock : [MEM%d] Failed to allocate %lu bytes!\n", m_region + 1,
                        size);
            PrintStats();
        }
        // get_new_handler reads the handler without the moment of having none
        // that setting null and putting it back would show other threads.
        std::new_handler handler = std::get_new_handler();
        if (!handler && isRefusedToMods) {
            DataFileMemory::NoteModPartFull(m_region, size, m_modMain.m_bytes, m_modSmall.m_taken,
                                            m_modSmall.m_bytes);
            throw std::bad_alloc();
        }
        if (!handler) {
            DataFileMemory::NoteRunOut(m_region, size);
            std::printf("WiiHeapManager::AllocateBlock : [MEM%d] No new_handler installed, throwing!\n",
                        m_region + 1);
            // An uncaught bad_alloc aborts without flushing: the report must be out first.
            std::fflush(stdout);
            throw std::bad_alloc();
        }
        std::printf("WiiHeapManager::AllocateBlock : [MEM%d] Trying to run current new_handler...\n", m_region + 1);
        std::fflush(stdout);
        handler();
    }
}

void WiiHeapManager::FailRequestsOfAtLeast(unsigned long size)
{
    WiiMutexLock lock(&m_mutex);
    m_failedRequestSize = size;
}

void WiiHeapManager::KeepFromMods(long smallBytes, long mainBytes)
{
    WiiMutexLock lock(&m_mutex);
    if (!m_modUnits) {
        const std::size_t bytes =
            (static_cast<std::size_t>(m_smallHi - m_smallLo) / WII_SMALL_ALLOCATION[m_region] + 7) / 8;
        // The heap's own record is no file's, even when the managers start
        // on a file's first allocation.
        const DataFileMemory::Scope noFile("", false, false);
        m_modUnits = static_cast<unsigned char*>(AllocateBlock(bytes));
        std::memset(m_modUnits, 0, bytes);
    }
    const auto units = static_cast<long>(WII_SMALL_HEAP_SIZE[m_region] * 1024);
    m_modSmall.m_bytes = std::max(units - smallBytes, 0L);
    m_modMain.m_bytes = std::max(GetCapacity() - (m_smallHi - m_smallLo) - mainBytes, 0L);
}

long WiiHeapManager::GetModBytes() const
{
    WiiMutexLock lock(&m_mutex);
    return m_modSmall.m_taken + m_modMain.m_taken;
}

bool WiiHeapManager::IsRefusedToMods(const ModPart& part, unsigned long footprint) const
{
    return m_modUnits && DataFileMemory::IsReadingModFile() &&
           footprint > static_cast<unsigned long>(std::max(part.m_bytes - part.m_taken, 0L)) &&
           !DataFileMemory::MayTakeToReport(footprint);
}

std::size_t WiiHeapManager::GetUnitIndex(const void* block) const
{
    return static_cast<std::size_t>(static_cast<const char*>(block) - m_smallLo) / WII_SMALL_ALLOCATION[m_region];
}

bool WiiHeapManager::NoteTaken(ModPart& part, long& gameBytes, long& gamePeak, void* block,
                               unsigned long footprint)
{
    if (!m_modUnits || !DataFileMemory::IsReadingModFile()) {
        Raise(gameBytes, gamePeak, static_cast<long>(footprint));
        return false;
    }
    if (IsUnit(block)) {
        const std::size_t unit = GetUnitIndex(block);
        m_modUnits[unit / 8] |= static_cast<unsigned char>(1u << (unit % 8));
    }
    part.m_taken += static_cast<long>(footprint);
    return true;
}

// Wherever it is given back: a mod's block is the mods' until then.
bool WiiHeapManager::NoteGivenByMods(ModPart& part, void* block, unsigned long footprint)
{
    if (!m_modUnits)
        return false;
    if (IsUnit(block)) {
        const std::size_t unit = GetUnitIndex(block);
        const auto bit = static_cast<unsigned char>(1u << (unit % 8));
        if (!(m_modUnits[unit / 8] & bit))
            return false;
        m_modUnits[unit / 8] &= static_cast<unsigned char>(~bit);
    } else if (!ExpandedHeap::IsPlacedFromTop(block)) {
        return false;
    }
    part.m_taken -= static_cast<long>(footprint);
    return true;
}

void* WiiHeapManager::ReallocateBlock(void* block, unsigned long size)
{
    if (!block)
        return AllocateBlock(size);
    QUIL_ASSERT(Owns(block), "WiiHeapManager", "Block %p does not belong to the heap of MEM%d", block,
                m_region + 1);
    WiiMutexLock lock(&m_mutex);
    const unsigned long capacity =
        IsUnit(block) ? WII_SMALL_ALLOCATION[m_region] : ExpandedHeap::GetBlockSize(block);
    void* moved = AllocateBlock(size);
    std::memcpy(moved, block, std::min(size, capacity));
    ReleaseBlock(block);
    return moved;
}

void WiiHeapManager::DeallocateBlock(void* block)
{
    if (!block)
        return;
    QUIL_ASSERT(Owns(block), "WiiHeapManager", "Block %p does not belong to the heap of MEM%d", block,
                m_region + 1);
    WiiMutexLock lock(&m_mutex);
    ReleaseBlock(block);
}

void WiiHeapManager::ReleaseBlock(void* block)
{
    if (HostHeapTrace::IsOn())
        HostHeapTrace::NoteReleased(block);
    const unsigned long bytes = IsUnit(block) ? WII_SMALL_ALLOCATION[m_region] : ExpandedHeap::GetBlockSize(block);
    const unsigned long footprint = IsUnit(block) ? bytes : bytes + BLOCK_HEADER;
    const bool wasMods = NoteGivenByMods(IsUnit(block) ? m_modSmall : m_modMain, block, footprint);
    if (!wasMods)
        (IsUnit(block) ? m_gameSmallBytes : m_gameMainBytes) -= static_cast<long>(footprint);
    // A mod's file counts what it gives back of its own, as its part does:
    // the game's blocks freed meanwhile do not make it smaller.
    if (wasMods || !DataFileMemory::IsReadingModFile())
        DataFileMemory::NoteGiven(m_region, footprint);
    if (IsUnit(block)) {
        m_smallBytes -= static_cast<long>(bytes);
        m_smallHeap->Free(block);
    } else {
        m_mainBytes -= static_cast<long>(bytes);
        m_mainHeap->Free(block);
    }
}

void WiiHeapManager::PrintStats() const
{
    WiiMutexLock lock(&m_mutex);
    std::printf("*** Allocation statistics for MEM%d ***\n", m_region + 1);
    std::printf("Total allocated in main  heap: %8ld (max: %8ld)\n", m_mainBytes, m_mainPeak);
    std::printf("Total allocated in small heap: %8ld (max: %8ld)\n", m_smallBytes, m_smallPeak);
}

WiiHeapManager::Statistics WiiHeapManager::GetStatistics() const
{
    WiiMutexLock lock(&m_mutex);
    return {m_mainBytes,      m_mainPeak,       m_smallBytes,     m_smallPeak,
            m_modMain.m_taken, m_modSmall.m_taken, m_gameMainPeak, m_gameSmallPeak};
}

} // namespace Wii
