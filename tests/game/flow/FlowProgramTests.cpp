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

    static size_t Count(const std::string& log, const std::string& text)
    {
        size_t count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }

    fs::path m_folder;
};

// "Load" typed into the console loads the first Classic level through the
// game's states; the level's help screens are dismissed and play begins.
// Each press of the remote's A (its own code, then the mouse button's)
// fires one ball; any other key pauses, once, and "Unpause" goes on; the
// developer's keys never pause.
TEST_F(FlowProgramTest, ALevelLoadedFromTheConsoleIsPlayedAndPaused)
{
    const ProgramRun run = Run("3.0 key press 13\n3.05 key release 13\n" // the developer console
                               "3.2 text Load Level00 Classic easy\n"
                               "3.4 key press 41\n3.45 key release 41\n"
                               "3.6 key press 13\n3.65 key release 13\n"
                               "14.0 pointer 0 0.40\n" // OK on the how-to-play screen
                               "14.5 press A\n14.6 release A\n"
                               "16.0 press A\n16.1 release A\n" // and on the mirror's help
                               "17.0 pointer -0.3 -0.2\n"
                               "18.5 press A\n18.6 release A\n"
                               "19.5 key press 64\n19.55 key release 64\n" // Space pauses
                               "20.0 key press 64\n20.05 key release 64\n"
                               "21.0 key press 13\n21.05 key release 13\n"
                               "21.2 text Unpause\n"
                               "21.4 key press 41\n21.45 key release 41\n"
                               "21.6 key press 13\n21.65 key release 13\n"
                               "22.0 key press 37\n22.05 key release 37\n" // the developer's O
                               "23.0 press A\n23.1 release A\n"
                               "24.0 close\n",
                               "1120,1150");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = ReadLog();
    ExpectInOrder(log, {"> Load Level00 Classic easy", "GameState EVENT: NewGameRequested OLD: Menus NEW: LoadingScene",
                        "GameState EVENT: SceneLoadCompleted OLD: LoadingScene NEW: Playing",
                        "SceneViewport EVENT: StartPlaying OLD: QueryingHowToPlay NEW: Playing",
                        "Playing effect \"Ball_shoot\"", "GameUI: pushing screen Paused",
                        "GameUI: popping screen Paused", "Playing effect \"Ball_shoot\""});
    EXPECT_EQ(Count(log, "Playing effect \"Ball_shoot\""), 2u) << log;
    EXPECT_EQ(Count(log, "GameUI: pushing screen Paused"), 1u) << log;
    EXPECT_TRUE(HudMatches("flow_classic_hud", Frame(1150)));
    // Virtual time deals the same balls every run: the first train rolls
    // in and the shot has just left.
    EXPECT_TRUE(GoldenImage::MatchesFile("flow_classic_shot", Frame(1120)));
}

// "Restart" closes the doors and loads the level again by its name;
// "EndGame" closes them on the way back to the menus.
TEST_F(FlowProgramTest, ALevelIsRestartedAndTheGameEndedFromTheConsole)
{
    const ProgramRun run = Run("3.0 key press 13\n3.05 key release 13\n"
                               "3.2 text Load Level00 Classic easy\n"
                               "3.4 key press 41\n3.45 key release 41\n"
                               "3.6 key press 13\n3.65 key release 13\n"
                               "14.0 pointer 0 0.40\n"
                               "14.5 press A\n14.6 release A\n"
                               "16.0 press A\n16.1 release A\n"
                               "18.0 key press 13\n18.05 key release 13\n"
                               "18.2 text Restart\n"
                               "18.4 key press 41\n18.45 key release 41\n"
                               "18.6 key press 13\n18.65 key release 13\n"
                               "30.0 key press 13\n30.05 key release 13\n"
                               "30.2 text EndGame\n"
                               "30.4 key press 41\n30.45 key release 41\n"
                               "30.6 key press 13\n30.65 key release 13\n"
                               "36.0 close\n",
                               "60");
    ASSERT_EQ(run.status, 0) << run.output;
    ExpectInOrder(ReadLog(), {"SceneViewport EVENT: StartPlaying OLD: QueryingHowToPlay NEW: Playing",
                              "GameUI: pushing screen DoorTransition",
                              "GameState EVENT: NextLevelRequested OLD: Playing NEW: LoadingScene",
                              "GameState EVENT: SceneLoadCompleted OLD: LoadingScene NEW: Playing",
                              "SceneViewport EVENT: StartPlaying OLD: QueryingHowToPlay NEW: Playing",
                              "GameUI: pushing screen DoorTransitionToMainMenu",
                              "GameState EVENT: EndGameRequested OLD: Playing NEW: LoadingMenus",
                              "GameState EVENT: MenusLoadCompleted OLD: LoadingMenus NEW: Menus"});
}

// The Zivadiduv level, loaded from the console and played by the script
// file: the mushrooms grow before the first caravan comes, a shot breaks
// one, and the level, left alone, is lost once a caravan gets through.
TEST_F(FlowProgramTest, TheZivadiduvLevelIsPlayedToItsEnd)
{
    std::ifstream file(QUIL_SOURCE_DIR "/tests/data/flow/zivadiduv-load.script");
    const std::string script((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(script.empty());
    const ProgramRun run = Run(script, "1230");
    ASSERT_EQ(run.status, 0) << run.output;
    ExpectInOrder(ReadLog(), {"> Load Level01 Zivadiduv easy", "Creating a scene (campaign: adventure, mode Zivadiduv)",
                              "GameUI: pushing screen HowToPlayZivadiduv",
                              "SceneViewport EVENT: StartPlaying OLD: QueryingHowToPlay NEW: Playing",
                              "Playing effect \"Mushroom_Spawn\"", "Playing effect \"Mushroom_Break\"",
                              "SceneViewport EVENT: GameLost OLD: Playing NEW: Lost"});
    // The first caravan on the first lane, the mushrooms standing in its
    // way, before the first shot.
    EXPECT_TRUE(GoldenImage::MatchesFile("flow_zivadiduv_caravan", Frame(1230)));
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
