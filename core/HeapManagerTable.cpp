#include "core/HeapManagerTable.h"

#include "core/WiiHeapManager.h"

#include <pthread.h>

#include <type_traits>

namespace Wii {

const HeapManagerTable g_heapManagers{};

namespace {

// Allocations go on until the process ends, after every destructor of static
// storage has run: the managers must have none that does anything.
static_assert(std::is_trivially_destructible_v<WiiHeapManager>);

WiiHeapManager* s_managers[2];

// What the game's own data and its play keep of the first region, with room
// to spare: the busiest of the play-throughs (a stage of the adventure) takes
// at most 2.5 MB of small objects and 4.3 MB of blocks, 5.2 MB with their
// headers; the kept parts leave 1.7 MB and 1.1 MB over that. A small object
// the small heap has no room for takes a block instead. The files of mods
// may have the rest: 4 MiB of small objects, about 10 MiB of blocks.
constexpr long KEPT_SMALL_BYTES = 4 * 1024 * 1024;
constexpr long KEPT_MAIN_BYTES = 6 * 1024 * 1024;

// The same for the second region, where pictures are decoded and sounds
// kept: over every play-through the game takes at most 0.42 MiB of small
// objects and 31.3 MiB of blocks with their headers (a level of the
// adventure; a level of free play 26.8 MiB), as QUIL_HEAP_STATS gives them.
// The kept parts leave 0.6 MiB and 4.7 MiB over that; the files of mods may
// have the rest: 2 MiB of small objects, about 25 MiB of blocks. A region
// made smaller than the kept part leaves the mods nothing.
constexpr long KEPT_MEM2_SMALL_BYTES = 1024 * 1024;
constexpr long KEPT_MEM2_MAIN_BYTES = 36 * 1024 * 1024;

} // namespace

WiiHeapManager* const* HeapManagerTable::StartHeaps()
{
    static WiiHeapManager s_mem1(MEM1);
    static WiiHeapManager s_mem2(MEM2);
    s_mem1.KeepFromMods(KEPT_SMALL_BYTES, KEPT_MAIN_BYTES);
    s_mem2.KeepFromMods(KEPT_MEM2_SMALL_BYTES, KEPT_MEM2_MAIN_BYTES);
    s_managers[MEM1] = &s_mem1;
    s_managers[MEM2] = &s_mem2;
    // A child forked while another thread held a heap's mutex would wait for
    // it forever (a death test, a spawned tool): hold both across the fork.
    pthread_atfork(&HeapManagerTable::LockForFork, &HeapManagerTable::UnlockAfterFork,
                   &HeapManagerTable::ResetInForkedChild);
    return s_managers;
}

void HeapManagerTable::LockForFork()
{
    for (WiiHeapManager* manager : s_managers)
        OSLockMutex(&manager->m_mutex);
}

void HeapManagerTable::UnlockAfterFork()
{
    for (WiiHeapManager* manager : s_managers)
        OSUnlockMutex(&manager->m_mutex);
}

// The child's only thread is not the owner the mutex records: it starts afresh.
void HeapManagerTable::ResetInForkedChild()
{
    for (WiiHeapManager* manager : s_managers)
        OSInitMutex(&manager->m_mutex);
}

} // namespace Wii
