// One busy scene frame through the render queue: 1500 small commands (balls,
// scenery, projectiles, overlays) spread over every pass, with scattered
// depths and a handful of textures, enqueued, thinned by the debug switches,
// sorted, drawn (a no-op here) and cleared, as every scene does each frame.
#include "game/tracks/RenderQueue.h"
#include "game/tracks/SceneRenderPass.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{
constexpr int COMMANDS = 1500;
constexpr int TEXTURES = 8;

class BenchCommand : public RenderQueue::RenderCommand
{
public:
    BenchCommand(int pass, float depth, const Texture* texture, const char* group)
        : m_pass(pass), m_depth(depth), m_texture(texture), m_group(group)
    {
    }
    void Draw() const override { benchmark::DoNotOptimize(m_depth); }
    SceneRenderPass GetPass() const override { return static_cast<SceneRenderPass>(m_pass); }
    float GetDepth() const override { return m_depth; }
    const Texture* GetTexture() const override { return m_texture; }
    const char* GetGroup() const override { return m_group; }

private:
    int m_pass;
    float m_depth;
    const Texture* m_texture;
    const char* m_group;
};

void BM_RenderQueueFrame(benchmark::State& state)
{
    uint32_t seed = 12345;
    const auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    RenderQueue queue;
    for (auto _ : state) {
        for (int i = 0; i < COMMANDS; ++i) {
            const uint32_t r = next();
            queue.Enqueue<BenchCommand>(int(r % 14), float(r % 1000) * 0.5f,
                                        reinterpret_cast<const Texture*>(uintptr_t(0x1000 * (1 + r % TEXTURES))),
                                        RENDER_GROUPS[r % NUM_RENDER_GROUPS]);
        }
        RemoveDebugStuffFromQueue(queue);
        queue.Sort();
        queue.Render();
        queue.Clear();
    }
    state.SetItemsProcessed(state.iterations() * COMMANDS);
}
BENCHMARK(BM_RenderQueueFrame);
}
