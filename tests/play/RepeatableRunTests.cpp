// The same script played twice in virtual time gives the same run: every
// dumped frame and the application log byte for byte, for a level of each
// mode loaded from the developer console.
#include "tests/GameRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

struct RepeatableLevel
{
    const char* level;
    const char* mode;
};

// Names the level in the test's listing.
void PrintTo(const RepeatableLevel& level, std::ostream* stream)
{
    *stream << level.level << " " << level.mode;
}

// From the title: the console loads the level, the help screens are
// dismissed, then ten shots sweep across the picture.
std::string RepeatableScript(const RepeatableLevel& level)
{
    std::string script = "3.0 press 2\n3.05 release 2\n"
                         "15.0 key press 13\n15.05 key release 13\n"
                         "15.2 text Load " +
                         std::string(level.level) + " " + level.mode +
                         " easy\n"
                         "15.4 key press 41\n15.45 key release 41\n"
                         "15.6 key press 13\n15.65 key release 13\n"
                         "18.0 pointer 0 0.482\n18.5 press A\n18.6 release A\n"
                         "19.5 press A\n19.6 release A\n";
    for (int shot = 0; shot < 10; ++shot) {
        char lines[128];
        const double time = 21.0 + shot * 0.6;
        std::snprintf(lines, sizeof lines, "%.2f pointer %.2f -0.24\n%.2f press A\n%.2f release A\n", time,
                      -0.65 + 0.13 * shot, time + 0.2, time + 0.3);
        script += lines;
    }
    return script + "30.0 close\n";
}

// Frames from the title to the end: the load, the help, the shots.
constexpr const char* REPEATABLE_FRAMES = "730,900,1000,1100,1200,1300,1400,1500,1600,1700,1790";
constexpr int REPEATABLE_FRAME_COUNT = 11;

class RepeatableRunTest : public testing::TestWithParam<RepeatableLevel>
{
protected:
    // Each run in its own folder, with its own save folder. The folders'
    // names differ in length, so the paths the game keeps move its heap's
    // layout: nothing drawn or logged may depend on where a block lies.
    ProgramRun Run(const GameRunFolder& run) const
    {
        std::ofstream(run.Path() / "script.txt") << RepeatableScript(GetParam());
        return run.Run((run.Path() / "script.txt").string(), REPEATABLE_FRAMES);
    }

    GameRunFolder m_first{"repeat"};
    GameRunFolder m_second{"repeat-second-run-in-a-longer-folder"};
};

// The standard output also reports where the graphics FIFO was placed, an
// address that moves from run to run with the system's address layout, and
// how many bytes the heaps hold once the game has loaded, which counts the
// run's folder names: both are left out.
std::string WithoutRunDetails(const std::string& output)
{
    static const std::regex address("0x[0-9a-fA-F]+");
    static const std::regex heapBytes("(Total allocated in [a-z]+ +heap:).*");
    return std::regex_replace(std::regex_replace(output, address, "0x?"), heapBytes, "$1 ?");
}

// Empty when the texts are equal, else the first line where they part.
std::string FirstDifference(const std::string& first, const std::string& second)
{
    if (first == second)
        return "";
    std::istringstream one(first), two(second);
    std::string lineOne, lineTwo;
    for (int line = 1;; ++line) {
        const bool hasOne = static_cast<bool>(std::getline(one, lineOne));
        const bool hasTwo = static_cast<bool>(std::getline(two, lineTwo));
        if (!hasOne && !hasTwo)
            return "they differ in their ends";
        if (!hasOne || !hasTwo || lineOne != lineTwo)
            return "line " + std::to_string(line) + ":\n" + (hasOne ? lineOne : "(none)") + "\n" +
                   (hasTwo ? lineTwo : "(none)");
    }
}

TEST_P(RepeatableRunTest, TwoRunsOfOneScriptGiveTheSameFramesAndLogs)
{
    const ProgramRun first = Run(m_first);
    ASSERT_EQ(first.status, 0) << first.output;
    const ProgramRun second = Run(m_second);
    ASSERT_EQ(second.status, 0) << second.output;

    const std::string log = m_first.Log();
    // The level was played: it loaded, play began and shots were fired.
    EXPECT_NE(log.find("GameState EVENT: SceneLoadCompleted OLD: LoadingScene NEW: Playing"), std::string::npos)
        << log;
    EXPECT_NE(log.find("SceneViewport EVENT: StartPlaying"), std::string::npos) << log;
    EXPECT_NE(log.find("Playing effect \"Ball_shoot\""), std::string::npos) << log;
    EXPECT_EQ(FirstDifference(log, m_second.Log()), "") << "the application logs differ";
    EXPECT_EQ(FirstDifference(WithoutRunDetails(first.output), WithoutRunDetails(second.output)), "")
        << "the standard outputs differ";

    int frames = 0;
    for (const auto& entry : fs::directory_iterator(m_first.Path() / "frames")) {
        const fs::path other = m_second.Path() / "frames" / entry.path().filename();
        EXPECT_TRUE(ReadWholeFile(entry.path()) == ReadWholeFile(other)) << entry.path().filename();
        ++frames;
    }
    EXPECT_EQ(frames, REPEATABLE_FRAME_COUNT);
}

INSTANTIATE_TEST_SUITE_P(EveryMode, RepeatableRunTest,
                         testing::Values(RepeatableLevel{"Level00", "Classic"}, RepeatableLevel{"Level01", "Puzzle"},
                                         RepeatableLevel{"Level01", "Survival"},
                                         RepeatableLevel{"Level01", "Zivadiduv"},
                                         RepeatableLevel{"Level01", "RadirazeRorIdur"},
                                         RepeatableLevel{"Level01", "RororuruVezuzu"}),
                         [](const testing::TestParamInfo<RepeatableLevel>& info) { return info.param.mode; });
}
