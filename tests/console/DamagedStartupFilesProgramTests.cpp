// The release program over a disc or save folder with one damaged file the
// game reads at every start. None may abort or hang the program: a file of
// the disc ends it with the engine's report (status 1), one of the save
// folder is reported and skipped, and a file too big for the memory that
// reads it is refused before anything is allocated for it. Each damage is
// reported once, naming the file.
#include "tests/ProgramRun.h"
#include "tests/console/ConsoleTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace ConsoleTestSupport;

// Named: the folder's tests are compiled in batches, and their unnamed
// namespaces meet.
namespace DamagedStartupFiles
{
namespace fs = std::filesystem;

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

std::string ReadBytes(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// An Ogg page's checksum: CRC-32 of polynomial 0x04C11DB7, not reflected,
// over the page with its checksum field zeroed.
void SealOggPage(std::string& ogg, size_t page)
{
    const size_t segments = static_cast<unsigned char>(ogg[page + 26]);
    size_t length = 27 + segments;
    for (size_t i = 0; i < segments; ++i)
        length += static_cast<unsigned char>(ogg[page + 27 + i]);
    for (size_t i = 22; i < 26; ++i)
        ogg[page + i] = 0;
    uint32_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
        crc ^= static_cast<uint32_t>(static_cast<unsigned char>(ogg[page + i])) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x80000000u ? crc << 1 ^ 0x04C11DB7u : crc << 1;
    }
    for (size_t i = 0; i < 4; ++i)
        ogg[page + 22 + i] = static_cast<char>(crc >> (8 * i));
}

void WriteLittleEndian(std::string& bytes, size_t at, uint64_t value, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// A sound file of the disc with its sample rate, in the first page, made
// another.
void SetOggRate(const fs::path& path, uint32_t rate)
{
    std::string ogg = ReadBytes(path);
    WriteLittleEndian(ogg, ogg.find("\x01vorbis") + 12, rate, 4);
    SealOggPage(ogg, 0);
    WriteBytes(path, ogg);
}

// A sound file of the disc whose last page claims the samples given.
void SetOggLength(const fs::path& path, uint64_t samples)
{
    std::string ogg = ReadBytes(path);
    const size_t last = ogg.rfind("OggS");
    WriteLittleEndian(ogg, last + 6, samples, 8);
    SealOggPage(ogg, last);
    WriteBytes(path, ogg);
}

void AppendBigEndian(std::ofstream& out, uint32_t value)
{
    const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    out.write(bytes, 4);
}

// A pack whose dictionary lists that many empty files, written a piece at a
// time: the test program's own heap is the game's.
void WriteBigPack(const fs::path& path, uint32_t entries)
{
    std::ofstream out(path, std::ios::binary);
    out.write("\0\0\0\0\0\0\0\0", 8);
    AppendBigEndian(out, 0);
    AppendBigEndian(out, 16);
    out.write("\0\0\0\0\0\0\0\0\0", 9);
    AppendBigEndian(out, entries);
    for (uint32_t i = 0; i < entries; ++i) {
        const std::string name = "f/" + std::to_string(i);
        AppendBigEndian(out, static_cast<uint32_t>(name.size()));
        out << name;
        AppendBigEndian(out, 0);
        AppendBigEndian(out, 0);
    }
    out.write("\0\0\0\0\0\0\0", 7);
}

// A file of that size: the head, then the line over and over, the last time
// cut to fit.
void WriteRepeated(const fs::path& path, const std::string& head, const std::string& line, size_t size)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << head;
    for (size_t written = head.size(); written < size; written += line.size())
        out << line.substr(0, size - written);
}

// The module container of the host's linker (platform/host/HostModuleFile.h).
std::string ModuleFile(const char* magic, uint32_t dataBlockSize)
{
    std::string bytes(magic, 4);
    for (uint32_t value : {1u, dataBlockSize, 0u, 1u})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += static_cast<char>(value >> shift);
    bytes += std::string("\0\0\0\x0dGetMemoryPack\0\0\0\0", 21);
    return bytes;
}

struct Damage
{
    const char* name;
    // Damages the copy of the disc (its top folder) and the save folder.
    std::function<void(const fs::path& disc, const fs::path& save)> damage;
    // Each in the output once; "DISC" and "SAVE" stand for the folders.
    std::vector<std::string> reports;
    // The engine's report ends the program (status 1); else the game runs
    // on until its script closes the window (status 0), or it quits once
    // the start-up files are read and writes its settings (status 0 or 1).
    bool isFatal = false;
    bool quits = false;
    const char* options = "";
};

std::string Expand(std::string text, const fs::path& disc, const fs::path& save)
{
    for (const auto& [word, folder] : {std::pair<std::string, fs::path>{"DISC", disc}, {"SAVE", save}}) {
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
            text.replace(at, word.size(), folder.string());
    }
    return text;
}

const char* const LOADING_FAILED = "could not load its data:\nSyntax error occured on line number ";
const char* const PLAYER_VALUES = "DetailLevel 0.5\nShowFPS true\n";

const Damage DAMAGES[] = {
    {"EmptyGameFont", [](const fs::path& disc, const fs::path&) {
         WriteBytes(disc / "data/locale/fonts/Zarel3_Common.fontdef", "");
     },
     {std::string(LOADING_FAILED) + "1 in file 'locale/fonts/Zarel3_Common.fontdef'"}, true},
    {"BrokenGameFont", [](const fs::path& disc, const fs::path&) {
         WriteBytes(disc / "data/locale/fonts/Zarel3_Common.fontdef", "Font {\n FontChar \"a\" { Colour 1 } }\n");
     },
     {std::string(LOADING_FAILED) + "2 in file 'locale/fonts/Zarel3_Common.fontdef'"}, true},
    {"EmptyResourceGroups", [](const fs::path& disc, const fs::path&) {
         WriteBytes(disc / "data/ResourceGroups.txt", "\n");
     },
     {"could not load its data:\nRequirement check failure error occured on line number 1 in file "
      "'ResourceGroups.txt'"},
     true},
    {"ResourceGroupsCutShort", [](const fs::path& disc, const fs::path&) {
         WriteBytes(disc / "data/ResourceGroups.txt", "Group Menu {\n Screens { a b\n");
     },
     {std::string(LOADING_FAILED) + "2 in file 'ResourceGroups.txt' on key 'Group'"}, true},
    {"CrashInGameVars", [](const fs::path&, const fs::path& save) {
         WriteBytes(save / "GameVars.txt", std::string("Crash\n") + PLAYER_VALUES);
     },
     {"ERROR: line 1 of 'SAVE/GameVars.txt': the Crash command is not run from the player's settings"}, false, true},
    {"CrashInBinds", [](const fs::path&, const fs::path& save) {
         WriteBytes(save / "Binds.cfg", "bind F3 \"Help\"\nCrash\n");
     },
     {"ERROR: line 2 of 'SAVE/Binds.cfg': the Crash command is not run from the player's settings"}, false, true},
    {"LongLineInKeyedFile", [](const fs::path& disc, const fs::path&) {
         WriteRepeated(disc / "data/GameSounds.txt", "Sound Long\n{\n file ui_click\n}\nUnknownKey ", "x",
                       2 * 1024 * 1024 - 100);
     },
     {"Validation error occured on line number 5 in file 'GameSounds.txt' on key 'UnknownKey'",
      "Reading of the sound definitions stopped at the error above; 1 sounds were read."},
     false},
    {"BigProfileList", [](const fs::path&, const fs::path& save) {
         WriteRepeated(save / "Profiles/Profiles.dat", "Player1\n", "Player1\n", 3'000'000);
     },
     {"ERROR: 'SAVE/Profiles/Profiles.dat' was not read: it holds 3000000 bytes, more than the 1048576 a saved "
      "file may hold."},
     false},
    {"BigProfile", [](const fs::path&, const fs::path& save) {
         WriteBytes(save / "Profiles/Profiles.dat", "Player1\nPlayer1\n");
         WriteRepeated(save / "Profiles/Player1.prf", "", std::string("CHNK\0\0\0\x01\0\0\0\x0b", 12) + "0123456789",
                       3'700'000);
     },
     {"ERROR: 'SAVE/Profiles/Player1.prf' was not read: it holds 3700000 bytes, more than the 1048576 a saved "
      "file may hold."},
     false},
    {"BigRanks", [](const fs::path& disc, const fs::path&) {
         WriteRepeated(disc / "data/Ranks.txt", "", "1 Scribe\n", 3'000'000);
     },
     {"Ranks.txt: holds 3000000 bytes, more than the 2097152 a text file may hold; the player holds no rank."}, false},
    {"ManyRanks", [](const fs::path& disc, const fs::path&) {
         WriteRepeated(disc / "data/Ranks.txt", "", "1 S\n", 2'000'000);
     },
     {"Ranks.txt: holds more than the 1000 ranks a table may hold; the ranks end there."}, false},
    {"PackOf300000Entries", [](const fs::path& disc, const fs::path&) { WriteBigPack(disc / "big.qpk", 300'000); },
     {"big.qpk' is damaged: its dictionary holds 300000 entries, more than the 16384 a pack may hold."}, false},
    {"RandomPack", [](const fs::path& disc, const fs::path&) {
         std::string bytes(4000, '\0');
         for (size_t i = 0; i < bytes.size(); ++i)
             bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
         WriteBytes(disc / "random.qpk", bytes);
     },
     {"random.qpk' is damaged: its version is "}, false},
    {"OggClaimingAHundredMillionSamples", [](const fs::path& disc, const fs::path&) {
         SetOggLength(disc / "data/sound/level_complete.ogg", 100'000'000);
     },
     {"Error 8 opening sound file 'sound/level_complete.ogg' : Not enough memory or resources."}, false},
    {"OggOfRate2To31", [](const fs::path& disc, const fs::path&) {
         SetOggRate(disc / "data/sound/menu_theme.ogg", 0x7FFFFFFF);
     },
     {"Error 9 opening sound file 'sound/menu_theme.ogg' : The sound has more channels, or another sample rate, than "
      "the mixer takes."}, false},
    {"MemoryPackOf4GiBDataBlock", [](const fs::path& disc, const fs::path&) {
         WriteBytes(disc / "Zarel3.sel", ModuleFile("QSEL", 0));
         WriteBytes(disc / "MemPack.rso", ModuleFile("QRSO", 0xFFFFFFE0u));
     },
     {"/MemPack.rso is not a whole module"}, false},
    {"InputScriptIsAFolder", [](const fs::path& disc, const fs::path&) {
         fs::remove(disc / "close.txt");
         fs::create_directories(disc / "close.txt");
     },
     {"Input script DISC/close.txt is a folder, not a file; it is not played"}, false, true},
    {"DeveloperMaybe", [](const fs::path&, const fs::path&) {},
     {"ERROR: Game variable 'Developer' refused 'maybe': it takes true, false, 1 or 0."}, false, false,
     "-Developer maybe"},
};

void PrintTo(const Damage& damage, std::ostream* out)
{
    *out << damage.name;
}

class DamagedStartupFile : public testing::TestWithParam<Damage>
{
};

TEST_P(DamagedStartupFile, EndsByItselfWithOneReportAndNoValueLost)
{
    const Damage& c = GetParam();
    TempFolder disc;
    TempFolder save;
    for (const char* folder : {"data", "banner"})
        fs::copy(fs::path(QUIL_SOURCE_DIR) / folder, disc.Path() / folder, fs::copy_options::recursive);
    disc.Write("data/Default.cfg", c.quits ? "Quit\n" : "");
    disc.Write("close.txt", "20.0 close\n");
    save.Write("GameVars.txt", PLAYER_VALUES);
    c.damage(disc.Path(), save.Path());
    const std::string gameVars = save.Read("GameVars.txt");

    const ProgramRun run = RunShellCommand(
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUIL_VIRTUAL_TIME=1 QUIL_SAVE_DIR='" + save.Path().string() +
        "' QUIL_DISC_DIR='" + disc.Path().string() + "' QUIL_INPUT_SCRIPT='" + (disc.Path() / "close.txt").string() +
        "' timeout -s KILL 300 '" QUIL_ZAREL3_PATH "' " + c.options);
    const std::string shown = run.output.substr(0, 30000);
    EXPECT_EQ(run.output.find("terminate called"), std::string::npos) << shown;
    EXPECT_EQ(run.output.find("bad_alloc"), std::string::npos) << shown;
    EXPECT_EQ(run.output.find("AddressSanitizer"), std::string::npos) << shown;
    EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << shown;
    if (c.isFatal) {
        EXPECT_EQ(run.status, 1) << shown;
        EXPECT_EQ(CountOf(run.output, "ASSERTION FAILURE:"), 1u) << shown;
    } else {
        EXPECT_TRUE(run.status == 0 || run.status == 1) << run.status << shown;
        EXPECT_EQ(run.output.find("ASSERTION FAILURE:"), std::string::npos) << shown;
    }
    for (const std::string& report : c.reports)
        EXPECT_EQ(CountOf(run.output, Expand(report, disc.Path(), save.Path())), 1u)
            << Expand(report, disc.Path(), save.Path()) << "\n" << shown;

    // No value of the player's lost: the settings as they were, or kept
    // whole as the bad copy before they were written anew with the values.
    const std::string name = c.name;
    if (c.quits) {
        EXPECT_NE(save.Read("GameVars.txt").find("DetailLevel 0.5\n"), std::string::npos);
    } else {
        EXPECT_EQ(save.Read("GameVars.txt"), gameVars);
    }
    if (name == "CrashInGameVars") {
        EXPECT_EQ(save.Read("GameVars.bad"), gameVars);
    }
    if (name == "CrashInBinds") {
        EXPECT_EQ(save.Read("Binds.bad"), "bind F3 \"Help\"\nCrash\n");
        EXPECT_NE(save.Read("Binds.cfg").find("bind F3 \"Help\"\n"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedStartupFile, testing::ValuesIn(DAMAGES),
                         [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });
}
