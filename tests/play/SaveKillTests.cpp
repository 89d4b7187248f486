// The game killed outright while it writes its saves: every save file
// afterwards is whole (the one before the write or the one after it), and
// the game starts on what is left.
#include "tests/ProgramRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

std::string SaveKillRead(const fs::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

uint32_t SaveKillBig32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// A profile is a version and records of name, version and payload that end
// exactly at the end of the file: a cut or spliced file does not.
bool IsWholeProfile(const std::string& bytes)
{
    if (bytes.size() < 4 || SaveKillBig32(bytes, 0) != 1)
        return false;
    size_t at = 4;
    int records = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < 4)
            return false;
        const size_t nameSize = SaveKillBig32(bytes, at);
        if (bytes.size() - at < 12 + nameSize)
            return false;
        const size_t payload = SaveKillBig32(bytes, at + 8 + nameSize);
        if (bytes.size() - at - 12 - nameSize < payload)
            return false;
        at += 12 + nameSize + payload;
        ++records;
    }
    return records > 0;
}

// The list names the selected profile, then the four of the first run.
bool IsWholeProfileList(const std::string& text)
{
    const std::string listed = "Player1\nPlayer2\nPlayer3\nPlayer4\n";
    return text == "Player1\n" + listed || text == "Player2\n" + listed;
}

// Opens the profile screen from the main menu, picks the other of the first
// two profiles and confirms: the game saves the profile it leaves and the
// list of profiles, every four seconds of play.
std::string ProfileSwitchingScript(int switches)
{
    std::ostringstream script;
    script << "2.0 press A\n2.1 release A\n"; // the title
    const auto click = [&script](double time, double x, double y) {
        script << time << " pointer " << x << " " << y << "\n"
               << time + 0.3 << " press A\n"
               << time + 0.4 << " release A\n";
    };
    double time = 4.0;
    for (int i = 0; i < switches; ++i, time += 4.0) {
        click(time, -0.217, 0.844);                             // Profiles
        click(time + 1.5, -0.293, i % 2 == 0 ? -0.265 : -0.357); // Player2, then Player1
        click(time + 2.2, -0.325, 0.779);                      // OK
    }
    script << time << " close\n";
    return Boot::Skip(script.str());
}

class SaveKillTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("quil-kill-" + std::to_string(getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "save");
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string Environment(const std::string& script) const
    {
        std::ofstream(m_folder / "script.txt") << script;
        return "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUIL_VIRTUAL_TIME=1 QUIL_SAVE_DIR='" +
               (m_folder / "save").string() + "' QUIL_INPUT_SCRIPT='" + (m_folder / "script.txt").string() + "' ";
    }

    // Runs the game and kills it after the given time, if it is still running.
    void RunAndKill(const std::string& script, std::chrono::milliseconds after) const
    {
        const std::string command = "exec env " + Environment(script) + "'" QUIL_ZAREL3_PATH "' >/dev/null 2>&1";
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        std::this_thread::sleep_for(after);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
    }

    std::map<std::string, std::string> Saves() const
    {
        std::map<std::string, std::string> files;
        const fs::path profiles = m_folder / "save" / "Profiles";
        if (fs::exists(profiles))
            for (const auto& entry : fs::directory_iterator(profiles))
                files[entry.path().filename().string()] = SaveKillRead(entry.path());
        return files;
    }

    fs::path m_folder;
};

TEST(SaveKill, TheProfileFormatCheckTellsWholeFromCutFiles)
{
    const std::string record = std::string("\0\0\0\x01", 4) + "A" + std::string("\0\0\0\x01\0\0\0\x02", 8) + "xy";
    const std::string whole = std::string("\0\0\0\x01", 4) + record + record;
    EXPECT_TRUE(IsWholeProfile(whole));
    EXPECT_FALSE(IsWholeProfile(whole.substr(0, whole.size() - 1)));
    EXPECT_FALSE(IsWholeProfile(whole + "z"));
    EXPECT_FALSE(IsWholeProfile(std::string("\0\0\0\x01", 4)));
    EXPECT_FALSE(IsWholeProfile(""));
}

// QUIL_KILL_COUNT sets the number of kills (scripts/kill-test runs 200).
TEST_F(SaveKillTest, SavesKilledMidWriteAreOldOrNewAndTheGameStartsOnThem)
{
    const char* setting = std::getenv("QUIL_KILL_COUNT");
    const int kills = setting ? std::atoi(setting) : 24;
    // The first start makes the four profiles whole before any kill: a kill
    // in the middle of it leaves a shorter list, whole but not the one the
    // checks below compare with.
    const ProgramRun first =
        RunShellCommand(Environment(ProfileSwitchingScript(0)) + "timeout 120 '" QUIL_ZAREL3_PATH "'");
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_TRUE(IsWholeProfileList(Saves()["Profiles.dat"]));

    const std::string script = ProfileSwitchingScript(40);
    // The same moments every run; spread from the boot through a few switches.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> moment(800, 5000);
    int cutWrites = 0, changes = 0, switches = 0;
    for (int kill = 0; kill < kills; ++kill) {
        const std::map<std::string, std::string> before = Saves();
        RunAndKill(script, std::chrono::milliseconds(moment(random)));
        for (const auto& [name, bytes] : Saves()) {
            const auto old = before.find(name);
            if (old != before.end() && old->second == bytes)
                continue;
            ++changes;
            if (name.front() == '.') {
                ++cutWrites; // a write the kill cut short, never renamed into place
                continue;
            }
            if (name == "Profiles.dat" && old != before.end())
                ++switches;
            if (name == "Profiles.dat")
                EXPECT_TRUE(IsWholeProfileList(bytes)) << "kill " << kill << ": " << bytes;
            else
                EXPECT_TRUE(IsWholeProfile(bytes)) << "kill " << kill << ": " << name << ", " << bytes.size() << " bytes";
        }
        if (HasFailure())
            return;
    }
    std::printf("%d kills; %d save files changed, %d profile switches, %d writes cut short\n", kills, changes,
                switches, cutWrites);
    EXPECT_GT(switches, 0) << "the script never reached the profile screen";

    // The game starts on what the kills left, takes every profile and
    // switches profiles again.
    const ProgramRun run =
        RunShellCommand(Environment(ProfileSwitchingScript(1)) + "timeout 120 '" QUIL_ZAREL3_PATH "'");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("damaged"), std::string::npos) << run.output;
    EXPECT_TRUE(IsWholeProfileList(Saves()["Profiles.dat"]));
}
}
