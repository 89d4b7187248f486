// The game played whole: headless, in virtual time, on the default data,
// from the developer console into a level.
#include "tests/GameRun.h"
#include "tests/graphics/GoldenImage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
class FlowProgramTest : public testing::Test
{
protected:
    // The script's times and the frame numbers count from the title.
    ProgramRun Run(const std::string& script, const std::string& frames) const
    {
        return m_run.RunFromTitle(script, frames);
    }

    // A script and frame numbers that count from the program's start.
    ProgramRun RunScriptFile(const std::string& path, const std::string& frames) const
    {
        return m_run.Run(path, frames);
    }

    std::string Frame(int number) const { return m_run.FrameFromTitle(number); }
    std::string FrameFromStart(int number) const { return m_run.Frame(number); }
    std::string ReadLog() const { return m_run.Log(); }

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

    // The developer console opened at a time, the command typed and run,
    // the console closed.
    static std::string Console(double at, const std::string& command) { return ConsoleCommand(at, command); }

    // A bonus level loaded from the console at Easy, where its caravans roll
    // slowest, and left alone ends within a bounded time of its clock running
    // out: the caravans still on the track roll into the hole and leave it.
    // Play begins with the help page's OK.
    void ExpectBonusLevelWonLeftAlone(const std::string& level, double clockSeconds, double secondsToLeave) const
    {
        constexpr double PLAY_STARTS = 16.1;
        char close[32];
        std::snprintf(close, sizeof close, "%.1f close\n", PLAY_STARTS + clockSeconds + secondsToLeave);
        const std::string load = "Load " + level + " RororuruVezuzu easy";
        const ProgramRun run = Run(Console(3.0, load) +
                                       "14.0 pointer 0 0.482\n14.5 press A\n14.6 release A\n"
                                       "16.0 press A\n16.1 release A\n" + close,
                                   "");
        ASSERT_EQ(run.status, 0) << run.output;
        ExpectInOrder(ReadLog(), {"> " + load, "SceneViewport EVENT: StartPlaying OLD: QueryingHowToPlay NEW: Playing",
                                  "SceneViewport EVENT: GameWon OLD: Playing NEW: Won"});
    }

    GameRunFolder m_run{"flow"};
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
                               "14.0 pointer 0 0.482\n" // OK on the how-to-play screen
                               "14.5 press A\n14.6 release A\n"
                               "16.0 press A\n16.1 release A\n" // and on the mirror's help
                               "21.7 pointer -0.325 -0.241\n"
                               "23.2 press A\n23.3 release A\n"
                               "24.2 key press 64\n24.25 key release 64\n" // Space pauses
                               "24.7 key press 64\n24.75 key release 64\n"
                               "25.7 key press 13\n25.75 key release 13\n"
                               "25.9 text Unpause\n"
                               "26.1 key press 41\n26.15 key release 41\n"
                               "26.3 key press 13\n26.35 key release 13\n"
                               "26.7 key press 37\n26.75 key release 37\n" // the developer's O
                               "27.7 press A\n27.8 release A\n"
                               "28.7 close\n",
                               "1402,1432");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = ReadLog();
    ExpectInOrder(log, {"> Load Level00 Classic easy", "GameState EVENT: NewGameRequested OLD: Menus NEW: LoadingScene",
                        "GameState EVENT: SceneLoadCompleted OLD: LoadingScene NEW: Playing",
                        "SceneViewport EVENT: StartPlaying OLD: QueryingHowToPlay NEW: Playing",
                        "Playing effect \"Ball_shoot\"", "GameUI: pushing screen Paused",
                        "GameUI: popping screen Paused", "Playing effect \"Ball_shoot\""});
    EXPECT_EQ(CountOf(log, "Playing effect \"Ball_shoot\""), 2u) << log;
    EXPECT_EQ(CountOf(log, "GameUI: pushing screen Paused"), 1u) << log;
    EXPECT_TRUE(HudMatches("flow_classic_hud", Frame(1432)));
    // Virtual time deals the same balls every run: the first train rolls
    // in and the shot has just left.
    EXPECT_TRUE(GoldenImage::MatchesFile("flow_classic_shot", Frame(1402)));
}

// One press does one thing: Return on the pause dialog's Resume resumes
// without pausing again, a click on Resume resumes without firing, and in
// play a click (the remote's A code, then the pointer button's) fires one
// ball.
TEST_F(FlowProgramTest, ResumingFromThePauseDialogNeitherPausesAgainNorFires)
{
    const ProgramRun run = Run("3.0 key press 13\n3.05 key release 13\n"
                               "3.2 text Load Level00 Classic easy\n"
                               "3.4 key press 41\n3.45 key release 41\n"
                               "3.6 key press 13\n3.65 key release 13\n"
                               "14.0 pointer 0 0.482\n"
                               "14.5 press A\n14.6 release A\n"
                               "16.0 press A\n16.1 release A\n"
                               "17.0 pointer 0 0.012\n" // over Resume once it shows
                               "19.5 key press 64\n19.55 key release 64\n"
                               "21.0 key press 41\n21.05 key release 41\n"
                               "22.5 key press 64\n22.55 key release 64\n"
                               "24.0 press A\n24.1 release A\n"
                               "25.5 press A\n25.6 release A\n"
                               "27.0 close\n",
                               "60");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = ReadLog();
    ExpectInOrder(log, {"SceneViewport EVENT: StartPlaying OLD: QueryingHowToPlay NEW: Playing",
                        "GameUI: pushing screen Paused", "UIListener 'Resume' executing action 'enter'",
                        "GameUI: popping screen Paused", "GameUI: pushing screen Paused",
                        "UIListener 'Resume' executing action 'enter'", "GameUI: popping screen Paused",
                        "Playing effect \"Ball_shoot\""});
    EXPECT_EQ(CountOf(log, "GameUI: pushing screen Paused"), 2u) << log;
    EXPECT_EQ(CountOf(log, "Playing effect \"Ball_shoot\""), 1u) << log;
}

// "Restart" closes the doors and loads the level again by its name;
// "EndGame" closes them on the way back to the menus.
TEST_F(FlowProgramTest, ALevelIsRestartedAndTheGameEndedFromTheConsole)
{
    const ProgramRun run = Run("3.0 key press 13\n3.05 key release 13\n"
                               "3.2 text Load Level00 Classic easy\n"
                               "3.4 key press 41\n3.45 key release 41\n"
                               "3.6 key press 13\n3.65 key release 13\n"
                               "14.0 pointer 0 0.482\n"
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
    const std::string script = ReadWholeFile(QUIL_SOURCE_DIR "/tests/data/flow/zivadiduv-load.script");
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

// The Radiraze ror Idur level from the console: its how-to-play is
// dismissed, a few balls are fired at the treasure caravan across the
// roads, and the developer's "DestroyTrains" clears it, which wins.
TEST_F(FlowProgramTest, TheRadirazeRorIdurLevelIsLoadedPlayedAndWon)
{
    const std::string script = ReadWholeFile(QUIL_TEST_DATA_DIR "/flow/radirazeroridur-load.script");
    ASSERT_FALSE(script.empty());
    const ProgramRun run = Run(script, "1180");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = ReadLog();
    ExpectInOrder(log, {"> Load Level01 RadirazeRorIdur easy",
                        "Creating a scene (campaign: adventure, mode RadirazeRorIdur)",
                        "GameUI: pushing screen RadirazeRorIdur_Hud", "GameUI: pushing screen HowToPlayRadirazeRorIdur",
                        "SceneViewport EVENT: StartPlaying OLD: QueryingHowToPlay NEW: Playing",
                        "Playing effect \"Ball_shoot\"", "> DestroyTrains",
                        "SceneViewport EVENT: GameWon OLD: Playing NEW: Won"});
    EXPECT_EQ(CountOf(log, "Playing effect \"Ball_shoot\""), 3u) << log;
    EXPECT_EQ(log.find("GameLost"), std::string::npos) << log;
    // The caravans on the roads, the treasure caravan round the well and
    // the aim on the ball the next shot would strike.
    EXPECT_TRUE(GoldenImage::MatchesFile("flow_razi_play", Frame(1180)));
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

// Free play from the main menu, before and after a game: a new profile has
// the first map's levels open. After a level loaded from the console has
// ended, the mode arrows switch to Endless and back, the first thumbnail
// asks for the difficulty, and Easy closes the doors and starts the level.
TEST_F(FlowProgramTest, AFreePlayLevelIsChosenFromTheMenus)
{
    const std::string script = std::string("1.0 pointer 0 0.494\n1.5 press A\n1.6 release A\n" // the title
                                           "3.0 pointer 0 0\n3.5 press A\n3.6 release A\n"     // Free Play
                                           "5.5 pointer 0 0.712\n6.0 press A\n6.1 release A\n") // Back
                               + Console(7.0, "Load Level00 Classic easy") + Console(20.0, "EndGame") +
                               "28.0 pointer 0 0\n28.5 press A\n28.6 release A\n"
                               "29.0 pointer -0.401 -0.012\n"                             // the first level
                               "31.0 pointer 0.514 -0.566\n31.5 press A\n31.6 release A\n"  // the next mode
                               "33.0 pointer -0.511 -0.566\n33.5 press A\n33.6 release A\n" // and back
                               "34.0 pointer -0.401 -0.012\n35.0 press A\n35.1 release A\n"
                               "36.5 pointer 0 -0.211\n37.0 press A\n37.1 release A\n" // Easy
                               "50.0 pointer 0 0.482\n50.5 press A\n50.6 release A\n"   // the help screens
                               "52.0 press A\n52.1 release A\n"
                               "54.0 close\n";
    const ProgramRun run = Run(script, "1830,1950");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = ReadLog();
    ExpectInOrder(log, {"GameUI: pushing screen FreeplayLevelSelect", "> Load Level00 Classic easy",
                        "GameState EVENT: MenusLoadCompleted OLD: LoadingMenus NEW: Menus",
                        "GameUI: pushing screen FreeplayLevelSelect", "GameUI: pushing screen difficultyFreeplay",
                        "GameUI: pushing screen DoorTransition",
                        "GameState EVENT: NewGameRequested OLD: Menus NEW: LoadingScene",
                        "GameState EVENT: SceneLoadCompleted OLD: LoadingScene NEW: Playing",
                        "GameUI: pushing screen Classic_Hud",
                        "SceneViewport EVENT: StartPlaying OLD: QueryingHowToPlay NEW: Playing"});
    EXPECT_EQ(log.find("while the game loads; ignored"), std::string::npos) << log;
    EXPECT_TRUE(GoldenImage::MatchesFile("flow_freeplay_open", Frame(1830)));
    EXPECT_TRUE(GoldenImage::MatchesFile("flow_freeplay_endless", Frame(1950)));
}

// The puzzle campaign from the main menu: its first level is open on a new
// profile and starts at once, at Easy, without asking for a difficulty.
TEST_F(FlowProgramTest, APuzzleLevelIsChosenFromTheMenus)
{
    const ProgramRun run = Run("1.0 pointer 0 0.494\n1.5 press A\n1.6 release A\n"
                               "3.0 pointer 0 -0.187\n3.5 press A\n3.6 release A\n" // Puzzles
                               "4.5 pointer -0.401 -0.012\n"
                               "6.0 press A\n6.1 release A\n"
                               "16.0 pointer 0 0.482\n16.5 press A\n16.6 release A\n" // the help screens
                               "18.0 press A\n18.1 release A\n"
                               "20.0 close\n",
                               "330");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = ReadLog();
    ExpectInOrder(log, {"GameUI: pushing screen PuzzleLevelSelect", "GameUI: pushing screen DoorTransition",
                        "GameState EVENT: NewGameRequested OLD: Menus NEW: LoadingScene",
                        "GameState EVENT: SceneLoadCompleted OLD: LoadingScene NEW: Playing",
                        "GameUI: pushing screen Puzzle_Hud",
                        "SceneViewport EVENT: StartPlaying OLD: QueryingHowToPlay NEW: Playing"});
    EXPECT_EQ(log.find("difficultyFreeplay"), std::string::npos) << log;
    EXPECT_TRUE(GoldenImage::MatchesFile("flow_puzzle_select", Frame(330)));
}

// A Rororuru Vezuzu level loaded from the console and left alone: the
// caravans come and go until the clock runs out, and the level is won once
// the last has left the track.
TEST_F(FlowProgramTest, ARororuruVezuzuLevelLeftAloneIsWonWhenItsTimeIsUp)
{
    const std::string script = ReadWholeFile(QUIL_TEST_DATA_DIR "/flow/rororuruvezuzu-load.script");
    ASSERT_FALSE(script.empty());
    const ProgramRun run = Run(script, "2400");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = ReadLog();
    ExpectInOrder(log, {"> Load Level01 RororuruVezuzu easy",
                        "Creating a scene (campaign: adventure, mode RororuruVezuzu)",
                        "GameUI: pushing screen HowToPlayRororuruVezuzu",
                        "SceneViewport EVENT: StartPlaying OLD: QueryingHowToPlay NEW: Playing",
                        "SceneViewport EVENT: GameWon OLD: Playing NEW: Won"});
    EXPECT_EQ(log.find("GameLost"), std::string::npos) << log;
    // The caravans' pusher, made only in play, loaded with the level.
    EXPECT_EQ(log.find("texture 'gfx/pusher/hover"), std::string::npos) << log;
    // Forty seconds in: the clock counts down over the caravans.
    EXPECT_TRUE(HudMatches("flow_rororuruvezuzu_hud", Frame(2400)));
    EXPECT_TRUE(GoldenImage::MatchesFile("flow_rororuruvezuzu_play", Frame(2400)));
}

// On the riverbank the quicker caravans catch the slower and merge into
// chains, whose tail has to pass the end with the head far beyond it: the
// track holds the end's speed there (once it fell to nothing, and a chain
// stood still for ever).
TEST_F(FlowProgramTest, ABonusLevelLeftAloneEndsSoonAfterItsClockRunsOut)
{
    ExpectBonusLevelWonLeftAlone("B_6", 78.0, 30.0);
}

// On the pyramid the caravans of both temples meet at the gate below the
// door: those of one side waited at their temple while the other side's
// came, merged into a long chain there, and crept up to the door for one
// and a half to two minutes after the clock.
TEST_F(FlowProgramTest, TheLastBonusLevelLeftAloneEndsWithinHalfAMinuteOfItsClock)
{
    ExpectBonusLevelWonLeftAlone("B_11", 75.0, 30.0);
}

// "Load" without a level continues the adventure the profile saved; with
// none saved, that is the first stage's first level, behind its story.
TEST_F(FlowProgramTest, LoadWithoutALevelContinuesTheAdventure)
{
    const ProgramRun run = Run("3.0 key press 13\n3.05 key release 13\n"
                               "3.2 text Load\n"
                               "3.4 key press 41\n3.45 key release 41\n"
                               "3.6 key press 13\n3.65 key release 13\n"
                               "20.0 close\n",
                               "60");
    ASSERT_EQ(run.status, 0) << run.output;
    ExpectInOrder(ReadLog(), {"> Load", "GameUI: pushing screen DoorTransition_AdventureStage",
                              "GameUI: pushing screen Story",
                              "GameState EVENT: NewGameRequested OLD: Menus NEW: LoadingScene",
                              "GameState EVENT: SceneStoryWaitOnUser OLD: LoadingScene NEW: Wait"});
}

// The adventure's road from the main menu: a new adventure at Easy shows the
// first stage's story above the stage's doors while its first level loads
// beneath; once read, the doors open on the pyramid alone (the difficulty
// dialog, hidden when chosen, leaves unseen), the level's help screens come,
// one shot clears each of its three one-colour trains and wins the level,
// and the tally's Quit goes back to the menus.
TEST_F(FlowProgramTest, ANewAdventureIsPlayedFromTheMainMenuToItsFirstWinAndBack)
{
    const ProgramRun run =
        RunScriptFile(QUIL_TEST_DATA_DIR "/flow/classic-adventure.script", "1128,1200,2135,3040,5770");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = ReadLog();
    // The UI reports a push before the action that asked for it.
    ExpectInOrder(log, {"GameUI: pushing screen DoorTransition_AdventureStage",
                        "executing action 'enter': 'event PlaySound UIClick; PlayUIAnim Chosen difficultyAdventure; "
                        "SetScreenOutAnim difficultyAdventure OutChosen; event StartNewAdventure Easy'",
                        "GameUI: pushing screen Story",
                        "GameState EVENT: NewGameRequested OLD: Menus NEW: LoadingScene",
                        "GameState EVENT: SceneStoryWaitOnUser OLD: LoadingScene NEW: Wait",
                        "GameState EVENT: SceneLoadCompleted OLD: Wait NEW: Playing",
                        "SceneViewport EVENT: StartPlaying OLD: QueryingHowToPlay NEW: Playing",
                        "Playing effect \"Ball_shoot\"", "GameUI: pushing screen EndOfLevelAdventureClassic",
                        "SceneViewport EVENT: GameWon OLD: Playing NEW: Won",
                        "GameState EVENT: EndGameRequested OLD: Playing NEW: LoadingMenus",
                        "GameState EVENT: MenusLoadCompleted OLD: LoadingMenus NEW: Menus"});
    EXPECT_EQ(CountOf(log, "Playing effect \"Ball_shoot\""), 3u) << log;
    // The difficulty dialog over the pyramid, clear of its row of buttons.
    EXPECT_TRUE(GoldenImage::MatchesFile("flow_adventure_difficulty", FrameFromStart(1128)));
    EXPECT_TRUE(GoldenImage::MatchesFile("flow_adventure_story", FrameFromStart(1200)));
    EXPECT_TRUE(GoldenImage::MatchesFile("flow_adventure_onward", FrameFromStart(2135)));
    EXPECT_TRUE(GoldenImage::MatchesFile("flow_adventure_shot", FrameFromStart(3040)));
    EXPECT_TRUE(GoldenImage::MatchesFile("flow_adventure_tally", FrameFromStart(5770)));
}
}

namespace
{
// A line typed into the open developer console and entered.
std::string ConsoleLine(double time, const std::string& text)
{
    char line[160];
    std::snprintf(line, sizeof line, "%.2f text %s\n%.2f key press 41\n%.2f key release 41\n", time, text.c_str(),
                  time + 0.2, time + 0.25);
    return line;
}

// The bottom left of a dumped frame, where the first power-up countdown
// ring stands and no ball rolls.
std::vector<uint8_t> CountdownCorner(const std::string& path)
{
    int width = 0, height = 0;
    const std::vector<uint8_t> rgb = GoldenImage::ReadRgb(path, width, height);
    std::vector<uint8_t> corner;
    for (int y = 378; y < 442 && !rgb.empty(); ++y)
        corner.insert(corner.end(), rgb.begin() + (y * width + 96) * 3, rgb.begin() + (y * width + 184) * 3);
    return corner;
}

// Coins buy upgrades from the console and the levels outlive the run (the
// level's load saves the profile); a given slow, two levels up, counts down
// on the HUD for its ten seconds.
TEST_F(FlowProgramTest, UpgradesBoughtWithCoinsLastIntoTheNextRunAndAGivenSlowCountsDown)
{
    const ProgramRun first =
        Run("3.0 key press 13\n3.05 key release 13\n" + ConsoleLine(3.2, "UpgradePowerup slow") +
                ConsoleLine(3.6, "GiveCoins 2000") + ConsoleLine(4.0, "UpgradePowerup slow") +
                ConsoleLine(4.4, "UpgradePowerup slow") + ConsoleLine(4.8, "Load Level00 Classic easy") +
                "5.2 key press 13\n5.25 key release 13\n"
                "14.0 pointer 0 0.482\n14.5 press A\n14.6 release A\n" // the how-to-play and mirror help
                "16.0 press A\n16.1 release A\n21.7 pointer -0.325 -0.241\n"
                "23.7 key press 13\n23.75 key release 13\n" +
                ConsoleLine(23.9, "GivePowerup slow") + "24.3 key press 13\n24.35 key release 13\n35.7 close\n",
            "1382,1457,1902,2082");
    ASSERT_EQ(first.status, 0) << first.output;
    const std::string firstLog = ReadLog();
    ExpectInOrder(firstLog, {"> UpgradePowerup slow",
                             "Trying to buy powerup \"slow\" which you can't afford (your coins: 0, cost: 500).",
                             "> GiveCoins 2000", "> UpgradePowerup slow", "> UpgradePowerup slow",
                             "> Load Level00 Classic easy", "> GivePowerup slow"});
    EXPECT_EQ(CountOf(firstLog, "which you can't afford"), 1u) << firstLog;
    EXPECT_EQ(firstLog.find("Registration error, texture 'gfx/Hud/powerupRing"), std::string::npos) << firstLog;

    const std::vector<uint8_t> before = CountdownCorner(Frame(1382));
    ASSERT_FALSE(before.empty());
    EXPECT_TRUE(GoldenImage::Matches("flow_slow_countdown", CountdownCorner(Frame(1457)), 88, 64));
    EXPECT_NE(CountdownCorner(Frame(1902)), before);
    // Given at 23.9 s for ten seconds: gone by 34.7 s.
    EXPECT_EQ(CountdownCorner(Frame(2082)), before);

    const ProgramRun second = Run("3.0 key press 13\n3.05 key release 13\n" +
                                      ConsoleLine(3.2, "UpgradePowerup slow") + "5.0 close\n",
                                  "60");
    ASSERT_EQ(second.status, 0) << second.output;
    const std::string secondLog = ReadLog();
    EXPECT_NE(secondLog.find("Trying to buy powerup \"slow\" which you can't afford (your coins: 0, cost: 3000)."),
              std::string::npos)
        << secondLog;
}
}

namespace
{
// The main menu's Store button opens the store; choosing slow shows its
// levels and cost, and with the coins in hand its Upgrade button buys the
// next level.
TEST_F(FlowProgramTest, TheStoreFromTheMainMenuShowsAPowerupAndItsUpgradeButtonBuys)
{
    const ProgramRun run =
        Run("2.0 press A\n2.1 release A\n"                       // the title
            "4.0 pointer 0.217 0.844\n4.5 press A\n4.6 release A\n" // Store
            "6.0 key press 13\n6.05 key release 13\n" +
                ConsoleLine(6.2, "GiveCoins 500") +
                "6.6 key press 13\n6.65 key release 13\n"
                "7.0 pointer -0.287 -0.553\n7.5 press A\n7.6 release A\n" // slow
                "9.0 pointer 0.673 0.573\n10.0 press A\n10.1 release A\n"   // Upgrade
                "11.0 key press 13\n11.05 key release 13\n" +
                ConsoleLine(11.2, "UpgradePowerup slow") + "12.0 close\n",
            "560");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = ReadLog();
    ExpectInOrder(log, {"GameUI: pushing screen Store", "> GiveCoins 500",
                        "GameUI: UIListener 'Upgrade_slow' executing action 'enter'",
                        "GameUI: UIListener 'Upgrade' executing action 'enter'", "> UpgradePowerup slow",
                        "Trying to buy powerup \"slow\" which you can't afford (your coins: 0, cost: 1500)."});
    EXPECT_EQ(log.find("unkown texture"), std::string::npos) << log;
    EXPECT_TRUE(GoldenImage::MatchesFile("store_slow", Frame(560)));
}
}

namespace
{
// The window losing the focus in play pauses the level, as the console's
// losing the player does; in developer mode it pauses only the sounds, so
// the level plays on under the debugger.
TEST_F(FlowProgramTest, LosingTheWindowsFocusPausesPlayOutsideDeveloperMode)
{
    const ProgramRun run = Run(Console(3.0, "Load Level00 Classic easy") +
                                   "14.0 pointer 0 0.482\n"
                                   "14.5 press A\n14.6 release A\n" // OK on the how-to-play screen
                                   "16.0 press A\n16.1 release A\n" // and on the mirror's help
                                   "18.0 focus lost\n18.5 focus gained\n" +
                                   Console(19.0, "Developer 0") + "21.0 focus lost\n22.0 close\n",
                               "0");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = ReadLog();
    ExpectInOrder(log, {"SceneViewport EVENT: StartPlaying OLD: QueryingHowToPlay NEW: Playing", "> Developer 0",
                        "GameUI: pushing screen Paused"});
    EXPECT_EQ(CountOf(log, "GameUI: pushing screen Paused"), 1u) << log;
}

// A level whose files are damaged, loaded from the console, one after
// another: each is refused with a red line naming its file, the profile is
// saved, the game goes back to the main menu with a box naming the file
// and the console open, and the program goes on to its end. Chosen from
// free play's menus, such a level leads back to its level-select page.
TEST_F(FlowProgramTest, DamagedLevelsLoadedFromTheConsoleAreRefusedAndTheGameGoesOn)
{
    // A disc whose game data has a few damaged levels and maps beside its
    // own (the disc's folder takes no links that lead out of it).
    const std::filesystem::path disc = m_run.Path() / "disc";
    const std::filesystem::path data = disc / "data";
    const std::filesystem::path source = std::filesystem::path(QUIL_SOURCE_DIR) / "data";
    std::filesystem::create_directories(disc);
    std::filesystem::copy(source, data, std::filesystem::copy_options::recursive);
    std::filesystem::copy(std::filesystem::path(QUIL_SOURCE_DIR) / "banner", disc / "banner");
    const std::string onDisc = "QUIL_DISC_DIR='" + disc.string() + "' ";
    const auto write = [&data](const std::string& name, const std::string& text) {
        std::filesystem::remove(data / name);
        std::filesystem::create_directories((data / name).parent_path());
        std::ofstream(data / name) << text;
    };
    const std::string level = ReadWholeFile(source / "levels/radirazeroridur/Level01.lvl");
    const auto onMap = [&level](const std::string& map) {
        std::string text = level;
        text.replace(text.find("maps/Caravanserai"), 17, map);
        return text;
    };
    const auto copyMap = [&](const std::string& map) {
        std::filesystem::copy(source / "maps/Caravanserai", data / "maps" / map);
        write("levels/radirazeroridur/" + map + ".lvl", onMap("maps/" + map));
    };
    std::string noMap = level;
    noMap.erase(noMap.find("MapPath"), noMap.find('\n', noMap.find("MapPath")) - noMap.find("MapPath"));
    write("levels/radirazeroridur/NoMap.lvl", noMap);
    write("levels/radirazeroridur/NoFolder.lvl", onMap("maps/Missing"));
    copyMap("BadData");
    write("maps/BadData/pathGamePlayData.txt", "MaxScale 10000000\n");
    copyMap("BadPlaces");
    write("maps/BadPlaces/Placeables.txt", "Placeable\n{\n    pos (40,\n}\n");
    write("levels/radirazeroridur/BadInclude.lvl", level + "#include \"missing.txt\"\n");

    const std::vector<std::pair<std::string, std::string>> loads = {
        {"NoMap", "levels/RadirazeRorIdur/NoMap.lvl"},
        {"NoFolder", "maps/Missing/path.zr3trk"},
        {"BadData", "maps/BadData/pathGamePlayData.txt"},
        {"BadPlaces", "maps/BadPlaces/Placeables.txt"},
        {"BadInclude", "Failed to include file missing.txt while parsing."},
    };
    std::string script;
    double at = 3.0;
    for (const auto& [name, file] : loads) {
        // Typed into the console, which stays open: the refusal's red line
        // shows there at once. Its key closes it; the box's OK, centred
        // alone under the message, closes the box.
        char lines[400];
        std::snprintf(lines, sizeof lines,
                      "%.2f key press 13\n%.2f key release 13\n%.2f text Load %s RadirazeRorIdur easy\n"
                      "%.2f key press 41\n%.2f key release 41\n%.2f key press 13\n%.2f key release 13\n"
                      "%.2f pointer -1.25 -0.9\n%.2f pointer 0 0.326\n%.2f press A\n%.2f release A\n",
                      at, at + 0.05, at + 0.2, name.c_str(), at + 0.4, at + 0.45, at + 3.0, at + 3.05, at + 3.1,
                      at + 4.0, at + 4.5, at + 4.6);
        script += lines;
        at += 6.0;
    }
    // The first start made the profile; only the level loads write it again.
    const ProgramRun first = m_run.RunFromTitle("1.0 close\n", "0", "-Developer 1", onDisc);
    ASSERT_EQ(first.status, 0) << first.output;
    const std::filesystem::path profile = m_run.Save() / "Profiles" / "Player1.prf";
    // Dated back a day, so that any later write shows in its time (a
    // file's number is no sign: a safe write's new file may reuse it).
    const auto datedBack = std::filesystem::last_write_time(profile) - std::chrono::hours(24);
    std::filesystem::last_write_time(profile, datedBack);

    const ProgramRun run = m_run.RunFromTitle(script + std::to_string(at) + " close\n", "396",
                                              "-Developer 1", onDisc);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = ReadLog();
    std::vector<std::string> order;
    for (const auto& [name, file] : loads) {
        order.push_back("> Load " + name + " RadirazeRorIdur easy");
        order.push_back("ERROR: The level " + name + " could not be built: ");
        order.push_back(file);
        order.push_back("GameState EVENT: EndGameRequested OLD: LoadingScene NEW: LoadingMenus");
        order.push_back("GameState EVENT: MenusLoadCompleted OLD: LoadingMenus NEW: Menus");
        order.push_back("GameUI: pushing screen MessageBox");
        order.push_back("GameUI: popping screen MessageBox");
    }
    ExpectInOrder(log, order);
    EXPECT_EQ(CountOf(log, "could not be built"), loads.size()) << log;
    // The first box, its one button centred, over the main menu.
    EXPECT_TRUE(GoldenImage::MatchesFile("ui_message_box", Frame(396)));
    // Written again.
    EXPECT_GT(std::filesystem::last_write_time(profile), datedBack);

    // Chosen on free play's Endless page, a level whose track is refused
    // leads back to that page, under the box.
    write("maps/geb/path.zr3trk", "Verts\n{\n    Vert 0 zero 0\n}\n");
    const ProgramRun menus = m_run.RunFromTitle("1.0 pointer 0 0.494\n1.5 press A\n1.6 release A\n" // the title
                                                "3.0 pointer 0 0\n3.5 press A\n3.6 release A\n"     // Free Play
                                                "5.0 pointer 0.514 -0.566\n5.5 press A\n5.6 release A\n" // Endless
                                                "6.5 pointer -0.401 -0.012\n7.5 press A\n7.6 release A\n"
                                                "9.0 pointer 0 -0.211\n9.5 press A\n9.6 release A\n" // Easy
                                                "20.0 close\n",
                                                "0", "-Developer 1", onDisc);
    ASSERT_EQ(menus.status, 0) << menus.output;
    const std::string menuLog = ReadLog();
    ExpectInOrder(menuLog, {"event SelectFreeplayCampaign classic", "event StartNewFreeplayLevel Easy",
                            "ERROR: The level Level01 could not be built: ", "maps/geb/path.zr3trk",
                            "GameState EVENT: MenusLoadCompleted OLD: LoadingMenus NEW: Menus",
                            "GameUI: going to screen 'FreeplayLevelSelect'", "GameUI: pushing screen MessageBox"});
}
}

namespace
{
// The screens around a level, each once: a puzzle's and a treasure ring's
// loss over their levels (which the developer console
// ends at once), a how-to-play page, free play's difficulty, the Endless
// tally, a new rank, the puzzle campaign's last word, and the tallies no
// play-through reaches: the adventure's Onslaught and Radiraze ror Idur,
// free play's Onslaught, and the two that offer the bonus level with it
// offered (the event the tally fires). Each golden frame shows every word
// whole and nothing overlapping.
TEST_F(FlowProgramTest, TheScreensAroundALevelShowWhole)
{
    std::string script;
    // The help pages' OK, then the next page's.
    const auto help = [](double at) {
        char lines[160];
        std::snprintf(lines, sizeof lines,
                      "%.2f pointer 0 0.482\n%.2f press A\n%.2f release A\n%.2f press A\n%.2f release A\n"
                      "%.2f pointer 0.9 -0.9\n",
                      at, at + 0.5, at + 0.6, at + 2.0, at + 2.1, at + 2.5);
        return std::string(lines);
    };
    script += Console(3.0, "Load A_1_3 Puzzle easy") + help(14.0) + Console(18.0, "PushDialog GameOver");
    script += Console(22.0, "Load A_2_3 RadirazeRorIdur easy") + help(33.0) + Console(37.0, "PushDialog GameOver");
    const char* const screens[] = {"GotoScreen HowToPlayRadirazeRorIdur",
                                   "GotoScreen MainMenu; PushDialog difficultyFreeplay",
                                   "GotoScreen EndOfLevelFreePlaySurvival",
                                   "GotoScreen NewRank",
                                   "GotoScreen WonPuzzle",
                                   "GotoScreen EndOfLevelAdventureOnslaught",
                                   "GotoScreen EndOfLevelAdventureRadirazeRorIdur",
                                   "GotoScreen EndOfLevelFreePlayOnslaught",
                                   "event UIShowBonusLevelButton; GotoScreen EndOfLevelAdventureSurvival",
                                   "GotoScreen EndOfLevelAdventureFinal"};
    double at = 41.0;
    for (const char* screen : screens) {
        script += Console(at, screen);
        at += 3.0;
    }
    const ProgramRun run =
        Run(script + std::to_string(at) + " close\n", "1230,2430,2610,2790,2970,3150,3330,3510,3690,3870,4050,4230");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = ReadLog();
    ExpectInOrder(log, {"> Load A_1_3 Puzzle easy", "GameUI: pushing screen Puzzle_Hud", "> PushDialog GameOver",
                        "> Load A_2_3 RadirazeRorIdur easy", "GameUI: pushing screen RadirazeRorIdur_Hud",
                        "> PushDialog GameOver"});
    EXPECT_TRUE(GoldenImage::MatchesFile("flow_puzzle_lost", Frame(1230)));
    EXPECT_TRUE(GoldenImage::MatchesFile("flow_ring_lost", Frame(2430)));
    EXPECT_TRUE(GoldenImage::MatchesFile("ui_how_to_play", Frame(2610)));
    EXPECT_TRUE(GoldenImage::MatchesFile("ui_difficulty", Frame(2790)));
    EXPECT_TRUE(GoldenImage::MatchesFile("ui_tally_run_over", Frame(2970)));
    EXPECT_TRUE(GoldenImage::MatchesFile("ui_new_rank", Frame(3150)));
    EXPECT_TRUE(GoldenImage::MatchesFile("ui_won_puzzle", Frame(3330)));
    EXPECT_TRUE(GoldenImage::MatchesFile("ui_tally_adventure_onslaught", Frame(3510)));
    EXPECT_TRUE(GoldenImage::MatchesFile("ui_tally_adventure_radiraze", Frame(3690)));
    EXPECT_TRUE(GoldenImage::MatchesFile("ui_tally_freeplay_onslaught", Frame(3870)));
    EXPECT_TRUE(GoldenImage::MatchesFile("ui_tally_survival_bonus", Frame(4050)));
    EXPECT_TRUE(GoldenImage::MatchesFile("ui_tally_final_bonus", Frame(4230)));
}
}
