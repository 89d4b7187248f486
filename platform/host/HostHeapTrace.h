#pragma once
#include <string>

// What the heaps hold, block by block, for a developer chasing memory that
// grows. With QUIL_HEAP_TRACE=<folder>, the heap managers note every block
// they hand out with the return addresses of the calls that asked for it,
// innermost first, and each heap sample (HostHeapStatistics, which must be
// on as well) writes the blocks alive then to <folder>/blocks_<retrace>.txt,
// one line per block: its heap (0 and 1 the first region's main and
// small-object heaps, 2 and 3 the second region's), its bytes and the
// callers' addresses in hexadecimal. <folder>/maps.txt is the program's
// memory map, from which scripts/heap-diff names the callers of what one
// sample holds more than another. The notes live outside the heaps (the C
// library's malloc), so they change none of the heaps' figures. When off, a
// heap operation pays one test of a flag.
class HostHeapTrace
{
public:
    static bool IsOn() { return s_on; }
    // From the environment as the program starts; tests may start it later.
    static void Start(const std::string& folder);
    // Forgets every note.
    static void Stop();

    static void NoteAllocated(const void* block, unsigned long bytes, int heap);
    static void NoteReleased(const void* block);
    // False when tracing is off or the file cannot be written.
    static bool WriteLiveBlocks(unsigned int retrace);

private:
    static bool StartFromEnvironment();

    static bool s_on;
};
