// Scene frames through the render queue: small commands enqueued, thinned by
// the debug switches, sorted, drawn (a no-op here) and cleared, as every
// scene does each frame. "Scattered": 1500 commands (balls, scenery,
// projectiles, overlays) over every pass with scattered depths and a handful
// of textures, nearly every key its own. "Trains": a busy level's frame, 280
// balls of 80 rolling pictures, each with its reflection, highlight and
// tracer, and a few dozen pieces of scenery, about a hundred keys in all.
// The textures are real ones, never read: the sort orders by their names.
#include "files/FileSystem.h"
#include "files/QuilPath.h"
#include "game/tracks/RenderQueue.h"
#include "game/tracks/SceneRenderPass.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/TextureManager.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace
{
constexpr int COMMANDS = 1500;
constexpr int TEXTURES = 80;
constexpr int BALLS = 280;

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

uint32_t NextRandom(uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

void EnqueueScattered(RenderQueue& queue, const Texture* const* textures, uint32_t& seed)
{
    for (int i = 0; i < COMMANDS; ++i) {
        const uint32_t r = NextRandom(seed);
        queue.Enqueue<BenchCommand>(int(r % 14), float(r % 1000) * 0.5f, textures[r % 8],
                                    RENDER_GROUPS[r % NUM_RENDER_GROUPS]);
    }
}

void EnqueueTrains(RenderQueue& queue, const Texture* const* textures, uint32_t& seed)
{
    for (int i = 0; i < 40; ++i)
        queue.Enqueue<BenchCommand>(i % 3 * 4, float(i % 7), nullptr, "Placeables");
    for (int i = 0; i < BALLS; ++i) {
        const Texture* picture = textures[NextRandom(seed) % TEXTURES];
        queue.Enqueue<BenchCommand>(RENDER_PASS_TRACK_EFFECTS, 0.0f, nullptr, "");
        queue.Enqueue<BenchCommand>(RENDER_PASS_REFLECTIONS, 0.0f, picture, "Pieces");
        queue.Enqueue<BenchCommand>(RENDER_PASS_FOREGROUND_BALLS, 0.0f, picture, "Pieces");
        queue.Enqueue<BenchCommand>(RENDER_PASS_FOREGROUND_BALLS, 1.4f, nullptr, "");
    }
}

template <void (*Fill)(RenderQueue&, const Texture* const*, uint32_t&)>
void BM_RenderQueueFrame(benchmark::State& state)
{
    theFileSystem.DoCreate();
    theRenderer.DoCreate();
    theTextureManager.DoCreate();
    const Texture* textures[TEXTURES];
    for (int i = 0; i < TEXTURES; ++i)
        textures[i] = theTextureManager->GetTextureForName(QuilPath("GameDataPath", "gfx/ball" + std::to_string(i)),
                                                           nullptr, false);
    uint32_t seed = 12345;
    size_t commands = 0;
    RenderQueue queue;
    for (auto _ : state) {
        Fill(queue, textures, seed);
        commands += queue.GetCommands().size();
        RemoveDebugStuffFromQueue(queue);
        queue.Sort();
        queue.Render();
        queue.Clear();
    }
    state.SetItemsProcessed(int64_t(commands));
    theTextureManager->Shutdown();
    theTextureManager.DoDestroy();
    theRenderer.DoDestroy();
    theFileSystem->Shutdown();
    theFileSystem.DoDestroy();
}
BENCHMARK(BM_RenderQueueFrame<EnqueueScattered>)->Name("BM_RenderQueueFrame/Scattered");
BENCHMARK(BM_RenderQueueFrame<EnqueueTrains>)->Name("BM_RenderQueueFrame/Trains");
}
