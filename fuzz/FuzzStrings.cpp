// libFuzzer target: the string table, the rank table and the memory pack
// module of the game data. An input that begins as a module ("QRSO" or
// "QSEL") is the disc's "MemPack.rso", registered and mounted as at
// start-up; any other input is read as the language's string table, with
// every text looked up, and as "Ranks.txt".
#include "FuzzFatalReport.h"
#include "FuzzHeap.h"
#include "FuzzSupport.h"

#include "files/FileSystem.h"
#include "files/LocalizedStringTable.h"
#include "files/PlatformFileSystem.h"
#include "game/results/RankInfo.h"
#include "game/results/StatsManager.h"
#include "platform/host/HostDisc.h"
#include "platform/host/HostFolderTree.h"
#include "platform/host/HostModuleFile.h"
#include "platform/host/RSO.h"
#include "platform/wii/MemoryPackModule.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
std::filesystem::path g_data;
std::filesystem::path g_disc;

void MakeFileSystem()
{
    theFileSystem.DoCreate();
    theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", g_data, false));
}

// The file system lets go of the mounted pack before the module goes, as at
// shutdown.
void ReadModule(const std::string& input)
{
    std::ofstream(g_disc / "MemPack.rso", std::ios::binary | std::ios::trunc) << input;
    if (RegisterMemoryPackData() && theFileSystem->AddMemoryPackIfPresent())
        theFileSystem->DoesFileExist(QuilPath("GameDataPath", "a.txt"));
    theFileSystem->Shutdown();
    theFileSystem.DoDestroy();
    UnregisterMemoryPackData();
    PlatformFileSystem::ForgetMemoryPackBuffer();
    HostRSOReset();
    MakeFileSystem();
}

void ReadTables(const std::string& input)
{
    std::ofstream(g_data / "locale/strings/English.txt", std::ios::binary | std::ios::trunc) << input;
    FuzzSupport::Try([] {
        LocalizedStringTable table;
        table.LoadStringTables("English", "GameDataPath");
        table.GetString("#FUZZ");
    });
    RankInfo ranks(*theStats.operator->());
    ranks.LoadRanks(input, "Ranks.txt");
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_data = FuzzSupport::MakeFolder("quil-fuzz-strings");
    g_disc = g_data / "disc";
    std::filesystem::create_directories(g_data / "locale/strings");
    std::filesystem::create_directories(g_disc);
    std::ofstream(g_disc / "Zarel3.sel", std::ios::binary) << HostModuleFile::Write(true, 0, {}, {}, "");
    HostDisc::Get().SetRootFolder(g_disc);
    MakeFileSystem();
    theStats.DoCreate();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const FuzzHeap::Budget budget;
    if (size >= 4 && (std::memcmp(data, "QRSO", 4) == 0 || std::memcmp(data, "QSEL", 4) == 0)) {
        ReadModule(input);
        return 0;
    }
    if (!FuzzSupport::MentionsInclude(input))
        ReadTables(input);
    return 0;
}
