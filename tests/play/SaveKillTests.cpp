// The game killed outright while it writes its saves: every save file
// afterwards is whole (the one before the write or the one after it, or
// for a new file none at all), and the game starts on what is left. Each
// kill comes right after a chosen change the game makes to its save folder,
// so that a kill cuts the same part of the run however busy the machine is.
#include "tests/ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <poll.h>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <sys/inotify.h>
#include <sys/wait.h>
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

// The list names the selected profile, then each profile once, every line
// ended. An empty string when whole, else what is wrong.
std::string CheckProfileList(const std::string& text)
{
    if (text.empty() || text.back() != '\n')
        return "not ended by a line break";
    std::istringstream lines(text);
    std::string selected, name;
    std::getline(lines, selected);
    std::set<std::string> listed;
    while (std::getline(lines, name)) {
        if (!listed.insert(name).second)
            return "lists " + name + " twice";
    }
    if (listed.empty())
        return "lists no profile";
    if (!listed.count(selected))
        return "selects " + selected + ", which it does not list";
    return "";
}

// Counts the changes a game makes to a save folder and the folders it makes
// in it, as they happen (the log's folder aside).
class SaveFolderWatch
{
public:
    explicit SaveFolderWatch(const fs::path& folder) : m_descriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        Watch(folder);
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_directory())
                Watch(entry.path());
    }
    ~SaveFolderWatch() { close(m_descriptor); }
    SaveFolderWatch(const SaveFolderWatch&) = delete;
    SaveFolderWatch& operator=(const SaveFolderWatch&) = delete;

    // Waits until the game has made `count` changes (true) or has ended
    // (false, its status kept).
    bool WaitFor(int count, pid_t game, int& status)
    {
        while (m_seen < count) {
            pollfd ready{m_descriptor, POLLIN, 0};
            // The timeout only lets the loop see a game that ended.
            if (poll(&ready, 1, 50) > 0)
                ReadEvents();
            else if (waitpid(game, &status, WNOHANG) == game) {
                ReadEvents();
                return false;
            }
        }
        return true;
    }

    int Seen()
    {
        ReadEvents();
        return m_seen;
    }

private:
    // Not each write: the kernel merges repeated events that were not read
    // yet, so their count would depend on how busy the machine is.
    static constexpr uint32_t CHANGES = IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE;

    void Watch(const fs::path& folder)
    {
        if (folder.filename() != "Logs")
            m_folders[inotify_add_watch(m_descriptor, folder.c_str(), CHANGES)] = folder;
    }

    void ReadEvents()
    {
        alignas(inotify_event) char buffer[16384];
        for (ssize_t got; (got = read(m_descriptor, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                at += sizeof(inotify_event) + event->len;
                if (!(event->mask & CHANGES))
                    continue;
                ++m_seen;
                if ((event->mask & IN_CREATE) && (event->mask & IN_ISDIR) && event->len > 0)
                    Watch(m_folders[event->wd] / event->name);
            }
        }
    }

    int m_descriptor;
    int m_seen = 0;
    std::map<int, fs::path> m_folders;
};

// Title, then the main menu's buttons and the profile screen's. Pointer
// positions in half picture heights from the picture's centre.
void Click(std::ostringstream& script, double time, double x, double y)
{
    script << time << " pointer " << x << " " << y << "\n" << time + 0.3 << " press A\n" << time + 0.4 << " release A\n";
}

// The first start, left on the title: it makes the first profiles.
std::string FirstStartScript()
{
    return Boot::Skip("2.0 close\n");
}

// From the title: a switch to the second profile; the third profile deleted
// and a new one made in its place; the profile screen left by Back.
std::string ProfilesScript()
{
    std::ostringstream script;
    script << "2.0 press A\n2.1 release A\n";
    Click(script, 4.0, -0.217, 0.844);     // Profiles
    Click(script, 5.5, -0.293, -0.265);   // Player2
    Click(script, 6.2, -0.325, 0.779);   // OK
    Click(script, 8.0, -0.217, 0.844);     // Profiles
    Click(script, 9.5, -0.293, -0.174);  // Player3
    Click(script, 10.2, 0.352, 0.567);   // Delete Profile
    Click(script, 11.5, -0.352, 0.374);  // Yes
    Click(script, 13.0, -0.352, 0.567);  // New Profile
    Click(script, 14.5, -0.325, 0.301);    // the name dialog's OK
    Click(script, 16.0, 0.352, 0.78);  // Back
    script << "17.0 close\n";
    return Boot::Skip(script.str());
}

// From the title: a free play level started (its loading saves the
// profile), paused and quit (the end of the game saves it again), then the
// main menu's Quit (the settings written).
std::string LevelScript()
{
    std::ostringstream script;
    script << "2.0 press A\n2.1 release A\n";
    Click(script, 4.0, 0, 0);         // Free Play
    Click(script, 6.0, -0.401, -0.012); // the first level
    Click(script, 7.5, 0, -0.211);    // Easy
    Click(script, 18.5, 0, 0.482);     // the help screens
    script << "20.5 press A\n20.6 release A\n24.0 press Plus\n24.1 release Plus\n";
    Click(script, 25.0, 0.65, 0.413);  // the pause dialog's Quit
    Click(script, 36.0, 0, 0.561);    // the main menu's Quit
    script << "42.0 close\n";
    return Boot::Skip(script.str());
}

class SaveKillTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("quil-kill-" + std::to_string(getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(Save());
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path Save() const { return m_folder / "save"; }

    // Runs the script and kills the game right after its `kill`-th change
    // to the save folder (never for 0). Returns the changes it made and
    // whether it was killed.
    std::pair<int, bool> RunAndKill(const std::string& script, int kill) const
    {
        std::ofstream(m_folder / "script.txt") << script;
        const std::string command = "exec env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUIL_VIRTUAL_TIME=1 "
                                    "QUIL_SAVE_DIR='" + Save().string() + "' QUIL_INPUT_SCRIPT='" +
                                    (m_folder / "script.txt").string() + "' '" QUIL_ZAREL3_PATH "' >'" +
                                    (m_folder / "output.txt").string() + "' 2>&1";
        SaveFolderWatch watch(Save());
        const pid_t game = fork();
        if (game == 0) {
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        const bool killed = game > 0 && watch.WaitFor(kill > 0 ? kill : INT32_MAX, game, status);
        if (killed) {
            ::kill(game, SIGKILL);
            waitpid(game, &status, 0);
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "the game ended with status " << status << ":\n" << SaveKillRead(m_folder / "output.txt");
        }
        return {watch.Seen(), killed};
    }

    // The game's run to its end, on what is in the save folder.
    ProgramRun RunWhole(const std::string& script) const
    {
        std::ofstream(m_folder / "script.txt") << script;
        return RunShellCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUIL_VIRTUAL_TIME=1 QUIL_SAVE_DIR='" +
                               Save().string() + "' QUIL_INPUT_SCRIPT='" + (m_folder / "script.txt").string() +
                               "' timeout 300 '" QUIL_ZAREL3_PATH "'");
    }

    std::map<std::string, std::string> Files() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(Save()))
            if (entry.is_regular_file())
                files[entry.path().lexically_relative(Save()).string()] = SaveKillRead(entry.path());
        return files;
    }

    // Every save file is whole: the profiles, their list, and the settings
    // files and the banner as the reference run wrote them. Counts the
    // writes a kill left cut short (hidden temporaries and notes, never put
    // in place).
    void ExpectWhole(const std::string& when)
    {
        for (const auto& [name, bytes] : Files()) {
            if (name.starts_with(".") || name.find("/.") != std::string::npos) {
                auto [leftover, added] = m_leftovers.try_emplace(name, bytes);
                if (added || leftover->second != bytes)
                    ++m_cutWrites;
                leftover->second = bytes;
            } else if (name == "Profiles/Profiles.dat") {
                const std::string fault = CheckProfileList(bytes);
                EXPECT_EQ(fault, "") << when << ": Profiles.dat " << fault << ":\n" << bytes;
            } else if (name.ends_with(".prf")) {
                EXPECT_TRUE(IsWholeProfile(bytes)) << when << ": " << name << ", " << bytes.size() << " bytes";
            } else if (m_reference.count(name)) {
                EXPECT_EQ(bytes, m_reference[name]) << when << ": " << name;
            }
        }
    }

    fs::path m_folder;
    std::map<std::string, std::string> m_reference;
    // The temporaries and notes a kill left, which the game writes over.
    std::map<std::string, std::string> m_leftovers;
    int m_cutWrites = 0;
};

TEST(SaveKill, TheChecksTellWholeFromCutFiles)
{
    const std::string record = std::string("\0\0\0\x01", 4) + "A" + std::string("\0\0\0\x01\0\0\0\x02", 8) + "xy";
    const std::string whole = std::string("\0\0\0\x01", 4) + record + record;
    EXPECT_TRUE(IsWholeProfile(whole));
    EXPECT_FALSE(IsWholeProfile(whole.substr(0, whole.size() - 1)));
    EXPECT_FALSE(IsWholeProfile(whole + "z"));
    EXPECT_FALSE(IsWholeProfile(std::string("\0\0\0\x01", 4)));
    EXPECT_FALSE(IsWholeProfile(""));

    const struct
    {
        std::string list;
        std::string fault;
    } lists[] = {
        {"Player2\nPlayer1\nPlayer2\n", ""},
        {"Player2\nPlayer1\nPlayer2", "not ended by a line break"},
        {"", "not ended by a line break"},
        {"Player1\n", "lists no profile"},
        {"Player1\nPlayer1\nPlayer1\n", "lists Player1 twice"},
        {"Player2\nPlayer1\n", "selects Player2, which it does not list"},
    };
    for (const auto& [list, fault] : lists)
        EXPECT_EQ(CheckProfileList(list), fault) << list;
}

// QUIL_KILL_COUNT sets the number of kills (scripts/kill-test runs 200),
// taking turns: a first start on an empty save folder; a run that switches,
// deletes and makes profiles; one that plays a level and quits. After each
// kill the game starts on what is left.
TEST_F(SaveKillTest, SavesKilledMidWriteAreOldOrNewAndTheGameStartsOnThem)
{
    const char* setting = std::getenv("QUIL_KILL_COUNT");
    const int kills = setting ? std::atoi(setting) : 24;

    // Reference runs, never killed, each from the save folder the one before
    // it left: how many changes each run makes, and the settings files and
    // banner the game writes. Each kill starts its run from the same folder.
    const fs::path empty = m_folder / "empty";
    fs::create_directories(empty);
    const int firstStartChanges = RunAndKill(FirstStartScript(), 0).first;
    ExpectWhole("the first start");
    // Three profiles, as after one was deleted: the profile screen's
    // Delete Profile works from two profiles up to three.
    std::ofstream(Save() / "Profiles" / "Profiles.dat") << "Player1\nPlayer1\nPlayer2\nPlayer3\n";
    fs::remove(Save() / "Profiles" / "Player4.prf");
    const fs::path threeProfiles = m_folder / "three-profiles";
    fs::copy(Save(), threeProfiles, fs::copy_options::recursive);
    const int profilesChanges = RunAndKill(ProfilesScript(), 0).first;
    ASSERT_EQ(Files()["Profiles/Profiles.dat"], "Player3\nPlayer1\nPlayer2\nPlayer3\n")
        << "the run did not switch, delete and make profiles as written";
    const fs::path switched = m_folder / "switched";
    fs::copy(Save(), switched, fs::copy_options::recursive);
    const int levelChanges = RunAndKill(LevelScript(), 0).first;
    m_reference = Files();
    for (auto file = m_reference.begin(); file != m_reference.end();)
        file = file->first.starts_with("Profiles/") ? m_reference.erase(file) : std::next(file);
    ASSERT_TRUE(m_reference.count("GameVars.txt")) << "the run never reached the main menu's Quit";

    const struct
    {
        const char* name;
        std::string script;
        fs::path start;
        int changes;
    } runs[] = {{"the first start", FirstStartScript(), empty, firstStartChanges},
                {"the profile screen", ProfilesScript(), threeProfiles, profilesChanges},
                {"a level and Quit", LevelScript(), switched, levelChanges}};
    std::mt19937 random(7);
    int killed = 0;
    for (int kill = 0; kill < kills && !HasFailure(); ++kill) {
        const auto& [name, script, start, changes] = runs[kill % 3];
        fs::remove_all(Save());
        fs::copy(start, Save(), fs::copy_options::recursive);
        m_leftovers.clear();
        const int after = std::uniform_int_distribution<int>(1, changes)(random);
        const std::string when = "kill " + std::to_string(kill) + " after change " + std::to_string(after) + " of " +
                                 std::to_string(changes) + " in " + name;
        killed += RunAndKill(script, after).second ? 1 : 0;
        ExpectWhole(when);
        // The game starts on what the kill left.
        const ProgramRun run = RunWhole(FirstStartScript());
        EXPECT_EQ(run.status, 0) << when << "\n" << run.output;
        EXPECT_EQ(run.output.find("damaged"), std::string::npos) << when << "\n" << run.output;
        ExpectWhole(when + ", then a whole start");
    }
    std::printf("%d kills, %d of them before the game ended; %d writes cut short\n", kills, killed, m_cutWrites);

}
}
