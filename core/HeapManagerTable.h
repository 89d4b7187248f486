#pragma once
#include "core/MemoryRegion.h"

namespace Wii {

class WiiHeapManager;

// The heap managers of both regions, indexed by region: g_heapManagers[MEM2].
// The first look makes both managers, MEM1 then MEM2, each taking its whole
// arena; so they exist before the first allocation of any static initialiser,
// whatever the order the initialisers run in. They are never destroyed.
class HeapManagerTable
{
public:
    WiiHeapManager* operator[](MemoryRegion region) const
    {
        static WiiHeapManager* const* const s_managers = StartHeaps();
        return s_managers[region];
    }

private:
    static WiiHeapManager* const* StartHeaps();
    static void LockForFork();
    static void UnlockAfterFork();
    static void ResetInForkedChild();
};

extern const HeapManagerTable g_heapManagers;

} // namespace Wii
