// One looping additive particle effect holding about 2,000 live particles
// (a 16 x 16 picture, colour, alpha and scale keys, one acceleration),
// stepped by 1/60 s and drawn at 640 x 480 through the host graphics layer.
// The steady state is reached before timing: a thousand particles a second,
// each living two seconds. Compare the draw with bench_gx's busy frame, run
// beside it on the same core.
#include "animation/AnimSystem.h"
#include "animation/EffectDefinition.h"
#include "animation/EffectEmitter.h"
#include "animation/EffectSystem.h"
#include "animation/ParticleEffectDefinition.h"
#include "animation/ParticleEffectInstance.h"
#include "core/Random.h"
#include "files/FileSystem.h"
#include "graphics/FontSystem.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/TextureManager.h"
#include "platform/host/HostFolderTree.h"
#include "platform/host/SoftwareGX.h"
#include "platform/host/TPLFormat.h"
#include "platform/host/TPLWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

namespace
{
// Builds a small data folder and the engine subsystems around it, then times advancing and drawing
// one effect instance separately. Both benchmarks share the ParticleScene from TheScene, because
// the subsystems are process-wide globals and the warm-up is needed only once. Stepping changes
// the particles for whichever benchmark runs next, while the draw benchmark leaves time standing
// still. Each reports the particle count and the machine's load beside its time.
constexpr double STEP = 1.0 / 60.0;

// The constructor writes this out as Swarm.effect, and the effect is looked up by that file name,
// not by the component's name. The texture is named without its extension and has to match the
// gfx/dot.tpl written there.
const char* const SWARM_EFFECT = R"(Version 2
EffectDefinition
{
    EffectComponent ParticleEffect "swarm"
    {
        Texture "gfx/dot" 1
        BlendMode add
        RepeatTime 1
        ParticleLifespan 2
        EmitterEvents
        {
            SpawnParticles
            {
                duration 1
                count 1000
                speed [20, 120]
                direction [0, 360]
                spawnOffsetAbsX [-200, 200]
                spawnOffsetAbsY [-150, 150]
            }
            Dynamics { absoluteAcceleration (0, 30) }
        }
        ParticleEvents
        {
            RGB { age 0, rgb (255, 240, 200) age 0.5, rgb (255, 160, 60) age 1, rgb (120, 40, 200) }
            Alpha { age 0, alpha 255 age 1, alpha 0 }
            Scale { age 0, scale 0.5 age 1, scale 1.5 }
        }
    }
}
)";

// Reads the first field, the average over one minute. Where the file cannot be opened the result
// is 0.
double LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    double load = 0.0;
    file >> load;
    return load;
}

// The engine's subsystems over a data folder of one picture and one effect,
// and the effect playing at steady state.
class ParticleScene
{
public:
    ParticleScene()
        : m_folder(std::filesystem::temp_directory_path() / ("quil-bench-particles-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(m_folder / "gfx");
        std::filesystem::create_directories(m_folder / "effects");
        std::vector<uint8_t> rgba;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const double distance = std::hypot(x - 7.5, y - 7.5);
                // Solid white with a fading alpha: (7, 7) gets 232, and the corners, 10.6 from the
                // centre, are held at 0 by the max.
                rgba.insert(rgba.end(), {255, 255, 255, uint8_t(std::max(0.0, 255.0 - distance * 32.0))});
            }
        // The temporary stream closes at the end of the statement, so the picture is complete on
        // disk before the engine looks for it. The effect file below relies on the same.
        std::ofstream(m_folder / "gfx/dot.tpl", std::ios::binary)
            << TPLWriter::Write(*FindTPLFormatInfo(TPL_FORMAT_RGBA8), rgba.data(), 16, 16);
        std::ofstream(m_folder / "effects/Swarm.effect") << SWARM_EFFECT;

        // The file system and its tree come first, since the later subsystems load from
        // GameDataPath, and the effects are loaded only once all the others exist.
        theFileSystem.DoCreate();
        theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", m_folder, false));
        theRenderer.DoCreate();
        theRenderer->Startup();
        theTextureManager.DoCreate();
        theAnimSystem.DoCreate();
        theFontSystem.DoCreate();
        theEffectSystem.DoCreate();
        theEffectSystem->ThreadedLoadAfterStartup();
        theRenderer->SetCoordinateSystem2d(0, 0, 640, 480);
        theGX->SetViewport(0, 0, 640, 480, 0, 1);
        theGX->SetScissor(0, 0, 640, 480);

        // A fixed seed starts the random sequence at the same point in each run.
        Random::Seed(1);
        m_emitter = std::make_unique<EffectEmitter>(Vector2(320, 240), 0.0);
        const EffectComponentDefinition& swarm = *theEffectSystem->GetEffectByName("Swarm")->GetComponents().front();
        // The cast is unchecked and holds because the file's one component is a ParticleEffect.
        // m_instance takes ownership.
        m_instance.reset(static_cast<ParticleEffectInstance*>(swarm.CreateComponentInstance(m_emitter.get(), nullptr)));
        // 150 steps are 2.5 seconds, longer than the two a particle lives, so by the end particles
        // die as fast as new ones appear.
        for (int step = 0; step < 150; ++step)
            Step();
    }

    // The instance was created with the emitter and from a definition in the effect system, so it
    // goes first. The subsystems follow in the reverse of their creation, and the folder goes
    // last; the error code keeps remove_all from throwing out of a destructor.
    ~ParticleScene()
    {
        m_instance.reset();
        m_emitter.reset();
        theEffectSystem->Shutdown();
        theEffectSystem.DoDestroy();
        theFontSystem->Shutdown();
        theFontSystem.DoDestroy();
        theAnimSystem->Shutdown();
        theAnimSystem.DoDestroy();
        theTextureManager->Shutdown();
        theTextureManager.DoDestroy();
        theRenderer.DoDestroy();
        theFileSystem->Shutdown();
        theFileSystem.DoDestroy();
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }

    // Advances by a fixed sixtieth of a second however long the call takes, so speed does not
    // alter the simulation.
    void Step() { m_instance->AdvanceTime(m_emitter.get(), STEP); }
    void Draw() const { m_instance->DrawVisibleAspects(); }
    std::size_t CountParticles() const { return m_instance->GetParticles().size(); }

private:
    std::filesystem::path m_folder;
    std::unique_ptr<EffectEmitter> m_emitter;
    std::unique_ptr<ParticleEffectInstance> m_instance;
};

ParticleScene& TheScene()
{
    // Benchmark functions can be called several times while the iteration count is worked out; a
    // static keeps the setup and warm-up from being repeated.
    static ParticleScene scene;
    return scene;
}

void BM_ParticleStep(benchmark::State& state)
{
    ParticleScene& scene = TheScene();
    for (auto _ : state)
        scene.Step();
    // Read after the loop, to show whether the count stayed near 2,000 while timing.
    state.counters["particles"] = double(scene.CountParticles());
    state.counters["load1"] = LoadAverage();
}
BENCHMARK(BM_ParticleStep)->Unit(benchmark::kMicrosecond);

void BM_ParticleDraw(benchmark::State& state)
{
    ParticleScene& scene = TheScene();
    for (auto _ : state) {
        // Additive particles would pile up towards white over repeated draws without this. The
        // fill is inside the loop, so its cost is part of the figure.
        theGX->FillFrameBuffer(GXColor{0, 0, 0, 255});
        scene.Draw();
    }
    state.counters["particles"] = double(scene.CountParticles());
    state.counters["load1"] = LoadAverage();
}
BENCHMARK(BM_ParticleDraw)->Unit(benchmark::kMicrosecond);
}
