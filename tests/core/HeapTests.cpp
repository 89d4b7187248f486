/*
 * Tests the heaps from the bottom up: the block heap and the unit heap on bare arenas, the manager
 * that joins the two, and finally the allocator, the FMOD hooks and the global operator new. Most
 * manager tests build a TestHeap over a private arena, so byte totals can be compared exactly;
 * tests on the program's own managers compare figures before and after. Expected sizes follow from
 * two roundings: a small request takes a whole unit, 64 bytes in MEM1 and 1024 in MEM2, and a
 * larger one goes up to a multiple of 32.
 */
#include "core/AllocatorMEM2.h"
#include "core/DataFileMemory.h"
#include "core/FMODMemoryHooks.h"
#include "core/HeapManagerTable.h"
#include "core/WiiHeapManager.h"
#include "platform/host/ExpandedHeap.h"
#include "platform/host/HostHeapTrace.h"
#include "platform/host/MemoryArena.h"
#include "platform/host/OSArena.h"
#include "platform/host/UnitHeap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <sstream>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
constexpr std::size_t MIB = 1024 * 1024;
// With 64-byte units this makes 8388608 bytes, so the units take half of a TestHeap's default 16
// MiB arena.
constexpr long SMALL_UNITS_MEM1 = 131072;

using Wii::MEM1;
using Wii::MEM2;
using Wii::WiiHeapManager;

bool IsAligned(const void* block, std::size_t alignment)
{
    return reinterpret_cast<std::uintptr_t>(block) % alignment == 0;
}

// A manager over an arena of its own, so that totals are exact whatever the
// rest of the program allocates.
struct TestHeap
{
    explicit TestHeap(Wii::MemoryRegion region, std::size_t size = 16 * MIB)
        : m_arena(size), m_manager(region, m_arena.GetLo(), m_arena.GetHi())
    {
    }

    WiiHeapManager::Statistics Stats() const { return m_manager.GetStatistics(); }

    // Declared before the manager because members are built in this order and destroyed in
    // reverse: the memory is there before the manager takes its bounds and outlasts it.
    MemoryArena m_arena;
    WiiHeapManager m_manager;
};

// Builds the statistics text a manager is expected to print, for exact comparison. The region is
// the printed number, 1 for MEM1 and 2 for MEM2, not the enumerator, which is one less.
std::string StatisticsLines(int region, const WiiHeapManager::Statistics& stats)
{
    char text[256];
    std::snprintf(text, sizeof text,
                  "*** Allocation statistics for MEM%d ***\n"
                  "Total allocated in main  heap: %8ld (max: %8ld)\n"
                  "Total allocated in small heap: %8ld (max: %8ld)\n",
                  region, stats.m_mainBytes, stats.m_mainPeak, stats.m_smallBytes, stats.m_smallPeak);
    return text;
}

// ---------------------------------------------------------------- host heaps

TEST(ExpandedHeap, FreedBlocksCoalesceInAnyOrder)
{
    MemoryArena arena(MIB);
    ExpandedHeap* heap = ExpandedHeap::Create(arena.GetLo(), MIB);
    ASSERT_NE(heap, nullptr);
    // A fresh heap is one free block, so its total free size and its largest possible allocation
    // are the same number. Comparing both after each round tells lost bytes from free space left
    // in pieces.
    const std::size_t initialFree = heap->GetTotalFreeSize();
    EXPECT_EQ(heap->GetAllocatableSize(), initialFree);

    // Starts sorted because next_permutation stops after the last order; from here it goes through
    // all 24.
    std::array<int, 4> order = {0, 1, 2, 3};
    do {
        std::array<void*, 4> blocks;
        for (void*& block : blocks)
            block = heap->Allocate(1000, 32);
        for (int index : order)
            heap->Free(blocks[index]);
        ASSERT_EQ(heap->GetTotalFreeSize(), initialFree);
        ASSERT_EQ(heap->GetAllocatableSize(), initialFree) << "the free space is split after freeing";
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(ExpandedHeap, FirstFitTakesTheLowestHoleThatFits)
{
    MemoryArena arena(MIB);
    ExpandedHeap* heap = ExpandedHeap::Create(arena.GetLo(), MIB);
    void* a = heap->Allocate(1000, 32);
    void* b = heap->Allocate(1000, 32);
    void* c = heap->Allocate(1000, 32);
    void* d = heap->Allocate(1000, 32);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);

    heap->Free(b);
    heap->Free(c);
    // b and c merged into one hole, lower than the rest of the heap.
    void* both = heap->Allocate(2 * 1024 + 32, 32);
    // Two blocks of 1000 are rounded to 1024 each, and merging also frees the 32-byte header that
    // stood between them: 1024 + 32 + 1024 = 2080, exactly the size asked for. A heap that did not
    // merge them would have to place this block above d.
    EXPECT_EQ(both, b);
    void* next = heap->Allocate(100, 32);
    EXPECT_GT(next, d);

    heap->Free(both);
    void* small = heap->Allocate(100, 32);
    EXPECT_EQ(small, b);
}

// Blocks from the top sit above every block from the bottom, each below the
// one before it, and all given back leave one free block again.
TEST(ExpandedHeap, BlocksFromTheTopKeepApartFromThoseFromTheBottom)
{
    MemoryArena arena(MIB);
    ExpandedHeap* heap = ExpandedHeap::Create(arena.GetLo(), MIB);
    const std::size_t initialFree = heap->GetTotalFreeSize();
    void* low = heap->Allocate(1000, 32);
    void* high = heap->AllocateFromTop(1000, 32);
    void* lower = heap->AllocateFromTop(1000, 32);
    void* next = heap->Allocate(1000, 32);
    EXPECT_LT(low, next);
    EXPECT_LT(next, lower);
    EXPECT_LT(lower, high);
    EXPECT_EQ(static_cast<char*>(high) + ExpandedHeap::GetBlockSize(high), static_cast<char*>(arena.GetLo()) + MIB);

    // The hole the top's first block leaves is the top's to take again.
    heap->Free(high);
    void* again = heap->AllocateFromTop(100, 32);
    EXPECT_GT(again, lower);
    EXPECT_EQ(heap->AllocateFromTop(MIB, 32), nullptr);
    for (void* block : {low, next, lower, again})
        heap->Free(block);
    EXPECT_EQ(heap->GetAllocatableSize(), initialFree);
}

// A block is freed among the holes of the end that placed it: with every
// hole of the other end unreadable, this end's blocks are placed and freed
// (merging on either side) as before, and a walk through those holes, whose
// cost would grow with their number, would fault.
TEST(ExpandedHeap, FreeingABlockReadsNoHoleOfTheOtherEnd)
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    for (const bool ownFromTop : {true, false}) {
        SCOPED_TRACE(ownFromTop ? "own blocks from the top" : "own blocks from the bottom");
        MemoryArena arena(4 * MIB);
        ExpandedHeap* heap = ExpandedHeap::Create(arena.GetLo(), 4 * MIB);
        const std::size_t initialFree = heap->GetAllocatableSize();
        const auto place = [heap](bool fromTop, std::size_t size, std::size_t alignment) {
            return fromTop ? heap->AllocateFromTop(size, alignment) : heap->Allocate(size, alignment);
        };

        // The other end's blocks, a page each side by side, every other one
        // given back: each hole's header ends the page below its block,
        // among the data of the used block under it, and that page is made
        // unreadable. The last block stays, so that no hole joins the free
        // middle of the heap; the hole nearest the middle stays readable,
        // as the middle's neighbour in the list, whose link to it is
        // rewritten when the middle is cut.
        std::vector<void*> others;
        // A page-aligned start and a size of page - 32 leave the last 32 bytes of each page for a
        // neighbour's header, so the blocks lie side by side without gaps.
        for (int i = 0; i < 256; ++i)
            others.push_back(place(!ownFromTop, page - 32, page));
        std::vector<char*> locked;
        // Frees 1, 3 and so on up to 253. The bound on i + 1 spares block 255, and the even ones
        // stay in use, so 127 holes arise that cannot merge with one another.
        for (std::size_t i = 1; i + 1 < others.size(); i += 2) {
            heap->Free(others[i]);
            locked.push_back(static_cast<char*>(others[i]) - page);
        }
        locked.pop_back();
        for (char* lockedPage : locked)
            ASSERT_EQ(mprotect(lockedPage, page, PROT_NONE), 0);

        std::vector<void*> own;
        for (int i = 0; i < 64; ++i)
            own.push_back(place(ownFromTop, 100 + 700 * (i % 5), 32));
        for (std::size_t i = 0; i < own.size(); i += 3)
            heap->Free(own[i]);
        for (std::size_t i = 0; i < own.size(); i += 3)
            own[i] = place(ownFromTop, 50, 32);
        for (std::size_t i = 0; i < own.size(); i += 2)
            heap->Free(own[i]);
        // Frees the odd ones from 63 down to 1. Then i - 2 wraps to a huge unsigned value, which
        // fails the bound and ends the loop; the even ones are gone already, so no block is freed
        // twice.
        for (std::size_t i = own.size() - 1; i < own.size(); i -= 2)
            heap->Free(own[i]);

        // Readable again before the remaining blocks go, because freeing those merges them with
        // the holes whose headers lie in these pages.
        for (char* lockedPage : locked)
            ASSERT_EQ(mprotect(lockedPage, page, PROT_READ | PROT_WRITE), 0);
        for (std::size_t i = 0; i < others.size(); i += 2)
            heap->Free(others[i]);
        heap->Free(others.back());
        EXPECT_EQ(heap->GetAllocatableSize(), initialFree);
    }
}

TEST(ExpandedHeap, BlocksAreAlignedAndHoldTheirSize)
{
    MemoryArena arena(4 * MIB);
    ExpandedHeap* heap = ExpandedHeap::Create(arena.GetLo(), 4 * MIB);
    const std::size_t initialFree = heap->GetTotalFreeSize();
    void* offset = heap->Allocate(1, 32); // puts the next free block off any larger boundary
    for (const auto place : {&ExpandedHeap::Allocate, &ExpandedHeap::AllocateFromTop})
    for (std::size_t alignment : {1, 8, 32, 64, 128, 4096, 65536}) {
        for (std::size_t size : {1, 31, 32, 33, 1000}) {
            void* block = (heap->*place)(size, alignment);
            ASSERT_NE(block, nullptr);
            // Alignments of 1 and 8 still give 32, the smallest the heap hands out.
            EXPECT_TRUE(IsAligned(block, std::max<std::size_t>(alignment, 32))) << alignment;
            const std::size_t usable = ExpandedHeap::GetBlockSize(block);
            EXPECT_GE(usable, size);
            EXPECT_EQ(usable % 32, 0u);
            // Fills every byte the block claims to have. If the claim were too large, this would
            // run over the heap's own data and upset the frees that follow.
            std::memset(block, 0xA5, usable);
            heap->Free(block);
        }
    }
    heap->Free(offset);
    EXPECT_EQ(heap->GetAllocatableSize(), initialFree) << "alignment padding was not given back";
}

TEST(ExpandedHeap, RequestsThatCannotFitGiveNull)
{
    MemoryArena arena(MIB);
    ExpandedHeap* heap = ExpandedHeap::Create(arena.GetLo(), MIB);
    // A heap over 1 MiB needs part of it for itself, so it can never hand out the full 1 MiB.
    EXPECT_EQ(heap->Allocate(MIB, 32), nullptr);
    // Rounding this size up to a multiple of 32 would wrap round to zero, so a heap that rounds
    // without checking would return a tiny block.
    EXPECT_EQ(heap->Allocate(SIZE_MAX, 32), nullptr);
    // The small size would fit; what fails is the alignment of 1 TiB, which no usable address
    // inside the arena meets.
    EXPECT_EQ(heap->Allocate(16, std::size_t(1) << 40), nullptr);
    // The largest allocatable size can be asked for as it stands, with the header already taken
    // off, and taking it leaves no free byte.
    void* all = heap->Allocate(heap->GetAllocatableSize(), 32);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(heap->Allocate(1, 32), nullptr);
    EXPECT_EQ(heap->GetTotalFreeSize(), 0u);
    EXPECT_EQ(ExpandedHeap::Create(arena.GetLo(), 64), nullptr);
}

TEST(ExpandedHeapDeathTest, FreeingABlockTwiceIsAnAssertion)
{
    // The threadsafe style runs the test again in a new process up to the statement that has to
    // die, instead of going on in a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    MemoryArena arena(MIB);
    ExpandedHeap* heap = ExpandedHeap::Create(arena.GetLo(), MIB);
    void* block = heap->Allocate(100, 32);
    // Kept in use above the first block, so that block stays a free block of its own when freed
    // instead of melting into the rest of the heap.
    heap->Allocate(100, 32);
    heap->Free(block);
    EXPECT_EXIT(heap->Free(block), testing::ExitedWithCode(1), "is not a block in use");
}

TEST(UnitHeap, HandsOutEveryUnitOnceThenNull)
{
    for (std::size_t unitSize : {64, 1024}) {
        const std::size_t count = 10;
        // The size computed has to hold ten units even when the start is off the alignment, as it
        // is here by 8 bytes.
        const std::size_t size = UnitHeap::CalcHeapSize(unitSize, count, 32);
        MemoryArena arena(size + 64); // started off the alignment, as a block of another heap may be
        void* start = static_cast<char*>(arena.GetLo()) + 8;
        UnitHeap* heap = UnitHeap::Create(start, size, unitSize, 32);
        ASSERT_NE(heap, nullptr);

        std::vector<void*> units;
        while (void* unit = heap->Allocate())
            units.push_back(unit);
        ASSERT_EQ(units.size(), count);
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_TRUE(IsAligned(units[i], 32));
            EXPECT_LE(static_cast<char*>(units[i]) + unitSize, static_cast<char*>(start) + size);
            if (i > 0) {
                EXPECT_EQ(static_cast<char*>(units[i]) - static_cast<char*>(units[i - 1]),
                          static_cast<std::ptrdiff_t>(unitSize));
            }
        }
        heap->Free(units[3]);
        EXPECT_EQ(heap->Allocate(), units[3]);
        EXPECT_EQ(heap->Allocate(), nullptr);
    }
}

TEST(OSArena, SizeSettingsAreBytesOrKMG)
{
    struct Case
    {
        const char* text;
        bool valid;
        std::size_t size;
    };
    // A valid setting is a whole number above zero with at most one unit letter. The refused ones
    // cover an empty text, zero, a sign, a second letter, a letter without digits, an unknown
    // letter, a number beyond 64 bits and a leading space.
    const Case cases[] = {
        {"24M", true, 24 * MIB}, {"64m", true, 64 * MIB},      {"100000", true, 100000},
        {"512K", true, 512 * 1024}, {"1G", true, 1024 * MIB}, {"", false, 0},
        {"0", false, 0},          {"-5M", false, 0},           {"24MB", false, 0},
        {"M", false, 0},          {"12T", false, 0},           {"99999999999999999999", false, 0},
        {" 24M", false, 0},
    };
    for (const Case& c : cases) {
        std::size_t size = 0;
        EXPECT_EQ(ParseArenaSize(c.text, size), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(size, c.size) << c.text;
        }
    }
}

// ------------------------------------------------------------- heap manager

TEST(WiiHeapManager, StartUpReportsBothHeapsAndCountsTheUnitBlock)
{
    // Capturing starts before the heap is made because both lines are printed while it is being
    // built.
    testing::internal::CaptureStdout();
    TestHeap heap(MEM1);
    const std::string output = testing::internal::GetCapturedStdout();

    long mainSize = 0, mainWaste = 0, smallSize = 0, smallWaste = 0;
    // Four converted numbers prove the texts before and between them as well, since sscanf stops
    // at the first character that differs.
    ASSERT_EQ(std::sscanf(output.c_str(),
                          "Wii::InitializeHeaps : Created %ld byte heap for MEM1 (waste is %ld bytes)\n"
                          "WiiHeapManager::WiiHeapManager : Created %ld byte small-object heap for MEM1 "
                          "(waste is %ld bytes)\n",
                          &mainSize, &mainWaste, &smallSize, &smallWaste),
              4)
        << output;
    EXPECT_EQ(mainSize + mainWaste, static_cast<long>(16 * MIB));
    EXPECT_LT(mainWaste, 128);
    EXPECT_EQ(smallSize, 64 * SMALL_UNITS_MEM1);
    EXPECT_GT(smallWaste, 0);
    EXPECT_LT(smallWaste, 128);

    const WiiHeapManager::Statistics stats = heap.Stats();
    // The unit heap lives in one block of the main heap, so the main count already stands at that
    // block's size, give or take rounding, before anyone has allocated.
    EXPECT_GE(stats.m_mainBytes, smallSize + smallWaste);
    EXPECT_LT(stats.m_mainBytes, smallSize + smallWaste + 64);
    EXPECT_EQ(stats.m_mainPeak, stats.m_mainBytes);
    EXPECT_EQ(stats.m_smallBytes, 0);
    EXPECT_EQ(stats.m_smallPeak, 0);
}

TEST(WiiHeapManager, SmallRequestsTakeOneUnitLargerOnesAMainBlock)
{
    struct Case
    {
        Wii::MemoryRegion region;
        unsigned long size;
        long smallGrowth;
        long mainGrowth;
    };
    // Zero bytes still take a unit. At 65 bytes MEM1 turns to the main heap, which counts 96, the
    // next multiple of 32; in MEM2 the limit is 1024, and 1025 becomes 1056. Headers are not in
    // these counts.
    const Case cases[] = {
        {MEM1, 0, 64, 0},     {MEM1, 1, 64, 0},       {MEM1, 64, 64, 0}, {MEM1, 65, 0, 96},
        {MEM2, 1, 1024, 0},   {MEM2, 1024, 1024, 0}, {MEM2, 1025, 0, 1056},
    };
    TestHeap mem1(MEM1);
    TestHeap mem2(MEM2, 8 * MIB);
    for (const Case& c : cases) {
        TestHeap& heap = c.region == MEM1 ? mem1 : mem2;
        const WiiHeapManager::Statistics before = heap.Stats();
        void* block = heap.m_manager.AllocateBlock(c.size);
        const WiiHeapManager::Statistics after = heap.Stats();
        EXPECT_TRUE(IsAligned(block, 32));
        EXPECT_EQ(after.m_smallBytes - before.m_smallBytes, c.smallGrowth) << "MEM" << c.region + 1 << " " << c.size;
        EXPECT_EQ(after.m_mainBytes - before.m_mainBytes, c.mainGrowth) << "MEM" << c.region + 1 << " " << c.size;
        heap.m_manager.DeallocateBlock(block);
        EXPECT_EQ(heap.Stats().m_smallBytes, before.m_smallBytes);
        EXPECT_EQ(heap.Stats().m_mainBytes, before.m_mainBytes);
    }
}

TEST(WiiHeapManager, FullUnitHeapFallsBackToTheMainHeap)
{
    TestHeap heap(MEM1);
    std::vector<void*> units(SMALL_UNITS_MEM1);
    for (void*& unit : units)
        unit = heap.m_manager.AllocateBlock(1);
    const WiiHeapManager::Statistics full = heap.Stats();
    EXPECT_EQ(full.m_smallBytes, 64 * SMALL_UNITS_MEM1);

    testing::internal::CaptureStdout();
    void* extra = heap.m_manager.AllocateBlock(1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "WiiHeapManager::AllocateBlock : [MEM1] Failed to make small allocation, falling back to normal "
              "allocator!\n");
    EXPECT_EQ(heap.Stats().m_smallBytes, full.m_smallBytes);
    EXPECT_EQ(heap.Stats().m_mainBytes, full.m_mainBytes + 32);

    // Giving back cannot go by size: this one-byte block belongs to the main heap, and its count
    // has to fall there.
    heap.m_manager.DeallocateBlock(extra);
    EXPECT_EQ(heap.Stats().m_mainBytes, full.m_mainBytes);
    for (void* unit : units)
        heap.m_manager.DeallocateBlock(unit);
    EXPECT_EQ(heap.Stats().m_smallBytes, 0);
    EXPECT_EQ(heap.Stats().m_smallPeak, 64 * SMALL_UNITS_MEM1);
}

// A mod's file takes at most the mods' part of each heap and is refused past
// it as by a full heap, named; the game's own files still find their memory
// at that moment, and what the mod's file gave back, wherever it is given
// back, is the mods' to take again.
TEST(WiiHeapManager, ModsFilesAreRefusedPastTheirPartAndTheGamesAreNot)
{
    TestHeap heap(MEM1);
    WiiHeapManager& manager = heap.m_manager;
    const long smallHeap = 64 * SMALL_UNITS_MEM1;
    // The mods may have 64 KiB of units and about 1 MiB of blocks.
    manager.KeepFromMods(smallHeap - 64 * 1024, static_cast<long>(15 * MIB) - smallHeap);
    // Clears what earlier tests may have left, so the description read later can only be about
    // this refusal.
    DataFileMemory::Forget();

    // Small requests take units until the units' part is gone, then blocks
    // of 32 bytes with their headers until the blocks' part is gone.
    std::vector<void*> taken;
    // Reserved outside the scope, so that growing the list does not allocate in a mod's name.
    taken.reserve(MIB);
    {
        const DataFileMemory::Scope scope("UIScreens/Extra01.txt", true);
        testing::internal::CaptureStdout();
        EXPECT_THROW(
            for (;;) taken.push_back(manager.AllocateBlock(8)), std::bad_alloc);
        testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(heap.Stats().m_smallBytes, 64 * 1024);
    // The first 1024 entries are units (65536 / 64); everything after them came from the main heap
    // and costs 32 bytes plus a 32-byte header.
    const long blocks = static_cast<long>(taken.size()) - 1024;
    EXPECT_EQ(manager.GetModBytes(), 64 * 1024 + blocks * 64);
    EXPECT_GT(manager.GetModBytes(), static_cast<long>(MIB));
    EXPECT_LE(manager.GetModBytes(), static_cast<long>(MIB) + 64 * 1024);
    char description[DataFileMemory::DESCRIPTION_SIZE];
    DataFileMemory::Describe(description, sizeof description);
    // rfind with position 0 finds the text only at the very start, so whatever follows it in the
    // description is left open.
    EXPECT_EQ(std::string(description).rfind("The mods' files filled the 1024 KiB of blocks of MEM1 that the game leaves them "
                                             "(with 64 of its 64 KiB of small objects): "
                                             "MEM1 had no room for 8 bytes while 'UIScreens/Extra01.txt' was read",
                                             0),
              0u)
        << description;

    {
        const DataFileMemory::Scope scope("UIScreens/Hud.txt", false);
        // Twice the blocks the mods may have at all, and asked for while their part is full; the
        // game's own file still gets it.
        void* own = manager.AllocateBlock(2 * MIB);
        manager.DeallocateBlock(own);
        void* unit = manager.AllocateBlock(8);
        EXPECT_EQ(heap.Stats().m_smallBytes, 64 * 1024 + 64);
        manager.DeallocateBlock(unit);
    }

    // Freed with no mod's scope open. The count still falls to zero, so each block is remembered
    // as a mod's, not judged by who frees it.
    for (void* block : taken)
        manager.DeallocateBlock(block);
    EXPECT_EQ(manager.GetModBytes(), 0);
    {
        const DataFileMemory::Scope scope("UIScreens/Extra02.txt", true);
        void* again = manager.AllocateBlock(512 * 1024);
        manager.DeallocateBlock(again);
    }
    DataFileMemory::Forget();
}

// A mod's blocks stay in a heap of the mods' own: the game's passing blocks
// taken between a mod's kept ones (a list of files, a file's text) leave no
// holes among them when given back, and the game's part still holds a
// block of most of its size.
TEST(WiiHeapManager, AModsKeptBlocksLeaveNoHolesInTheGamesPart)
{
    TestHeap heap(MEM1, 24 * MIB);
    WiiHeapManager& manager = heap.m_manager;
    // All units are kept from the mods along with 8 MiB of blocks, so of the 24 MiB about 8 are
    // left for them.
    manager.KeepFromMods(64 * SMALL_UNITS_MEM1, static_cast<long>(8 * MIB));
    DataFileMemory::Forget();

    std::vector<void*> modBlocks;
    std::vector<void*> passing;
    modBlocks.reserve(128 * 1024);
    passing.reserve(64 * 1024);
    testing::internal::CaptureStdout();
    try {
        for (;;) {
            const DataFileMemory::Scope scope("effects/Mod.effect", true);
            modBlocks.push_back(manager.AllocateBlock(100));
            // After every second mod block the game takes one through an inner scope, so the two
            // kinds alternate in time until the mods are refused.
            if (modBlocks.size() % 2 == 0) {
                const DataFileMemory::Scope own("effects/Own.effect", false);
                passing.push_back(manager.AllocateBlock(100));
            }
        }
    } catch (const std::bad_alloc&) {
    }
    testing::internal::GetCapturedStdout();
    for (void* block : passing)
        manager.DeallocateBlock(block);
    // Throws, and so fails the test, unless the game's 8 MiB still holds 6 MiB in one piece. Mod
    // blocks scattered among the passing ones would have cut it up.
    manager.DeallocateBlock(manager.AllocateBlock(6 * MIB));

    for (void* block : modBlocks)
        manager.DeallocateBlock(block);
    EXPECT_EQ(manager.GetModBytes(), 0);
    DataFileMemory::Forget();
}

// The lines of a trace's live blocks in the given heap with the given bytes.
std::vector<std::string> TracedBlocksOf(const std::filesystem::path& file, int heap, unsigned long bytes)
{
    std::vector<std::string> found;
    std::ifstream stream(file);
    // The space at the end makes the size match whole: "2 5024 " does not match a line for 50240
    // bytes.
    const std::string start = std::to_string(heap) + " " + std::to_string(bytes) + " ";
    for (std::string line; std::getline(stream, line);)
        if (line.compare(0, start.size(), start) == 0)
            found.push_back(line);
    return found;
}

TEST(HostHeapTrace, LiveBlocksAreWrittenWithTheirHeapBytesAndCallers)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quil-heap-trace-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    TestHeap heap(MEM2, 8 * MIB);
    HostHeapTrace::Start(folder.string());
    void* block = heap.m_manager.AllocateBlock(5000);
    void* unit = heap.m_manager.AllocateBlock(10);
    const bool written = HostHeapTrace::WriteLiveBlocks(7);
    // Both are freed between the two snapshots, so the first has to list them and the second must
    // not.
    heap.m_manager.DeallocateBlock(block);
    heap.m_manager.DeallocateBlock(unit);
    const bool writtenAgain = HostHeapTrace::WriteLiveBlocks(8);
    HostHeapTrace::Stop();

    // Asserted only after Stop, so a failure here does not leave the trace running for later
    // tests.
    ASSERT_TRUE(written);
    ASSERT_TRUE(writtenAgain);
    // In the file, heap 2 is the main heap of MEM2 and heap 3 its units: 5000 bytes are listed as
    // 5024, the 10 bytes as a unit of 1024.
    const std::vector<std::string> blocks = TracedBlocksOf(folder / "blocks_000007.txt", 2, 5024);
    ASSERT_EQ(blocks.size(), 1u);
    // Skips "2 5024 ", which is seven characters, and leaves the callers' addresses.
    std::istringstream callers(blocks[0].substr(7));
    std::string caller;
    int count = 0;
    for (; callers >> caller; ++count)
        EXPECT_EQ(caller.compare(0, 2, "0x"), 0) << blocks[0];
    EXPECT_GE(count, 2);
    EXPECT_EQ(TracedBlocksOf(folder / "blocks_000007.txt", 3, 1024).size(), 1u);
    EXPECT_TRUE(TracedBlocksOf(folder / "blocks_000008.txt", 2, 5024).empty());
    EXPECT_TRUE(TracedBlocksOf(folder / "blocks_000008.txt", 3, 1024).empty());
    EXPECT_TRUE(std::filesystem::file_size(folder / "maps.txt") > 0);
    EXPECT_FALSE(HostHeapTrace::WriteLiveBlocks(9));
    std::filesystem::remove_all(folder);
}

// The new_handler belongs to the whole process. Each test starts without one, and TearDown puts
// the old one back even when an assertion ends the test early.
class WiiHeapManagerFailure : public testing::Test
{
protected:
    void SetUp() override { m_previousHandler = std::set_new_handler(nullptr); }
    void TearDown() override { std::set_new_handler(m_previousHandler); }

    std::new_handler m_previousHandler = nullptr;
};

TEST_F(WiiHeapManagerFailure, WithoutNewHandlerReportsAndThrows)
{
    TestHeap heap(MEM1);
    const WiiHeapManager::Statistics stats = heap.Stats();
    testing::internal::CaptureStdout();
    EXPECT_THROW(heap.m_manager.AllocateBlock(32 * MIB), std::bad_alloc);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "WiiHeapManager::AllocateBlock : [MEM1] Failed to allocate 33554432 bytes!\n" +
                  StatisticsLines(1, stats) +
                  "WiiHeapManager::AllocateBlock : [MEM1] No new_handler installed, throwing!\n");
    EXPECT_EQ(heap.Stats().m_mainBytes, stats.m_mainBytes);

    // The mutex was released as the exception left: another thread can allocate.
    std::thread other([&] { heap.m_manager.DeallocateBlock(heap.m_manager.AllocateBlock(100)); });
    other.join();
}

// A new_handler is a plain function without arguments, so it gets its heap and its reserve through
// these globals.
WiiHeapManager* s_handlerHeap = nullptr;
void* s_reserve = nullptr;
int s_handlerRuns = 0;

void FreeReserve()
{
    ++s_handlerRuns;
    // Runs in the middle of the failing AllocateBlock and calls back into the same manager on the
    // same thread, so the manager's mutex must not block it here.
    s_handlerHeap->DeallocateBlock(s_reserve);
    s_reserve = nullptr;
}

TEST_F(WiiHeapManagerFailure, NewHandlerThatFreesMemoryLetsTheRetrySucceed)
{
    TestHeap heap(MEM2, 16 * MIB); // 3 MiB of units, about 13 MiB of main heap
    s_handlerHeap = &heap.m_manager;
    // With 8 of about 13 MiB taken, a 6 MiB request finds some 5 MiB and fails. Once the handler
    // has freed the reserve, the retry fits.
    s_reserve = heap.m_manager.AllocateBlock(8 * MIB);
    s_handlerRuns = 0;
    const WiiHeapManager::Statistics stats = heap.Stats();
    std::set_new_handler(&FreeReserve);

    testing::internal::CaptureStdout();
    void* block = heap.m_manager.AllocateBlock(6 * MIB);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "WiiHeapManager::AllocateBlock : [MEM2] Failed to allocate 6291456 bytes!\n" +
                  StatisticsLines(2, stats) +
                  "WiiHeapManager::AllocateBlock : [MEM2] Trying to run current new_handler...\n");
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(s_handlerRuns, 1);
    // The reserve was gone before the new block came, so the two never counted together: 6 MiB
    // stays under the old peak.
    EXPECT_EQ(heap.Stats().m_mainPeak, stats.m_mainPeak);
    heap.m_manager.DeallocateBlock(block);
}

TEST(WiiHeapManager, ReallocateCopiesTheSmallerOfSizeAndCapacity)
{
    TestHeap heap(MEM1);
    void* fromNull = heap.m_manager.ReallocateBlock(nullptr, 10);
    EXPECT_EQ(heap.Stats().m_smallBytes, 64);

    // 96 is a multiple of 32, so size and capacity are the same and the copy's limit is known
    // exactly. Values start at 1 to differ from zeroed memory.
    auto* old = static_cast<unsigned char*>(heap.m_manager.AllocateBlock(96));
    for (int i = 0; i < 96; ++i)
        old[i] = static_cast<unsigned char>(i + 1);
    auto* neighbour = static_cast<unsigned char*>(heap.m_manager.AllocateBlock(400));
    std::memset(neighbour, 0x5A, 400);
    // The grown block will land where this one was: mark that memory.
    void* scratch = heap.m_manager.AllocateBlock(4096);
    std::memset(scratch, 0xEE, 4096);
    heap.m_manager.DeallocateBlock(scratch);
    const WiiHeapManager::Statistics before = heap.Stats();

    auto* grown = static_cast<unsigned char*>(heap.m_manager.ReallocateBlock(old, 400));
    // First fit puts the 400 bytes in the lowest hole that takes them, which is where scratch was;
    // the old block is still in use at that point. If this failed, the marks checked below would
    // mean nothing.
    ASSERT_EQ(grown, scratch);
    for (int i = 0; i < 96; ++i)
        ASSERT_EQ(grown[i], i + 1);
    for (int i = 96; i < 400; ++i)
        ASSERT_EQ(grown[i], 0xEE) << "copied past the old block at " << i;
    // The old 96 bytes go and 400 come in as 416, the next multiple of 32.
    EXPECT_EQ(heap.Stats().m_mainBytes, before.m_mainBytes - 96 + 416);

    // 40 bytes fit a unit; a fresh unit is still zero past the copied bytes.
    auto* shrunk = static_cast<unsigned char*>(heap.m_manager.ReallocateBlock(grown, 40));
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(shrunk[i], i + 1);
    for (int i = 40; i < 64; ++i)
        ASSERT_EQ(shrunk[i], 0) << "copied past the new size at " << i;
    EXPECT_EQ(heap.Stats().m_mainBytes, before.m_mainBytes - 96);
    EXPECT_EQ(heap.Stats().m_smallBytes, 128);

    // Even a size that fits moves the block; a unit's capacity is its whole unit.
    void* moved = heap.m_manager.ReallocateBlock(shrunk, 64);
    // The new unit is taken before the old one is given back, so the addresses differ and the
    // count ends at two units again.
    EXPECT_NE(moved, shrunk);
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(static_cast<unsigned char*>(moved)[i], i + 1);
    EXPECT_EQ(heap.Stats().m_smallBytes, 128);

    heap.m_manager.DeallocateBlock(moved);
    heap.m_manager.DeallocateBlock(neighbour);
    heap.m_manager.DeallocateBlock(fromNull);
}

TEST(WiiHeapManager, PeaksNeverFall)
{
    TestHeap heap(MEM1);
    const long start = heap.Stats().m_mainBytes;
    void* a = heap.m_manager.AllocateBlock(1000);
    void* b = heap.m_manager.AllocateBlock(2000);
    void* c = heap.m_manager.AllocateBlock(10);
    const WiiHeapManager::Statistics high = heap.Stats();
    // 1000 and 2000 count as 1024 and 2016, and nothing has been freed yet, so the count is its
    // own peak.
    EXPECT_EQ(high.m_mainPeak, high.m_mainBytes);
    EXPECT_EQ(high.m_smallPeak, 64);

    heap.m_manager.DeallocateBlock(a);
    heap.m_manager.DeallocateBlock(b);
    heap.m_manager.DeallocateBlock(c);
    void* d = heap.m_manager.AllocateBlock(100);
    const WiiHeapManager::Statistics low = heap.Stats();
    EXPECT_EQ(low.m_mainBytes, start + 128);
    EXPECT_EQ(low.m_mainPeak, high.m_mainPeak);
    EXPECT_EQ(low.m_smallPeak, 64);

    testing::internal::CaptureStdout();
    heap.m_manager.PrintStats();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), StatisticsLines(1, low));
    heap.m_manager.DeallocateBlock(d);
}

TEST(WiiHeapManager, ThreadsShareOneManager)
{
    TestHeap heap(MEM1, 32 * MIB);
    const WiiHeapManager::Statistics start = heap.Stats();
    // Each thread allocates, fills, checks and frees in an order drawn from its own seed, so its
    // sequence repeats from run to run while the threads interleave freely.
    auto work = [&heap](unsigned seed) {
        std::vector<std::pair<unsigned char*, std::size_t>> live;
        for (int i = 0; i < 20000; ++i) {
            seed = seed * 1103515245 + 12345;
            // About one draw in four goes to the main heap with 65 to 3064 bytes; the others, 0 to
            // 64 bytes, take a unit.
            const std::size_t size = (seed >> 16) % 4 == 0 ? 65 + (seed >> 8) % 3000 : (seed >> 8) % 65;
            auto* block = static_cast<unsigned char*>(heap.m_manager.AllocateBlock(size));
            std::memset(block, static_cast<int>(seed & 0xFF), size);
            live.emplace_back(block, size);
            // The generator's multiplier and increment are both odd, so the seed's lowest bit
            // flips each time and at least every second round frees a block.
            if (live.size() > 64 || (seed & 1)) {
                const std::size_t victim = (seed >> 4) % live.size();
                auto [old, oldSize] = live[victim];
                // A block was filled with one value, so every byte must equal the first; for a
                // size of 0 nothing is read.
                for (std::size_t j = 0; j < oldSize; ++j)
                    ASSERT_EQ(old[j], old[0]) << "a block was overwritten by another";
                heap.m_manager.DeallocateBlock(old);
                live[victim] = live.back();
                live.pop_back();
            }
        }
        for (auto [block, size] : live)
            heap.m_manager.DeallocateBlock(block);
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 4; ++t)
        threads.emplace_back(work, t + 1);
    for (std::thread& thread : threads)
        thread.join();
    // Every thread freed all it took, so a lost update of the counters would show as a difference
    // here.
    EXPECT_EQ(heap.Stats().m_mainBytes, start.m_mainBytes);
    EXPECT_EQ(heap.Stats().m_smallBytes, 0);
}

TEST(WiiHeapManagerDeathTest, FreeingABlockOfNoManagerIsAnAssertion)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TestHeap heap(MEM1);
    // Null is accepted without an assertion; only then comes an address on the stack, which no
    // heap holds.
    heap.m_manager.DeallocateBlock(nullptr);
    int local = 0;
    EXPECT_EXIT(heap.m_manager.DeallocateBlock(&local), testing::ExitedWithCode(1),
                "does not belong to the heap of MEM1");
}

// ------------------------------------------------ second region and hooks

TEST(AllocatorMEM2, ContainersLiveInTheSecondRegion)
{
    WiiHeapManager& mem2 = *Wii::g_heapManagers[MEM2];
    const WiiHeapManager::Statistics before = mem2.GetStatistics();
    {
        std::vector<unsigned char, Wii::AllocatorMEM2<unsigned char>> pixels(5000, 7);
        EXPECT_TRUE(mem2.Owns(pixels.data()));
        EXPECT_FALSE(Wii::g_heapManagers[MEM1]->Owns(pixels.data()));
        EXPECT_GE(mem2.GetStatistics().m_mainBytes - before.m_mainBytes, 5000);
    }
    EXPECT_EQ(mem2.GetStatistics().m_mainBytes, before.m_mainBytes);
    // SIZE_MAX / 4 elements of 8 bytes overflow size_t, so the request must be refused before the
    // product, wrapped to a smaller number, reaches the heap.
    EXPECT_THROW(Wii::AllocatorMEM2<std::uint64_t>().allocate(SIZE_MAX / 4), std::bad_array_new_length);
}

TEST(FMODMemoryHooks, AllocateReallocateAndFreeInTheSecondRegion)
{
    WiiHeapManager& mem2 = *Wii::g_heapManagers[MEM2];
    const WiiHeapManager::Statistics before = mem2.GetStatistics();
    auto* block = static_cast<unsigned char*>(Wii::FMODRealloc(nullptr, 100, 0));
    EXPECT_TRUE(mem2.Owns(block));
    EXPECT_EQ(mem2.GetStatistics().m_smallBytes - before.m_smallBytes, 1024);
    // Fills the whole 1024-byte unit, not just the 100 bytes asked for, because growing copies the
    // capacity of the old block; the check below reads all of it.
    std::memset(block, 0x33, 1024);

    auto* grown = static_cast<unsigned char*>(Wii::FMODRealloc(block, 5000, 0));
    EXPECT_TRUE(std::all_of(grown, grown + 1024, [](unsigned char c) { return c == 0x33; }));
    EXPECT_EQ(mem2.GetStatistics().m_smallBytes, before.m_smallBytes);
    Wii::FMODFree(grown, 0);
    Wii::FMODFree(nullptr, 0);

    void* plain = Wii::FMODAlloc(2000, 0x00100000);
    EXPECT_TRUE(mem2.Owns(plain));
    Wii::FMODFree(plain, 0x00100000);
    EXPECT_EQ(mem2.GetStatistics().m_mainBytes, before.m_mainBytes);
}

// ------------------------------------------------- the global operator new

#if QUIL_REPLACE_GLOBAL_NEW

// Made by a static initialiser, before main and before any test runs.
const std::string g_madeBeforeMain(1000, 'x');

WiiHeapManager& Mem1()
{
    return *Wii::g_heapManagers[MEM1];
}

// A string of 1000 characters is too long for the buffer inside std::string, so its text has to
// come from operator new, which must therefore work before main.
TEST(GlobalOperatorNew, StaticInitialisersAllocateFromTheFirstRegion)
{
    EXPECT_TRUE(Mem1().Owns(g_madeBeforeMain.data()));
}

constexpr std::size_t FORM_SIZE = 200;

TEST(GlobalOperatorNew, EveryFormUsesTheFirstRegion)
{
    // Pairs an allocating form with the delete that belongs to it; mixing them would not be valid.
    // The lambdas capture nothing, so they convert to plain function pointers.
    struct Form
    {
        const char* name;
        std::size_t size;
        std::size_t alignment;
        void* (*allocate)();
        void (*release)(void*);
    };
    const Form forms[] = {
        {"new", FORM_SIZE, 32, [] { return ::operator new(FORM_SIZE); }, [](void* p) { ::operator delete(p); }},
        {"new[]", FORM_SIZE, 32, [] { return ::operator new[](FORM_SIZE); }, [](void* p) { ::operator delete[](p); }},
        {"new nothrow", FORM_SIZE, 32, [] { return ::operator new(FORM_SIZE, std::nothrow); },
         [](void* p) { ::operator delete(p, std::nothrow); }},
        {"new[] nothrow", FORM_SIZE, 32, [] { return ::operator new[](FORM_SIZE, std::nothrow); },
         [](void* p) { ::operator delete[](p, std::nothrow); }},
        {"new aligned", FORM_SIZE, 64, [] { return ::operator new(FORM_SIZE, std::align_val_t(64)); },
         [](void* p) { ::operator delete(p, std::align_val_t(64)); }},
        {"new[] aligned", FORM_SIZE, 4096, [] { return ::operator new[](FORM_SIZE, std::align_val_t(4096)); },
         [](void* p) { ::operator delete[](p, std::align_val_t(4096)); }},
        {"new aligned nothrow", FORM_SIZE, 4096,
         [] { return ::operator new(FORM_SIZE, std::align_val_t(4096), std::nothrow); },
         [](void* p) { ::operator delete(p, std::align_val_t(4096), std::nothrow); }},
        {"new[] aligned nothrow", FORM_SIZE, 64,
         [] { return ::operator new[](FORM_SIZE, std::align_val_t(64), std::nothrow); },
         [](void* p) { ::operator delete[](p, std::align_val_t(64), std::nothrow); }},
        {"new small", 1, 32, [] { return ::operator new(1); }, [](void* p) { ::operator delete(p); }},
        {"new small aligned", 1, 64, [] { return ::operator new(1, std::align_val_t(64)); },
         [](void* p) { ::operator delete(p, std::align_val_t(64)); }},
#if __cpp_sized_deallocation
        {"new, sized delete", FORM_SIZE, 32, [] { return ::operator new(FORM_SIZE); },
         [](void* p) { ::operator delete(p, FORM_SIZE); }},
        {"new[], sized delete", FORM_SIZE, 32, [] { return ::operator new[](FORM_SIZE); },
         [](void* p) { ::operator delete[](p, FORM_SIZE); }},
        {"new aligned, sized delete", FORM_SIZE, 4096, [] { return ::operator new(FORM_SIZE, std::align_val_t(4096)); },
         [](void* p) { ::operator delete(p, FORM_SIZE, std::align_val_t(4096)); }},
        {"new[] aligned, sized delete", FORM_SIZE, 128,
         [] { return ::operator new[](FORM_SIZE, std::align_val_t(128)); },
         [](void* p) { ::operator delete[](p, FORM_SIZE, std::align_val_t(128)); }},
#endif
    };
    for (const Form& form : forms) {
        const WiiHeapManager::Statistics before = Mem1().GetStatistics();
        void* block = form.allocate();
        ASSERT_NE(block, nullptr) << form.name;
        EXPECT_TRUE(Mem1().Owns(block)) << form.name;
        EXPECT_TRUE(IsAligned(block, form.alignment)) << form.name;
        EXPECT_NE(Mem1().GetStatistics().m_mainBytes + Mem1().GetStatistics().m_smallBytes,
                  before.m_mainBytes + before.m_smallBytes)
            << form.name;
        std::memset(block, 0x11, form.size);
        form.release(block);
        EXPECT_EQ(Mem1().GetStatistics().m_mainBytes, before.m_mainBytes) << form.name;
        EXPECT_EQ(Mem1().GetStatistics().m_smallBytes, before.m_smallBytes) << form.name;
    }
}

// The alignment is above what plain new guarantees, so new expressions choose the align_val_t
// forms. The 300 bytes are padded to a sizeof of 384, which keeps array elements aligned too.
struct alignas(128) OverAligned
{
    char m_bytes[300];
};

// Keeps the compiler from pairing a new with its delete and leaving both out.
template <class T>
T* Escape(T* pointer)
{
    // An empty instruction that takes the pointer and claims to touch memory, so the compiler has
    // to assume that the block is used.
    asm volatile("" : : "r"(pointer) : "memory");
    return pointer;
}

TEST(GlobalOperatorNew, ExpressionsOfObjectsAndArrays)
{
    const WiiHeapManager::Statistics before = Mem1().GetStatistics();
    char* one = Escape(new char);
    EXPECT_EQ(Mem1().GetStatistics().m_smallBytes - before.m_smallBytes, 64);
    auto* aligned = Escape(new OverAligned);
    auto* alignedArray = Escape(new OverAligned[3]);
    EXPECT_TRUE(IsAligned(aligned, 128));
    EXPECT_TRUE(IsAligned(alignedArray, 128));
    EXPECT_TRUE(Mem1().Owns(alignedArray));
    // The parentheses zero the array; the last element is checked because memory handed out again
    // may hold old data.
    auto* numbers = Escape(new int[1000]());
    EXPECT_EQ(numbers[999], 0);
    delete[] numbers;
    delete[] alignedArray;
    delete aligned;
    delete one;
    EXPECT_EQ(Mem1().GetStatistics().m_smallBytes, before.m_smallBytes);
    EXPECT_EQ(Mem1().GetStatistics().m_mainBytes, before.m_mainBytes);
}

TEST(GlobalOperatorNew, FailureThrowsOrGivesNullForNothrow)
{
    // This test has no fixture to restore the handler, so it does so itself; the checks in between
    // do not end the test, which makes sure the restoring line is reached.
    std::new_handler previous = std::set_new_handler(nullptr);
    testing::internal::CaptureStdout();
    EXPECT_THROW((void)::operator new(SIZE_MAX / 2), std::bad_alloc);
    EXPECT_THROW((void)::operator new[](SIZE_MAX / 2, std::align_val_t(64)), std::bad_alloc);
    // The manager reports failure by an exception, which the nothrow forms have to turn into null.
    EXPECT_EQ(::operator new(SIZE_MAX / 2, std::nothrow), nullptr);
    EXPECT_EQ(::operator new[](SIZE_MAX / 2, std::align_val_t(256), std::nothrow), nullptr);
    const std::string output = testing::internal::GetCapturedStdout();
    std::set_new_handler(previous);
    EXPECT_NE(output.find("[MEM1] Failed to allocate"), std::string::npos);
    EXPECT_NE(output.find("[MEM1] No new_handler installed, throwing!"), std::string::npos);
}

TEST(GlobalOperatorNew, ThreadsAllocateThroughIt)
{
    auto work = [](int seed) {
        for (int i = 0; i < 2000; ++i) {
            std::vector<std::string> strings;
            // Lengths from 0 to 299 spread the strings over the buffer inside std::string, units
            // and main blocks, and each string has its own letter from 'a' to 't'.
            for (int j = 0; j < 20; ++j)
                strings.emplace_back(static_cast<std::size_t>((seed * 31 + i + j * 7) % 300), char('a' + j));
            auto shared = std::make_shared<std::vector<int>>(static_cast<std::size_t>(i % 50), seed);
            for (int j = 0; j < 20; ++j)
                ASSERT_TRUE(std::all_of(strings[j].begin(), strings[j].end(),
                                        [j](char c) { return c == char('a' + j); }));
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(work, t);
    for (std::thread& thread : threads)
        thread.join();
}

TEST(GlobalOperatorNewDeathTest, DeletingAForeignBlockIsAnAssertion)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    MemoryArena elsewhere(4096);
    EXPECT_EXIT(::operator delete(elsewhere.GetLo()), testing::ExitedWithCode(1),
                "does not belong to the heap of MEM1");
}

#endif

} // namespace
