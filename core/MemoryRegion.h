#pragma once

namespace Wii {

// The console's two memory regions; messages name them "MEM" and the region plus one.
enum MemoryRegion
{
    MEM1 = 0,
    MEM2 = 1,
};

// Unit size of each region's small-object heap in bytes: requests of this size or less go to it.
constexpr unsigned long WII_SMALL_ALLOCATION[] = {64, 1024};
// Size of each region's small-object heap in KiB.
constexpr unsigned long WII_SMALL_HEAP_SIZE[] = {8192, 3072};

} // namespace Wii
