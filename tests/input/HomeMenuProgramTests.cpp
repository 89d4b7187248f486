#include "tests/GameRun.h"
#include "tests/ProgramRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// A folder of its own for each run's script and frames, removed afterwards.
class HomeMenuProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        m_folder = fs::temp_directory_path() / ("quil-home-" + std::string(info->name()) + "-" + std::to_string(getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // Plays the script (given as a file name in the folder, or written there)
    // in virtual time, keeping the chosen frames under frames/<name>.
    ProgramRun Play(const std::string& name, const std::string& script, const std::string& frames)
    {
        const fs::path file = m_folder / (name + ".txt");
        if (!script.empty())
            std::ofstream(file) << Boot::Skip(script);
        return RunShellCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUIL_VIRTUAL_TIME=1 QUIL_INPUT_SCRIPT='" +
                               file.string() + "' QUIL_DUMP_FRAMES='" + (m_folder / name).string() + ":" + Boot::Frames(frames) +
                               "' timeout 120 '" QUIL_ZAREL3_PATH "' -LogInputEvents 1");
    }
    std::string Frame(const std::string& name, int frame) const
    {
        char file[32];
        std::snprintf(file, sizeof file, "frame_%06d.png", frame + Boot::FRAMES);
        std::ifstream stream(m_folder / name / file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(stream), {});
    }

    fs::path m_folder;
};

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(HomeMenuProgramTest, HomeShowsTheMenuHomeAgainClosesItAndNeitherReleaseReachesTheGame)
{
    // The pointer rests below the buttons, so A inside the menu chooses nothing.
    const ProgramRun shown = Play("shown",
                                  "0.0 pointer 0 0.8\n"
                                  "1.0 press Home\n"
                                  "1.1 release Home\n"
                                  "1.5 press A\n"
                                  "1.6 release A\n"
                                  "2.0 press Home\n"
                                  "2.1 release Home\n"
                                  "2.5 press Plus\n"
                                  "2.6 release Plus\n"
                                  "3.0 close\n",
                                  "90,150");
    ASSERT_EQ(shown.status, 0) << shown.output;
    const ProgramRun plain = Play("plain", "0.0 pointer 0 0.8\n3.0 close\n", "90");
    ASSERT_EQ(plain.status, 0) << plain.output;

    ASSERT_FALSE(Frame("shown", 90).empty());
    EXPECT_NE(Frame("shown", 90), Frame("plain", 90)) << "the menu shows";
    EXPECT_NE(Frame("shown", 150), Frame("shown", 90)) << "closed, and not opened again";
    // The game hears the opening press and its release (taken for the
    // menu), nothing the menu read, then Plus.
    const size_t home = shown.output.find("Input event: pressed 138");
    const size_t homeRelease = shown.output.find("Input event: released 138");
    const size_t plus = shown.output.find("Input event: pressed 139");
    ASSERT_NE(home, std::string::npos) << shown.output;
    EXPECT_EQ(Count(shown.output, "Input event: pressed 138"), 1u) << shown.output;
    EXPECT_LT(homeRelease, plus) << shown.output;
    EXPECT_EQ(shown.output.find("Input event: pressed 136"), std::string::npos) << "A went to the menu";
}

TEST_F(HomeMenuProgramTest, ChoosingCloseGoesBackToTheGameAndTheSystemMenuEndsTheProgram)
{
    const auto script = [](const char* x) {
        return std::string("0.0 pointer ") + x + " 0.05\n1.0 press Home\n1.1 release Home\n1.5 press A\n"
               "1.6 release A\n3.0 close\n";
    };
    const ProgramRun closed = Play("close", script("0.86"), "80,120");
    EXPECT_EQ(closed.status, 0) << closed.output;
    EXPECT_NE(Frame("close", 80), Frame("close", 120)) << "the menu closed";
    EXPECT_FALSE(Frame("close", 120).empty()) << "the game went on";

    const ProgramRun left = Play("system", script("-0.86"), "80,120");
    EXPECT_EQ(left.status, 0) << left.output;
    EXPECT_FALSE(Frame("system", 80).empty());
    EXPECT_TRUE(Frame("system", 120).empty()) << "the program ended at the choice";
}

TEST_F(HomeMenuProgramTest, ChoosingRestartStartsTheProgramAgain)
{
    // The restarted program reads the script anew: through a pipe, the first
    // run gets the choice and the second only the window's close.
    const fs::path pipe = m_folder / "restart.txt";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::ofstream(m_folder / "first.txt") << Boot::Skip("0.0 pointer 0 0.05\n1.0 press Home\n1.1 release Home\n1.5 press A\n");
    std::ofstream(m_folder / "second.txt") << "0.5 close\n";
    // The folder's name has no spaces or quotes. Each writer gives up should
    // no program open the pipe.
    const std::string folder = m_folder.string() + "/";
    const std::string feed = "(timeout 60 sh -c 'cat " + folder + "first.txt > " + pipe.string() + "'; sleep 1; " +
                             "timeout 60 sh -c 'cat " + folder + "second.txt > " + pipe.string() + "') " +
                             ">/dev/null 2>&1 & ";
    const ProgramRun run = RunShellCommand("{ " + feed + "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUIL_VIRTUAL_TIME=1 "
                                                         "QUIL_INPUT_SCRIPT='" +
                                           pipe.string() + "' timeout 120 '" QUIL_ZAREL3_PATH "'; }");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Count(run.output, "Starting up subsystem 'Video System'"), 2u) << run.output;
}

// On the main menu, keys and buttons pressed for the HOME menu act on
// nothing once it has closed, whichever way it closes: Return (which would
// open Adventure) and B, Escape (back to the title) and HOME, A held on
// nothing and B let go after the menu (A's release would press Quit under
// the pointer), Return and A on the blue cross. Then a click on Adventure
// opens it: the game still takes what comes after.
TEST(HomeMenuProgram, WhatIsPressedForTheMenuDoesNothingOnceItCloses)
{
    const GameRunFolder run("home-keys");
    const ProgramRun played = run.RunFromTitle("2.0 press A\n2.1 release A\n"   // the title
                                               "4.0 pointer 0 0.62\n"            // over Quit
                                               "5.0 press Home\n5.1 release Home\n"
                                               "5.5 key press 41\n5.6 key release 41\n"
                                               "6.0 press B\n6.1 release B\n"
                                               "7.0 press Home\n7.1 release Home\n"
                                               "7.5 key press 14\n7.6 key release 14\n"
                                               "8.0 press Home\n8.1 release Home\n"
                                               "9.0 press Home\n9.1 release Home\n"
                                               "9.5 press A\n10.0 press B\n10.5 release A\n10.6 release B\n"
                                               "11.0 press Home\n11.1 release Home\n"
                                               "11.5 key press 41\n11.6 key release 41\n"
                                               "12.0 pointer 0.86 0.05\n12.5 press A\n13.0 release A\n"
                                               "13.5 pointer 0 0.62\n"
                                               "15.0 pointer 0 -0.41\n15.5 press A\n15.6 release A\n" // Adventure
                                               "18.0 close\n",
                                               "");
    ASSERT_EQ(played.status, 0) << played.output;
    const std::string log = run.Log();
    EXPECT_EQ(PushedScreens(log), "MainMenuIntro MainMenu Pyramid ") << log;
    EXPECT_EQ(log.find("'enter': 'event PlaySound UIClick; Quit'"), std::string::npos) << log;
}
}
