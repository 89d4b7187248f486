// Allocation and release of a mix of small and large blocks, from one and
// from two threads, through a heap manager and through the C library's
// allocator in the same run.
#include "core/WiiHeapManager.h"
#include "platform/host/MemoryArena.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace
{
constexpr std::size_t LIVE_BLOCKS = 512; // kept alive by each thread, so frees land between used blocks

// Mostly small objects and strings, some buffers, a few large ones.
const std::vector<std::size_t>& Sizes()
{
    static const std::vector<std::size_t> s_sizes = [] {
        std::vector<std::size_t> sizes;
        unsigned seed = 12345;
        for (int i = 0; i < 4096; ++i) {
            seed = seed * 1103515245 + 12345;
            const unsigned kind = (seed >> 16) % 100;
            const unsigned value = seed >> 8;
            if (kind < 70)
                sizes.push_back(1 + value % 64);
            else if (kind < 95)
                sizes.push_back(65 + value % 960);
            else
                sizes.push_back(1025 + value % 15360);
        }
        return sizes;
    }();
    return s_sizes;
}

// Its own arena, so the benchmark's bookkeeping does not share the heap.
Wii::WiiHeapManager& Manager()
{
    static MemoryArena s_arena(64 * 1024 * 1024);
    static Wii::WiiHeapManager s_manager(Wii::MEM1, s_arena.GetLo(), s_arena.GetHi());
    return s_manager;
}

struct HeapManagerAllocator
{
    static void* Allocate(std::size_t size) { return Manager().AllocateBlock(size); }
    static void Free(void* block) { Manager().DeallocateBlock(block); }
};

struct SystemAllocator
{
    static void* Allocate(std::size_t size) { return std::malloc(size); }
    static void Free(void* block) { std::free(block); }
};

template <class Allocator>
void BM_MixedAllocateFree(benchmark::State& state)
{
    const std::vector<std::size_t>& sizes = Sizes();
    std::vector<void*> live(LIVE_BLOCKS, nullptr);
    std::size_t step = static_cast<std::size_t>(state.thread_index()) * 977;
    for (auto _ : state) {
        void*& slot = live[(step * 2654435761u) % LIVE_BLOCKS];
        Allocator::Free(slot);
        slot = Allocator::Allocate(sizes[step % sizes.size()]);
        benchmark::DoNotOptimize(slot);
        ++step;
    }
    for (void* block : live)
        Allocator::Free(block);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_TEMPLATE(BM_MixedAllocateFree, HeapManagerAllocator)->Threads(1)->Threads(2)->UseRealTime();
BENCHMARK_TEMPLATE(BM_MixedAllocateFree, SystemAllocator)->Threads(1)->Threads(2)->UseRealTime();

} // namespace
