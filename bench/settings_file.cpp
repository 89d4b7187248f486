// A settings file of 200,000 lines, each a command with a number, run
// through the command system as the start-up runs "GameVars.txt": reading,
// line numbers, splitting and dispatch. Lines were once counted from the
// start of the file for every line, which made this quadratic.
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
constexpr int LINES = 200'000;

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

void BM_SettingsFileOf200000Lines(benchmark::State& state)
{
    static Console s_console;
    for (auto _ : state) {
        s_console.m_sum = 0;
        theCommandSystem->ExecCommandsFromFile(QuilPath("UserDataPath", "Bench.cfg"));
        if (s_console.m_sum != LINES / 10 * (0.5 + 1.5 + 2.5 + 3.5 + 4.5 + 5.5 + 6.5 + 7.5 + 8.5 + 9.5))
            state.SkipWithError("the file was not run in full");
    }
    state.SetItemsProcessed(state.iterations() * LINES);
}
BENCHMARK(BM_SettingsFileOf200000Lines)->Unit(benchmark::kMillisecond);
}
