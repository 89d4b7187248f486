/*
 * Starts the real game program as a child process and judges start-up by its exit status and its
 * text. One test runs the data folder of the source tree as it is, the other a copy with one
 * flavour taken out of a list. Both go through RunGameOn, which supplies the input script and save
 * folder and removes them afterwards.
 */
#include "tests/ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace
{
// Runs the game headless on a game-data folder until the script closes its
// window, with a save folder of its own; the output ends with the log file.
ProgramRun RunGameOn(const std::filesystem::path& data, const std::string& arguments = "")
{
    // The process id keeps test programs running side by side apart; runs within one program share
    // the name, which is why the folder is removed at the end.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zarel3-balls-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "save");
    // Virtual time outruns the loading thread: close well after it is done.
    std::ofstream(folder / "input.txt") << Boot::Skip("10 close\n");
    // The timeout turns a game that never closes into a failed status instead of a hanging test.
    const ProgramRun run = RunShellCommand(
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUIL_VIRTUAL_TIME=1 QUIL_DATA_DIR='" + data.string() +
        "' QUIL_SAVE_DIR='" + (folder / "save").string() + "' QUIL_INPUT_SCRIPT='" + (folder / "input.txt").string() +
        "' timeout 120 '" QUIL_ZAREL3_PATH "' " + arguments);
    // The game's own loading lines go to the log file only, which developer
    // mode writes.
    std::ifstream log(folder / "save" / "Logs" / "application.log");
    ProgramRun withLog = run;
    // Has to happen before the folder is removed. Without a log file the iterators are at their
    // end at once and nothing is appended.
    withLog.output.append(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(folder);
    return withLog;
}

TEST(BallSetStartup, TheDefaultDataLoadsWithoutComplaint)
{
    const ProgramRun run = RunGameOn(std::filesystem::path(QUIL_SOURCE_DIR) / "data", "-Developer 1");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Loading game piece flavors..."), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Loading shooter definitions..."), std::string::npos) << run.output;
    // Shows that the window closed after loading had finished; otherwise the missing complaints
    // below would prove little.
    EXPECT_NE(run.output.find("Completed threaded startup loading"), std::string::npos) << run.output;
    for (const char* complaint : {"error occured", "Could not", "unknown"})
        EXPECT_EQ(run.output.find(complaint), std::string::npos) << complaint << "\n" << run.output;
}

TEST(BallSetStartup, ABrokenFileEndsStartUpWithTheReadersMessage)
{
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("zarel3-balls-data-" + std::to_string(getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::copy(std::filesystem::path(QUIL_SOURCE_DIR) / "data", data,
                          std::filesystem::copy_options::recursive);
    const std::filesystem::path file = data / "GamePieceFlavors.txt";
    std::string text;
    {
        std::ifstream stream(file);
        text.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }
    const std::string flavors = "red green blue yellow purple wild";
    ASSERT_NE(text.find(flavors), std::string::npos);
    // Only the list loses purple. The "Flavor purple" entries further on stay and now name an
    // unknown flavour.
    text.replace(text.find(flavors), flavors.size(), "red green blue yellow wild");
    std::ofstream(file, std::ios::trunc) << text;

    const ProgramRun run = RunGameOn(data);
    // Removed before the checks, since a failing ASSERT leaves the test at once.
    std::filesystem::remove_all(data);
    EXPECT_EQ(run.status, 1) << run.output;
    const size_t report = run.output.find("ASSERTION FAILURE");
    ASSERT_NE(report, std::string::npos) << run.output;
    // The line of the key whose value was refused: "Flavor purple".
    const size_t purple = text.find("Flavor purple");
    const std::string line = std::to_string(std::count(text.begin(), text.begin() + purple, '\n') + 1);
    EXPECT_NE(run.output.find("occured on line number " + line + " in file 'GamePieceFlavors.txt' on key 'Flavor': \n"
                              "Error while parsing ball set description, unknown flavor 'purple' found.",
                              report),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("Completed threaded startup loading"), std::string::npos) << run.output;
}
}
