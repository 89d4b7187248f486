// The game played whole: headless, in virtual time, on the default data,
// from the developer console into a level.
#include "tests/ProgramRun.h"
#include "tests/graphics/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

class FlowProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("quil-flow-" + std::to_string(getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "frames");
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // The script's times and the frame numbers count from the title.
    ProgramRun Run(const std::string& script, const std::string& frames)
    {
        std::ofstream(m_folder / "script.txt") << Boot::Skip(script);
        return RunShellCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUIL_VIRTUAL_TIME=1 QUIL_SAVE_DIR='" +
                               (m_folder / "save").string() + "' QUIL_INPUT_SCRIPT='" +
                               (m_folder / "script.txt").string() + "' QUIL_DUMP_FRAMES='" +
                               (m_folder / "frames").string() + ":" + Boot::Frames(frames) + "' timeout 200 '" +
                               QUIL_ZAREL3_PATH "' -Developer 1");
    }

    std::string Frame(int number) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06d.png", number + Boot::FRAMES);
        return (m_folder / "frames" / name).string();
    }

    std::string ReadLog() const
    {
        std::ifstream file(m_folder / "save" / "Logs" / "application.log");
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // Each line found after the one before it.
    static void ExpectInOrder(const std::string& log, const std::vector<std::string>& lines)
    {
        size_t at = 0;
        for (const std::string& line : lines) {
            const size_t found = log.find(line, at);
            EXPECT_NE(found, std::string::npos) << line << "\n" << log;
            if (found != std::string::npos)
                at = found;
        }
    }

    // The top of a dumped frame: the HUD over the level's map, which no
    // ball reaches.
    static ::testing::AssertionResult HudMatches(const std::string& name, const std::string& path)
    {
        int width = 0, height = 0;
        std::vector<uint8_t> rgb = GoldenImage::ReadRgb(path, width, height);
        if (rgb.empty())
            return ::testing::AssertionFailure() << "cannot read " << path;
        constexpr int HUD_ROWS = 72;
        rgb.resize(static_cast<size_t>(width) * HUD_ROWS * 3);
        return GoldenImage::Matches(name, rgb, width, HUD_ROWS);
    }

    fs::path m_folder;
};

// "Load" typed into the console loads the first Classic level through the
// game's states; the level's help screens are dismissed and play begins.
TEST_F(FlowProgramTest, ALevelLoadedFromTheConsoleIsPlayed)
{
    const ProgramRun run = Run("3.0 key press 13\n3.05 key release 13\n" // the developer console
                               "3.2 text Load Level00 Classic easy\n"
                               "3.4 key press 41\n3.45 key release 41\n"
                               "3.6 key press 13\n3.65 key release 13\n"
                               "14.0 pointer 0 0.40\n" // OK on the how-to-play screen
                               "14.5 press A\n14.6 release A\n"
                               "16.0 press A\n16.1 release A\n" // and on the mirror's help
                               "20.0 close\n",
                               "1150");
    ASSERT_EQ(run.status, 0) << run.output;
    ExpectInOrder(ReadLog(), {"> Load Level00 Classic easy",
                              "GameState EVENT: NewGameRequested OLD: Menus NEW: LoadingScene",
                              "GameState EVENT: SceneLoadCompleted OLD: LoadingScene NEW: Playing",
                              "SceneViewport EVENT: StartPlaying OLD: QueryingHowToPlay NEW: Playing"});
    EXPECT_TRUE(HudMatches("flow_classic_hud", Frame(1150)));
}

// A path in place of a level's name is refused before any loading.
TEST_F(FlowProgramTest, LoadTakesOnlyABareLevelName)
{
    const ProgramRun run = Run("3.0 key press 13\n3.05 key release 13\n"
                               "3.2 text Load ../classic/Level00 Classic\n"
                               "3.4 key press 41\n3.45 key release 41\n"
                               "5.0 close\n",
                               "60");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = ReadLog();
    EXPECT_NE(log.find("Load takes a level's bare name"), std::string::npos) << log;
    EXPECT_EQ(log.find("NewGameRequested"), std::string::npos) << log;
}
}
