#pragma once
#include <cstddef>

// A heap of equal units carved from one range of memory: taking and returning
// a unit cost the same whatever the heap holds. Units are handed out from the
// low end first and a returned unit is the next one taken, so the pages of
// units never used are never touched. The heap's record lives at the start of
// its memory. It has no lock: its owner serialises the calls.
class UnitHeap
{
public:
    // The bytes a heap of count units needs, its record and alignment included.
    static std::size_t CalcHeapSize(std::size_t unitSize, std::size_t count, std::size_t alignment);
    // Builds a heap over [start, start + size) with units of unitSize rounded
    // up to the power-of-two alignment; null when not one unit fits.
    static UnitHeap* Create(void* start, std::size_t size, std::size_t unitSize, std::size_t alignment);

    // One unit, or null when all are in use.
    void* Allocate();
    void Free(void* unit);

private:
    struct FreeUnit
    {
        FreeUnit* m_next;
    };

    UnitHeap(char* first, char* end, std::size_t unitSize);

    FreeUnit* m_freeUnits; // returned units, the latest first
    char* m_untouched;     // from here to the end, units never handed out
    char* m_first;
    char* m_end;
    std::size_t m_unitSize;
};
