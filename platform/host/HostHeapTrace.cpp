/*
 * Keeps a table of live heap blocks, keyed by address, with the call stack that asked for each.
 * Allocation notes add entries, release notes remove them, and WriteLiveBlocks prints what
 * remains. The table and the folder are shared between threads under one mutex, and their memory
 * comes from outside the watched heaps.
 */
#include "platform/host/HostHeapTrace.h"

#include "platform/host/SystemAllocator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <functional>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

namespace
{
constexpr int TRACE_CALLERS = 16;

// The callers sit in a fixed array, so a note needs no allocation beyond its table entry.
struct TracedBlock
{
    unsigned long bytes;
    int heap;
    int callers;
    void* caller[TRACE_CALLERS];
};

// The notes must not allocate from the heaps they watch.
using TracedBlocks = std::unordered_map<const void*, TracedBlock, std::hash<const void*>,
                                        std::equal_to<const void*>,
                                        SystemAllocator<std::pair<const void* const, TracedBlock>>>;

struct TraceState
{
    std::mutex mutex;
    TracedBlocks blocks;
    char folder[1024] = {};
};

// Written again with each sample, for the libraries loaded since.
bool CopyMemoryMap(const char* folder)
{
    char path[1100];
    std::snprintf(path, sizeof path, "%s/maps.txt", folder);
    std::FILE* copy = std::fopen(path, "w");
    if (!copy)
        return false;
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    char buffer[4096];
    // Read until nothing more comes, since a /proc file does not tell its length beforehand.
    // Without a map the loop does not run and the function returns false.
    for (std::size_t read; maps && (read = std::fread(buffer, 1, sizeof buffer, maps)) > 0;)
        std::fwrite(buffer, 1, read, copy);
    if (maps)
        std::fclose(maps);
    return std::fclose(copy) == 0 && maps;
}

// Made once and never destroyed: blocks are freed until the very end.
TraceState& State()
{
    // malloc with placement new keeps the state itself from going through operator new.
    static TraceState* s_state = new (std::malloc(sizeof(TraceState))) TraceState();
    return *s_state;
}
} // namespace

// Set while the program's statics are made. Until then the flag is false by zero-initialisation,
// so IsOn() is already valid for statics built earlier.
bool HostHeapTrace::s_on = HostHeapTrace::StartFromEnvironment();

bool HostHeapTrace::StartFromEnvironment()
{
    const char* folder = std::getenv("QUIL_HEAP_TRACE");
    if (folder && *folder)
        Start(folder);
    return s_on;
}

void HostHeapTrace::Start(const std::string& folder)
{
    TraceState& state = State();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        std::snprintf(state.folder, sizeof state.folder, "%s", folder.c_str());
    }
    // Tracing goes on only if the memory map could be written, which also proves the folder
    // usable.
    s_on = CopyMemoryMap(folder.c_str());
    if (!s_on)
        std::fprintf(stderr, "Host settings: QUIL_HEAP_TRACE: \"%s/maps.txt\" cannot be written; no heap trace.\n",
                     folder.c_str());
}

void HostHeapTrace::Stop()
{
    s_on = false;
    TraceState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.blocks.clear();
}

void HostHeapTrace::NoteAllocated(const void* block, unsigned long bytes, int heap)
{
    TracedBlock traced{bytes, heap, 0, {}};
    // The first address is this function's own.
    void* callers[TRACE_CALLERS + 1];
    // One more address than is kept, to make up for the dropped first one: 17 found give 16
    // callers. The stack is walked before the lock is taken, so other threads do not wait for it.
    const int count = backtrace(callers, TRACE_CALLERS + 1);
    traced.callers = count > 0 ? count - 1 : 0;
    std::memcpy(traced.caller, callers + 1, sizeof(void*) * std::size_t(traced.callers));
    TraceState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // A note still held for a reused address is replaced.
    state.blocks.insert_or_assign(block, traced);
}

void HostHeapTrace::NoteReleased(const void* block)
{
    TraceState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Erasing an unknown address does nothing, as for a block handed out before tracing began.
    state.blocks.erase(block);
}

bool HostHeapTrace::WriteLiveBlocks(unsigned int retrace)
{
    if (!s_on)
        return false;
    TraceState& state = State();
    // Held until the file is written, so the list shows a single moment; other threads' notes wait
    // meanwhile.
    std::lock_guard<std::mutex> lock(state.mutex);
    char path[1100];
    std::snprintf(path, sizeof path, "%s/blocks_%06u.txt", state.folder, retrace);
    std::FILE* file = CopyMemoryMap(state.folder) ? std::fopen(path, "w") : nullptr;
    if (!file)
        return false;
    for (const auto& [block, traced] : state.blocks) {
        std::fprintf(file, "%d %lu", traced.heap, traced.bytes);
        for (int i = 0; i < traced.callers; ++i)
            std::fprintf(file, " %p", traced.caller[i]);
        std::fputc('\n', file);
    }
    return std::fclose(file) == 0;
}
