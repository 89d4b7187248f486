// libFuzzer target: command strings, then the same bytes as a command file
// of the game data, run by the command system with the game variables and
// the configuration file loader started. Inputs that name the commands that
// end the program by design ("Crash", "Quit") are skipped.
#include "FuzzSupport.h"

#include "console/CommandSubsystem.h"
#include "console/ConfigFileLoader.h"
#include "core/SubsystemManager.h"
#include "files/QuilPath.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>

namespace
{
std::filesystem::path g_dataFolder;

bool NamesAnEndingCommand(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower)
        c = static_cast<char>(c | 0x20);
    return lower.find("crash") != std::string::npos || lower.find("quit") != std::string::npos;
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::filesystem::path folder = FuzzSupport::MakeFolder("quil-fuzz-commands");
    g_dataFolder = folder / "data";
    std::filesystem::create_directories(g_dataFolder);
    std::filesystem::create_directories(folder / "save");
    setenv("QUIL_DATA_DIR", g_dataFolder.c_str(), 1);
    setenv("QUIL_SAVE_DIR", (folder / "save").c_str(), 1);
    theSubsystemManager.RequestSubsystems({&theConfigFileLoader});
    theSubsystemManager.CreateSystems();
    theSubsystemManager.StartUpSystems();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (NamesAnEndingCommand(input) || FuzzSupport::MentionsInclude(input))
        return 0;
    // The callers of command strings catch what a command raises.
    try {
        theCommandSystem->ExecuteCommandString(input);
    } catch (const std::exception&) {
    }
    std::ofstream(g_dataFolder / "Fuzz.cfg", std::ios::binary | std::ios::trunc) << input;
    theCommandSystem->ExecCommandsFromFile(QuilPath("GameDataPath", "Fuzz.cfg"));
    return 0;
}
