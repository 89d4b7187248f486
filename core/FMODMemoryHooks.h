#pragma once

namespace Wii {

// The sound kit's memory hooks, handed to it when the sound system starts:
// all its memory lives in the second region's heap. The memory type is the
// kit's own tag and is ignored. Like every allocation of the heaps, they never
// return null: a failure throws std::bad_alloc.
void* FMODAlloc(unsigned int size, unsigned int memoryType);
void* FMODRealloc(void* block, unsigned int size, unsigned int memoryType);
void FMODFree(void* block, unsigned int memoryType);

} // namespace Wii
