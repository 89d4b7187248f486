#include "core/MemoryReserve.h"

#include "core/HeapManagerTable.h"
#include "core/WiiHeapManager.h"

#include <algorithm>

namespace
{
Wii::WiiHeapManager& Mem1()
{
    return *Wii::g_heapManagers[Wii::MEM1];
}
}

MemoryReserve::Holding::Holding(const MemoryReserve& reserve) : m_outerCeiling(Mem1().GetThreadCeiling())
{
    // Never 0, which is no ceiling: a reserve of the whole region refuses
    // every request.
    long ceiling = std::max(Mem1().GetCapacity() - reserve.m_bytes, 1L);
    if (m_outerCeiling != 0)
        ceiling = std::min(ceiling, m_outerCeiling);
    Mem1().SetThreadCeiling(ceiling);
}

MemoryReserve::Holding::~Holding()
{
    Mem1().SetThreadCeiling(m_outerCeiling);
}
