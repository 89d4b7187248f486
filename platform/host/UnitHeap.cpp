/*
 * Lays out a record and a row of equal units in the caller's memory and serves units from two
 * sources: a linked list of returned ones and the untouched rest. Allocate empties the list before
 * it moves m_untouched on, and Free only pushes onto the list.
 */
#include "platform/host/UnitHeap.h"

#include "core/AssertionFailure.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace {

std::size_t RoundUp(std::size_t value, std::size_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

std::size_t UnitSizeFor(std::size_t unitSize, std::size_t alignment)
{
    QUIL_ASSERT(alignment != 0 && (alignment & (alignment - 1)) == 0, "UnitHeap",
                "Alignment %zu is not a power of two", alignment);
    // A free unit holds the list's link in its own bytes, so it must have room for a pointer.
    return RoundUp(std::max(unitSize, sizeof(void*)), alignment);
}

} // namespace

std::size_t UnitHeap::CalcHeapSize(std::size_t unitSize, std::size_t count, std::size_t alignment)
{
    // Counts the worst padding before the record and before the first unit, so count units fit
    // whatever the start address.
    return alignof(UnitHeap) - 1 + sizeof(UnitHeap) + alignment - 1 + UnitSizeFor(unitSize, alignment) * count;
}

UnitHeap* UnitHeap::Create(void* start, std::size_t size, std::size_t unitSize, std::size_t alignment)
{
    unitSize = UnitSizeFor(unitSize, alignment);
    auto begin = reinterpret_cast<std::uintptr_t>(start);
    std::uintptr_t record = RoundUp(begin, alignof(UnitHeap));
    std::uintptr_t first = RoundUp(record + sizeof(UnitHeap), alignment);
    // The first test keeps the unsigned subtraction in the second from wrapping round.
    if (first - begin > size || (size - (first - begin)) < unitSize)
        return nullptr;
    std::size_t count = (size - (first - begin)) / unitSize;
    char* firstUnit = reinterpret_cast<char*>(first);
    return new (reinterpret_cast<void*>(record)) UnitHeap(firstUnit, firstUnit + count * unitSize, unitSize);
}

UnitHeap::UnitHeap(char* first, char* end, std::size_t unitSize)
    : m_freeUnits(nullptr), m_untouched(first), m_first(first), m_end(end), m_unitSize(unitSize)
{
}

void* UnitHeap::Allocate()
{
    if (FreeUnit* unit = m_freeUnits) {
        m_freeUnits = unit->m_next;
        return unit;
    }
    if (m_untouched == m_end)
        return nullptr;
    void* unit = m_untouched;
    m_untouched += m_unitSize;
    return unit;
}

void UnitHeap::Free(void* unit)
{
    char* address = static_cast<char*>(unit);
    QUIL_ASSERT(address >= m_first && address < m_untouched && std::size_t(address - m_first) % m_unitSize == 0,
                "UnitHeap", "%p is not a unit of this heap", unit);
    // The link overwrites the unit's first bytes, so its contents are gone after this.
    m_freeUnits = new (unit) FreeUnit{m_freeUnits};
}
