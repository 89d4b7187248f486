/*
 * Each hook forwards to the MEM2 heap manager, so a block obtained here must be resized and
 * released through these hooks too.
 */
#include "core/FMODMemoryHooks.h"

#include "core/HeapManagerTable.h"
#include "core/WiiHeapManager.h"

namespace Wii {

void* FMODAlloc(unsigned int size, unsigned int)
{
    return g_heapManagers[MEM2]->AllocateBlock(size);
}

void* FMODRealloc(void* block, unsigned int size, unsigned int)
{
    return g_heapManagers[MEM2]->ReallocateBlock(block, size);
}

void FMODFree(void* block, unsigned int)
{
    g_heapManagers[MEM2]->DeallocateBlock(block);
}

} // namespace Wii
