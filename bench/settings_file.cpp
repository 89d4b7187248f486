// A settings file of 100,000 lines (a saved file holds at most 1 MiB), each
// a command with a number, run through the command system as the start-up
// runs "GameVars.txt": reading, line numbers, splitting and dispatch. Lines were once counted from the
// start of the file for every line, which made this quadratic. And one of
// 20,000 includes of a one-line file: each include was once spliced into a
// copy of the whole text and the search for the next began again at its
// start, which made it quadratic too.
#include "console/CommandSubsystem.h"
#include "console/ConfigFileLoader.h"
#include "core/SubsystemManager.h"
#include "files/QuilPath.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
constexpr int LINES = 100'000;
constexpr int INCLUDES = 20'000;

class Console
{
public:
    Console()
        : m_folder(std::filesystem::temp_directory_path() / ("zarel3-bench-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(m_folder);
        std::ofstream file(m_folder / "Bench.cfg");
        for (int i = 0; i < LINES; ++i)
            file << "Bench " << (i % 10) << ".5\n";
        file.close();
        std::ofstream(m_folder / "Line.cfg") << "Bench 1.5\n";
        std::ofstream includes(m_folder / "Includes.cfg");
        for (int i = 0; i < INCLUDES; ++i)
            includes << "#include \"Line.cfg\"\n";
        includes.close();
        setenv("QUIL_SAVE_DIR", m_folder.c_str(), 1);
        theSubsystemManager.RequestSubsystems({&theConfigFileLoader});
        theSubsystemManager.CreateSystems();
        theSubsystemManager.StartUpSystems();
        theCommandSystem->RegisterCommand(
            "Bench", [this](const std::string& arguments) { m_sum += std::atof(arguments.c_str()); }, "", "");
    }
    ~Console()
    {
        theSubsystemManager.ShutDownSystems();
        theSubsystemManager.DestroySystems();
        std::filesystem::remove_all(m_folder);
    }

    double m_sum = 0;

private:
    std::filesystem::path m_folder;
};

// One for both benchmarks: the subsystems are made once a process.
Console& TheConsole()
{
    static Console s_console;
    return s_console;
}

void BM_SettingsFileOf100000Lines(benchmark::State& state)
{
    Console& console = TheConsole();
    for (auto _ : state) {
        console.m_sum = 0;
        theCommandSystem->ExecCommandsFromFile(QuilPath("UserDataPath", "Bench.cfg"));
        if (console.m_sum != LINES / 10 * (0.5 + 1.5 + 2.5 + 3.5 + 4.5 + 5.5 + 6.5 + 7.5 + 8.5 + 9.5))
            state.SkipWithError("the file was not run in full");
    }
    state.SetItemsProcessed(state.iterations() * LINES);
}
BENCHMARK(BM_SettingsFileOf100000Lines)->Unit(benchmark::kMillisecond);

void BM_SettingsFileOf20000Includes(benchmark::State& state)
{
    Console& console = TheConsole();
    for (auto _ : state) {
        console.m_sum = 0;
        theCommandSystem->ExecCommandsFromFile(QuilPath("UserDataPath", "Includes.cfg"));
        if (console.m_sum != INCLUDES * 1.5)
            state.SkipWithError("the file was not run in full");
    }
    state.SetItemsProcessed(state.iterations() * INCLUDES);
}
BENCHMARK(BM_SettingsFileOf20000Includes)->Unit(benchmark::kMillisecond);
}
