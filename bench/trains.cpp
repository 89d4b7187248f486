// Four trains of 80 of the game's balls, each cut into five parts by gaps
// (some closing by pull-back, some coming to rest), stepped together by
// 1/60 s on a track whose four entries meet in pairs at two merges, so that
// one train of each pair waits, refused, at its merge. Each iteration
// builds the trains afresh (untimed) and steps them for ten seconds of play;
// "step" is the time of one step of all four trains.
#include "animation/AnimSystem.h"
#include "animation/EffectSystem.h"
#include "console/CommandSubsystem.h"
#include "console/GameVarManagerSubsystem.h"
#include "core/Application.h"
#include "core/Random.h"
#include "core/TimeSystem.h"
#include "files/FileSystem.h"
#include "game/flow/TheGame.h"
#include "game/results/StatsManager.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackParser.h"
#include "game/tracks/TrackPos.h"
#include "game/trains/GamePieceFlavor.h"
#include "game/trains/Train.h"
#include "game/trains/TrainBall.h"
#include "game/trains/TrainBuildingStrategy.h"
#include "game/trains/TrainPusher.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/TextureManager.h"
#include "platform/host/HostFolderTree.h"
#include "profiles/Zarel3ProfileData.h"
#include "sound/FmodExSoundSystem.h"
#include "sound/SoundSystem2D.h"
#include "tests/game/scenes/LevelSubsystems.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr float STEP = 1.0f / 60.0f;
constexpr int STEPS = 600;
constexpr int BALLS = 80;
constexpr int PARTS = 5;

// Entries A0 and B0 lead into the legs A and B of the merge into M; C0 and
// D0 likewise into N. A train takes a merge when its head enters the leg.
const char* const TRACK = R"(Verts
{
    Vert 0 0 0
    Vert 3000 0 0
    Vert 4000 0 0
    Vert 0 200 0
    Vert 3000 200 0
    Vert 30000 0 0
    Vert 0 400 0
    Vert 3000 400 0
    Vert 4000 400 0
    Vert 0 600 0
    Vert 3000 600 0
    Vert 30000 400 0
}
Sections
{
    "A0" { 0 1 }
    "A" { 1 2 }
    "B0" { 3 4 }
    "B" { 4 2 }
    "M" { 2 5 }
    "C0" { 6 7 }
    "C" { 7 8 }
    "D0" { 9 10 }
    "D" { 10 8 }
    "N" { 8 11 }
}
)";

class BenchApplication : public Application
{
public:
    BenchApplication() { theApplication = this; }

protected:
    bool PlatformStartup() override { return true; }
    int PlatformRunMainLoop() override { return 0; }
    void PlatformRunFrame() override {}
};

class CyclingStrategy : public TrainBuildingStrategy
{
public:
    explicit CyclingStrategy(const TrackSection& start) : m_start(start) {}

    std::vector<TrainPiece*> CreatePieces(Track& track) const override
    {
        static const char* const colours[] = {"red", "red", "green", "blue", "blue", "yellow", "purple"};
        m_scratchPieces.push_back(new TrainPusher(false));
        for (int i = 0; i < BALLS; ++i)
            m_scratchPieces.push_back(new TrainBall(GamePieceFlavor::GetSpecificFlavor(colours[i % 7])));
        return PlaceScratchPieces(track, TrackPos(&m_start));
    }

private:
    const TrackSection& m_start;
};

class TrainYard
{
public:
    TrainYard() : m_folder(std::filesystem::temp_directory_path() / ("quil-bench-trains-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(m_folder);
        std::ofstream(m_folder / "yard.zr3trk") << TRACK;
        m_game = std::make_unique<BenchApplication>();
        // Animations play on the application's clock.
        for (SubsystemBaseParent* holder : ClockServices()) {
            holder->Create();
            holder->Startup();
        }
        theGame.DoCreate();
        theFileSystem.DoCreate();
        theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", QUIL_SOURCE_DIR "/data", false));
        theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", m_folder, false));
        theRenderer.DoCreate();
        theRenderer->Startup();
        theTextureManager.DoCreate();
        theAnimSystem.DoCreate();
        theAnimSystem->RegisterAnims();
        theAnimSystem.SetDoneWithThreadedLoad(true);
        theEffectSystem.DoCreate();
        theStats.DoCreate();
        theStats->Startup();
        theStats->Reset();
        theZarel3ProfileData.DoCreate();
        theZarel3ProfileData->Startup();
        // Created but not started: collisions ask for their sounds and get none.
        theFmodExSoundSystem.DoCreate();
        theSoundSystem2D.DoCreate();
        GamePieceFlavor::LoadFlavors("GamePieceFlavors.txt");
        Random::Seed(1);

        TrackParser parser(QuilPath("GameDataPath", "yard.zr3trk"));
        m_track = std::make_unique<Track>(parser, Track::CREATION_MODE_NORMAL);
        for (const char* name : {"A0", "A", "B0", "B", "M", "C0", "C", "D0", "D", "N"})
            m_track->SetTrackSectionConstantSpeed(name, 200.0f);
    }

    ~TrainYard()
    {
        m_trains.clear();
        m_track.reset();
        GamePieceFlavor::UnloadForTesting();
        theSoundSystem2D.DoDestroy();
        theFmodExSoundSystem.DoDestroy();
        theZarel3ProfileData->Shutdown();
        theZarel3ProfileData.DoDestroy();
        theStats->Shutdown();
        theStats.DoDestroy();
        LevelSubsystems::StopAnimationsAndEffects();
        theRenderer->Shutdown();
        theRenderer.DoDestroy();
        theFileSystem->Shutdown();
        theFileSystem.DoDestroy();
        theGame.DoDestroy();
        const std::vector<SubsystemBaseParent*> services = ClockServices();
        for (auto holder = services.rbegin(); holder != services.rend(); ++holder) {
            (*holder)->Shutdown();
            (*holder)->DoDestroy();
        }
        m_game.reset();
        theApplication = nullptr;
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }

    // Four trains, each with a gap of 40 before every fifth of its balls.
    void Build()
    {
        m_trains.clear();
        for (const char* start : {"A0", "B0", "C0", "D0"}) {
            m_trains.push_back(
                std::make_unique<Train>(*m_track, CyclingStrategy(*m_track->GetTrackSectionByName(start))));
            const std::vector<TrainPiece*>& pieces = m_trains.back()->GetPieces();
            for (int part = 1; part < PARTS; ++part) {
                const std::size_t gap = 1 + part * BALLS / PARTS;
                pieces[gap]->SetIsCoupledToPrevious(false);
                for (std::size_t i = gap; i < pieces.size(); ++i) {
                    TrackPos pos = pieces[i]->GetTrackPos();
                    pos.Move(40.0f);
                    pieces[i]->SetTrackPos(pos);
                }
            }
        }
    }

    void Step()
    {
        for (const std::unique_ptr<Train>& train : m_trains)
            train->Move(STEP);
    }

    void Clear() { m_trains.clear(); }

private:
    static std::vector<SubsystemBaseParent*> ClockServices()
    {
        return {&theGameVarManager, &theCommandSystem, &theTimeSystem};
    }

    std::filesystem::path m_folder;
    std::unique_ptr<BenchApplication> m_game;
    std::unique_ptr<Track> m_track;
    std::vector<std::unique_ptr<Train>> m_trains;
};

TrainYard& TheYard()
{
    static TrainYard yard;
    return yard;
}

void BM_FourTrainsStep(benchmark::State& state)
{
    TrainYard& yard = TheYard();
    for (auto _ : state) {
        state.PauseTiming();
        yard.Build();
        state.ResumeTiming();
        for (int step = 0; step < STEPS; ++step)
            yard.Step();
        state.PauseTiming();
        yard.Clear();
        state.ResumeTiming();
    }
    state.counters["step"] =
        benchmark::Counter(double(state.iterations()) * STEPS, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FourTrainsStep)->Unit(benchmark::kMillisecond);
}
