/*
 * Turns what is left of an allowance into a ceiling for the reading thread, and charges the
 * region's growth when the reading ends.
 */
#include "core/MemoryAllowance.h"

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

MemoryAllowance::Spending::Spending(MemoryAllowance& allowance)
    : m_allowance(allowance), m_startBytes(Mem1().GetBytesInUse()), m_outerCeiling(Mem1().GetThreadCeiling())
{
    // Nothing left still sets a ceiling: the one of no bytes more.
    long ceiling = m_startBytes + std::max(m_allowance.m_leftBytes, 1L);
    // The tighter ceiling wins: 1000 bytes in use and 500 left give 1500, but an outer 1200 stays
    // 1200.
    if (m_outerCeiling != 0)
        ceiling = std::min(ceiling, m_outerCeiling);
    Mem1().SetThreadCeiling(ceiling);
}

MemoryAllowance::Spending::~Spending()
{
    Mem1().SetThreadCeiling(m_outerCeiling);
    // A region that shrank meanwhile counts as 0, so the allowance never grows.
    m_allowance.m_leftBytes -= std::max(Mem1().GetBytesInUse() - m_startBytes, 0L);
}
