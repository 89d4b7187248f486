// The game played as a player meets it: headless, in virtual time, from the
// first frame, each run on a save folder of its own, driven by the input
// scripts in tests/data/play/.
#include "tests/GameRun.h"
#include "tests/core/ModKindTable.h"
#include "tests/graphics/GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// How many pixels of a box (picture pixels, ends excluded) differ between
// two dumped frames.
int ChangedPixels(const std::string& before, const std::string& after, int left, int top, int right, int bottom)
{
    int width = 0, height = 0, afterWidth = 0, afterHeight = 0;
    const std::vector<uint8_t> a = GoldenImage::ReadRgb(before, width, height);
    const std::vector<uint8_t> b = GoldenImage::ReadRgb(after, afterWidth, afterHeight);
    if (a.empty() || a.size() != b.size())
        return -1;
    int changed = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const size_t at = (static_cast<size_t>(y) * width + x) * 3;
            changed += !std::equal(a.begin() + at, a.begin() + at + 3, b.begin() + at);
        }
    return changed;
}

class PlayThroughTest : public testing::Test
{
protected:
    // A script of tests/data/play/, its times and the frame numbers counted
    // from the program's start.
    // environment: further settings put before the program's name.
    // Every play-through's sound is captured, and checked never to clip:
    // the mix goes through a limiter, so no two samples running are at
    // full scale. Every kind of file it reads is one the table of a mod's
    // kinds holds, so that the kinds test measures it.
    ProgramRun Play(const std::string& script, const std::string& frames, const std::string& environment = "") const
    {
        const fs::path capture = m_folder / "capture.wav";
        const fs::path kinds = m_folder / "read-kinds.txt";
        fs::remove(capture);
        ProgramRun run = PlayFile(QUIL_TEST_DATA_DIR "/play/" + script, frames,
                                  environment + " QUIL_AUDIO_CAPTURE='" + capture.string() + "' QUIL_READ_KINDS='" +
                                      kinds.string() + "'");
        EXPECT_EQ(ClippedRuns(capture), 0) << script;
        EXPECT_TRUE(fs::exists(kinds)) << script;
        for (const std::string& kind : ModKindTable::KindsNoRowHolds(kinds))
            ADD_FAILURE() << script << " read a kind of file no row of tests/core/ModKindTable.h holds: " << kind;
        return run;
    }

    // Pairs of samples running in one channel of a 16-bit stereo WAV file
    // that are both at full scale; -1 for a file that is not one. Read in
    // small pieces: a capture of minutes would not fit the test's heap.
    static long ClippedRuns(const fs::path& wav)
    {
        std::ifstream stream(wav, std::ios::binary);
        char header[44];
        if (!stream.read(header, sizeof header) || std::string(header, 4) != "RIFF")
            return -1;
        const auto isFull = [](int value) { return value >= 32767 || value <= -32767; };
        bool wasFull[2] = {false, false};
        long runs = 0;
        std::vector<char> piece(1 << 16);
        size_t channel = 0;
        while (stream.read(piece.data(), static_cast<std::streamsize>(piece.size())) || stream.gcount() > 0) {
            const size_t count = static_cast<size_t>(stream.gcount()) & ~size_t(1);
            for (size_t at = 0; at < count; at += 2, channel ^= 1) {
                const int value = static_cast<int16_t>(static_cast<uint8_t>(piece[at]) |
                                                       static_cast<uint8_t>(piece[at + 1]) << 8);
                const bool full = isFull(value);
                runs += full && wasFull[channel];
                wasFull[channel] = full;
            }
        }
        return runs;
    }

    ProgramRun PlayFile(const std::string& path, const std::string& frames, const std::string& environment = "") const
    {
        return m_run.Run(path, frames, "-Developer 1", environment + " ", PLAY_TIMEOUT_SECONDS);
    }

    // The first start, left on the title: it makes the four first profiles.
    void FirstStart() const
    {
        std::ofstream(m_folder / "boot.script") << Boot::Skip("8.0 close\n");
        const ProgramRun run = PlayFile((m_folder / "boot.script").string(), "60");
        ASSERT_EQ(run.status, 0) << run.output;
    }

    // The environment that makes a run count its red lines (RedLines).
    std::string RedLineCount() const { return "QUIL_HEAP_STATS='" + (m_folder / "heap.txt").string() + "'"; }
    // The red lines the last run so made logged: its last sample's field
    // after the resident size (HostHeapStatistics).
    long RedLines() const
    {
        std::ifstream file(m_folder / "heap.txt");
        std::string line, last;
        while (std::getline(file, line))
            if (!line.empty() && line[0] != '#')
                last = line;
        std::istringstream stream(last);
        std::vector<long> fields;
        for (long value; stream >> value;)
            fields.push_back(value);
        constexpr size_t RED_LINES_FIELD = 10;
        return fields.size() > RED_LINES_FIELD ? fields[RED_LINES_FIELD] : -1;
    }

    std::string Frame(int number) const { return m_run.Frame(number); }
    std::string Log() const { return m_run.Log(); }
    std::string Saved(const std::string& name) const { return ReadWholeFile(m_run.Save() / "Profiles" / name); }

    // The statistics a profile saved: the adventure's difficulty, the global
    // statistics, the adventure's (the first two: the stage and the level
    // reached) and each played map's (won, lost, longest loss).
    struct SavedStats
    {
        std::string difficulty;
        std::vector<uint32_t> global;
        std::vector<uint32_t> adventure;
        std::map<std::string, std::vector<uint32_t>> maps;
    };

    static SavedStats ReadSavedStats(const std::string& profile)
    {
        SavedStats stats;
        const std::string chunk = "Stats system";
        size_t at = profile.find(chunk);
        if (at == std::string::npos)
            return stats;
        at += chunk.size() + 8;  // the chunk's version and size
        const auto number = [&profile, &at]() -> uint32_t {
            if (at + 4 > profile.size())
                return 0;
            uint32_t value = 0;
            for (int i = 0; i < 4; ++i)
                value = (value << 8) | static_cast<unsigned char>(profile[at++]);
            return value;
        };
        const auto text = [&profile, &at, &number]() {
            const uint32_t length = number();
            const std::string read = profile.substr(std::min(at, profile.size()), length);
            at += length;
            return read;
        };
        const auto list = [&number]() {
            std::vector<uint32_t> values(std::min<uint32_t>(number(), 64));
            for (uint32_t& value : values)
                value = number();
            return values;
        };
        stats.difficulty = text();
        stats.global = list();
        list();  // the achievements
        stats.adventure = list();
        for (uint32_t stage = std::min<uint32_t>(number(), 64); stage > 0; --stage)
            for (uint32_t jar = std::min<uint32_t>(number(), 64); jar > 0; --jar)
                text();
        list();  // the puzzle campaign's
        for (uint32_t map = std::min<uint32_t>(number(), 64); map > 0; --map) {
            const std::string name = text();
            stats.maps[name] = list();
        }
        return stats;
    }

    static constexpr int PLAY_TIMEOUT_SECONDS = 300;
    GameRunFolder m_run{"play"};
    const fs::path m_folder = m_run.Path();
};

// A new profile made on the Profiles screen, the store, the options and the
// puzzle campaign's first level played as it, then the game quit from its
// menu; started again, the game is on that profile with its upgrade, its
// coins, its music level and the next puzzle open.
TEST_F(PlayThroughTest, ANewProfilePlaysQuitsAndFindsEverythingAgain)
{
    FirstStart();
    if (HasFatalFailure())
        return;
    // Four profiles at the first start leave no number free (and deletion
    // off); a save listing three, as after one was deleted, lets New Profile
    // make the fourth.
    std::ofstream(m_folder / "save" / "Profiles" / "Profiles.dat") << "Player1\nPlayer1\nPlayer2\nPlayer3\n";
    fs::remove(m_folder / "save" / "Profiles" / "Player4.prf");

    const ProgramRun career = Play("career.script", "1340,5500", RedLineCount());
    ASSERT_EQ(career.status, 0) << career.output;
    const std::string log = Log();
    // Not a red line, leaving the solved puzzle for the menus included.
    EXPECT_EQ(RedLines(), 0) << log;
    // The new profile is named by its number: no name is asked for.
    ExpectInOrder(log, {"GameUI: pushing screen Profiles", "event CreateNewProfileConfirm", "event CommitSelectedProfile",
                        "GameUI: pushing screen Store", "> GiveCoins 500",
                        "UIListener 'Upgrade' executing action 'enter'", "GameUI: pushing screen Options",
                        "Selected options: music volume 0.50, sound volume 1.00, high detail 1",
                        "GameUI: pushing screen PuzzleLevelSelect",
                        "GameState EVENT: NewGameRequested OLD: Menus NEW: LoadingScene",
                        "GameState EVENT: SceneLoadCompleted OLD: LoadingScene NEW: Playing",
                        "GameUI: pushing screen Puzzle_Hud",
                        "SceneViewport EVENT: StartPlaying OLD: QueryingHowToPlay NEW: Playing",
                        "GameUI: pushing screen EndOfLevelPuzzleCampaign",
                        "SceneViewport EVENT: GameWon OLD: Playing NEW: Won",
                        "GameState EVENT: EndGameRequested OLD: Playing NEW: LoadingMenus",
                        "GameState EVENT: MenusLoadCompleted OLD: LoadingMenus NEW: Menus",
                        "Executing QUIT command..."});
    EXPECT_EQ(CountOf(log, "Playing effect \"Ball_shoot\""), 4u) << log;
    EXPECT_EQ(log.find("GameLost"), std::string::npos) << log;
    EXPECT_EQ(log.find("pushing screen InputBox"), std::string::npos) << log;
    // The coins the cleared trains drop were loaded with the level.
    EXPECT_EQ(log.find("Registration error, texture 'gfx/treasures/AnkhCoin"), std::string::npos) << log;
    EXPECT_EQ(Saved("Profiles.dat"), "Player4\nPlayer1\nPlayer2\nPlayer3\nPlayer4\n");
    EXPECT_NE(Saved("Player4.prf"), Saved("Player1.prf"));
    // The new profile highlighted in the list; the solved puzzle's tally.
    EXPECT_TRUE(GoldenImage::MatchesFile("play_profile_made", Frame(1340)));
    EXPECT_TRUE(GoldenImage::MatchesFile("play_puzzle_won", Frame(5500)));

    const std::string list = Saved("Profiles.dat");
    const ProgramRun again = Play("restart.script", "1020,1350,1720");
    ASSERT_EQ(again.status, 0) << again.output;
    const std::string restarted = Log();
    EXPECT_EQ(restarted.find("damaged"), std::string::npos) << restarted;
    // The 500 coins paid the first level of slow; the puzzle's five are kept.
    ExpectInOrder(restarted, {"GameUI: pushing screen Profiles", "event CancelSelectedProfile",
                              "GameUI: pushing screen Options",
                              "Selected options: music volume 0.50, sound volume 1.00, high detail 1",
                              "GameUI: pushing screen PuzzleLevelSelect", "> UpgradePowerup slow",
                              "Trying to buy powerup \"slow\" which you can't afford (your coins: 5, cost: 1500)."});
    EXPECT_EQ(Saved("Profiles.dat"), list);
    // Player4 selected; the music slider at its middle; the second puzzle
    // open beside the first, the third locked.
    EXPECT_TRUE(GoldenImage::MatchesFile("play_restart_profiles", Frame(1020)));
    EXPECT_TRUE(GoldenImage::MatchesFile("play_restart_options", Frame(1350)));
    EXPECT_TRUE(GoldenImage::MatchesFile("play_restart_puzzles", Frame(1720)));
}
}

namespace
{
// Free play reached from the menus alone: a Zivadiduv level lost, then a
// Radiraze ror Idur level won by aimed shots (written by the play
// recorder). Their pages are open on a new profile.
TEST_F(PlayThroughTest, FreePlayFromTheMenusLosesAZivadiduvLevelAndWinsARadirazeRorIdurLevel)
{
    const ProgramRun run = Play("freeplay.script", "5789,8412,10327,10867", RedLineCount());
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = Log();
    // Not a red line on either way out, the lost level's or the tally's.
    EXPECT_EQ(RedLines(), 0) << log;
    ExpectInOrder(log, {"GameUI: pushing screen FreeplayLevelSelect",
                        "'PreviousMode' executing action 'enter'", "GameUI: pushing screen difficultyFreeplay",
                        "event StartNewFreeplayLevel Easy",
                        "GameState EVENT: NewGameRequested OLD: Menus NEW: LoadingScene",
                        "Creating a scene (campaign: zivadiduv, mode Zivadiduv)",
                        "GameState EVENT: SceneLoadCompleted OLD: LoadingScene NEW: Playing",
                        "GameUI: pushing screen HowToPlayZivadiduv",
                        "SceneViewport EVENT: StartPlaying OLD: QueryingHowToPlay NEW: Playing",
                        "GameUI: pushing screen GameOver", "SceneViewport EVENT: GameLost OLD: Playing NEW: Lost",
                        "GameState EVENT: EndGameRequested OLD: Playing NEW: LoadingMenus",
                        "GameState EVENT: MenusLoadCompleted OLD: LoadingMenus NEW: Menus",
                        "GameUI: pushing screen FreeplayLevelSelect", "'NextMode' executing action 'enter'",
                        "'NextMode' executing action 'enter'", "event StartNewFreeplayLevel Easy",
                        "Creating a scene (campaign: RadirazeRorIdur, mode RadirazeRorIdur)",
                        "GameUI: pushing screen HowToPlayRadirazeRorIdur",
                        "SceneViewport EVENT: StartPlaying OLD: QueryingHowToPlay NEW: Playing",
                        "Playing effect \"Ball_shoot\"",
                        "GameUI: pushing screen EndOfLevelFreePlayRadirazeRorIdur",
                        "SceneViewport EVENT: GameWon OLD: Playing NEW: Won",
                        // The tally's Free Play ends free play and keeps its
                        // campaign: the menus come back on its mode's page.
                        "'EndFreeplay' executing action 'enter'", "OLD: Playing NEW: LoadingMenus",
                        "GameState EVENT: MenusLoadCompleted OLD: LoadingMenus NEW: Menus",
                        "GameUI: going to screen 'FreeplayLevelSelect'"});
    EXPECT_EQ(CountOf(log, "GameLost"), 1u) << log;
    EXPECT_EQ(CountOf(log, "Playing effect \"Ball_shoot\""), 53u) << log;
    EXPECT_EQ(log.find("> DestroyTrains"), std::string::npos) << log;
    // The caravan through, over the mushrooms; the treasure caravan shot at
    // through the roads; the won level's tally.
    EXPECT_TRUE(GoldenImage::MatchesFile("play_zivadiduv_lost", Frame(5789)));
    EXPECT_TRUE(GoldenImage::MatchesFile("play_razi_play", Frame(8412)));
    EXPECT_TRUE(GoldenImage::MatchesFile("play_razi_won", Frame(10327)));
    EXPECT_TRUE(GoldenImage::MatchesFile("play_razi_back_to_page", Frame(10867)));
}

// The Classic and Endless pages offer only the levels of maps the player
// has played: the adventure's first level opens its map for both.
TEST_F(PlayThroughTest, TheAdventuresFirstLevelOpensItsMapForClassicAndEndlessFreePlay)
{
    const ProgramRun run = Play("adventure-freeplay.script", "6260,9470", RedLineCount());
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = Log();
    // Not a red line, the console's way out of free play included.
    EXPECT_EQ(RedLines(), 0) << log;
    ExpectInOrder(log, {"Creating a scene (campaign: Adventure, mode Classic)",
                        "SceneViewport EVENT: GameWon OLD: Playing NEW: Won",
                        "GameState EVENT: MenusLoadCompleted OLD: LoadingMenus NEW: Menus",
                        "GameUI: pushing screen FreeplayLevelSelect", "event StartNewFreeplayLevel Easy",
                        "Creating a scene (campaign: classic, mode Classic)",
                        "SceneViewport EVENT: StartPlaying OLD: QueryingHowToPlay NEW: Playing", "> EndFreeplay",
                        "GameState EVENT: MenusLoadCompleted OLD: LoadingMenus NEW: Menus",
                        "GameUI: pushing screen FreeplayLevelSelect", "'NextMode' executing action 'enter'",
                        "event StartNewFreeplayLevel Easy", "Creating a scene (campaign: survival, mode Survival)",
                        "GameUI: pushing screen Survival_Hud", "GameUI: pushing screen HowToPlayEndless",
                        "SceneViewport EVENT: StartPlaying OLD: QueryingHowToPlay NEW: Playing"});
    EXPECT_EQ(log.find("GameLost"), std::string::npos) << log;
    // Both Classic levels of the map without their padlocks; Endless in play
    // with the shooter at the right end of its way, under none of the HUD.
    EXPECT_TRUE(GoldenImage::MatchesFile("play_freeplay_classic_open", Frame(6260)));
    EXPECT_TRUE(GoldenImage::MatchesFile("play_endless_play", Frame(9470)));
}
}

namespace
{
// The adventure's first stage from the main menu: its story, its seven
// levels in order, each won by aimed shots (written by the play recorder),
// the canopic jars at its end, the pyramid with the second stage's course
// lit, and the game ended from there with the stage reached saved.
TEST_F(PlayThroughTest, TheAdventuresFirstStagePlaysToItsCanopicJarsAndSavesTheNextStage)
{
    const ProgramRun run =
        Play("adventure-stage.script", "6937,7022,15923,19624,19896,20444,21624", RedLineCount());
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = Log();
    // Not a red line, the way out from the pyramid included.
    EXPECT_EQ(RedLines(), 0) << log;
    // A Classic level won and left for the next, from its play on. (Its
    // tally comes after the new rank's dialog where one comes first.)
    const char* const classicWon[] = {"SceneViewport EVENT: StartPlaying OLD: QueryingHowToPlay NEW: Playing",
                                      "SceneViewport EVENT: GameWon OLD: Playing NEW: Won",
                                      "'NextLevel' executing action 'enter'",
                                      "GameState EVENT: NextLevelRequested OLD: Playing NEW: LoadingScene"};
    const std::string classic = "Creating a scene (campaign: Adventure, mode Classic)";
    std::vector<std::string> expected = {"event SelectAdventureCampaign", "event StartNewAdventure Easy",
                                         "GameUI: pushing screen Story",
                                         "GameState EVENT: NewGameRequested OLD: Menus NEW: LoadingScene",
                                         classic,
                                         "GameState EVENT: SceneStoryWaitOnUser OLD: LoadingScene NEW: Wait",
                                         "GameState EVENT: SceneLoadCompleted OLD: Wait NEW: Playing"};
    expected.insert(expected.end(), std::begin(classicWon), std::end(classicWon));
    expected.push_back(classic);
    expected.insert(expected.end(), std::begin(classicWon), std::end(classicWon));
    expected.insert(expected.end(), {"Creating a scene (campaign: Adventure, mode Puzzle)",
                                     "GameUI: pushing screen HowToPlayPuzzle",
                                     "SceneViewport EVENT: StartPlaying OLD: QueryingHowToPlay NEW: Playing",
                                     "SceneViewport EVENT: GameWon OLD: Playing NEW: Won",
                                     "'NextLevel' executing action 'enter'"});
    for (int level = 0; level < 3; ++level) {
        expected.push_back(classic);
        expected.insert(expected.end(), std::begin(classicWon), std::end(classicWon));
    }
    // Survival's tally may be pushed in the frame of its win before the
    // win's event is logged; the wins are counted below.
    expected.insert(expected.end(),
                    {"Creating a scene (campaign: Adventure, mode Survival)", "GameUI: pushing screen HowToPlaySurvival",
                     "SceneViewport EVENT: StartPlaying OLD: QueryingHowToPlay NEW: Playing",
                     "GameUI: pushing screen EndOfLevelAdventureSurvival", "'NextLevel' executing action 'enter'",
                     "GameUI: pushing screen EndOfStageCanopicJars",
                     "GameUI: going to screen 'Pyramid' with transition screen 'DoorTransitionToMainMenu'",
                     "GameState EVENT: StageTransitionRequested OLD: Playing NEW: StageTransition",
                     "GameUI: pushing screen StageTransition",
                     "GameUI: pushing screen DoorTransitionToMainMenuFromPyramid",
                     "GameState EVENT: EndGameRequested OLD: StageTransition NEW: LoadingMenus",
                     "GameState EVENT: MenusLoadCompleted OLD: LoadingMenus NEW: Menus",
                     "event SelectAdventureCampaign", "GameUI: pushing screen Pyramid"});
    ExpectInOrder(log, expected);
    EXPECT_EQ(CountOf(log, "Creating a scene (campaign: Adventure"), 7u) << log;
    EXPECT_EQ(CountOf(log, "SceneViewport EVENT: GameWon"), 7u) << log;
    EXPECT_EQ(CountOf(log, "GameUI: pushing screen EndOfLevelAdventureClassic"), 5u) << log;
    EXPECT_EQ(CountOf(log, "GameUI: pushing screen EndOfLevelAdventurePuzzle"), 1u) << log;
    // Every level played by shots, none passed over from the console.
    EXPECT_EQ(CountOf(log, "Playing effect \"Ball_shoot\""), 166u) << log;
    EXPECT_EQ(log.find("> NextLevel"), std::string::npos) << log;
    EXPECT_EQ(log.find("GameLost"), std::string::npos) << log;
    // Every picture the jars need was loaded with the stage's last level.
    EXPECT_EQ(log.find("Registration error"), std::string::npos) << log;
    // The second stage (counted from 0), at its first level.
    const SavedStats saved = ReadSavedStats(Saved("Player1.prf"));
    EXPECT_EQ(saved.difficulty, "Easy");
    ASSERT_GE(saved.adventure.size(), 2u);
    EXPECT_EQ(saved.adventure[0], 1u);
    EXPECT_EQ(saved.adventure[1], 0u);
    // The puzzle's tally; the loading screen over the closed doors as the
    // next level loads; Survival in play and its tally, without the bonus
    // level; the jars; the pyramid between the stages with two courses lit;
    // the same pyramid from the main menu, with Continue.
    EXPECT_TRUE(GoldenImage::MatchesFile("play_adventure_puzzle_tally", Frame(6937)));
    EXPECT_TRUE(GoldenImage::MatchesFile("play_adventure_loading", Frame(7022)));
    EXPECT_TRUE(GoldenImage::MatchesFile("play_adventure_survival", Frame(15923)));
    EXPECT_TRUE(GoldenImage::MatchesFile("play_adventure_survival_tally", Frame(19624)));
    EXPECT_TRUE(GoldenImage::MatchesFile("play_adventure_jars", Frame(19896)));
    EXPECT_TRUE(GoldenImage::MatchesFile("play_adventure_next_stage", Frame(20444)));
    EXPECT_TRUE(GoldenImage::MatchesFile("play_adventure_pyramid", Frame(21624)));
}
}

namespace
{
// Free play's first Classic level won by aimed shots from the menus
// (written by the play recorder): the win's events, the tally, and the
// statistics saved for its map and for the profile.
TEST_F(PlayThroughTest, FreePlayWinsAClassicLevelByAimedShotsAndSavesItsStatistics)
{
    const ProgramRun run = Play("freeplay-win.script", "2100,2200,2280,3060", RedLineCount());
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = Log();
    // Not a red line, the way out from the tally included.
    EXPECT_EQ(RedLines(), 0) << log;
    ExpectInOrder(log, {"event SelectFreeplayCampaign classic", "GameUI: pushing screen FreeplayLevelSelect",
                        "'LeftThumbnail' executing action 'enter'", "event StartNewFreeplayLevel Easy",
                        "GameState EVENT: NewGameRequested OLD: Menus NEW: LoadingScene",
                        "Creating a scene (campaign: classic, mode Classic)",
                        "GameState EVENT: SceneLoadCompleted OLD: LoadingScene NEW: Playing",
                        "GameUI: pushing screen HowToPlayClassic",
                        "SceneViewport EVENT: StartPlaying OLD: QueryingHowToPlay NEW: Playing",
                        "Playing effect \"ball_burst_blue\"", "Playing effect \"ball_burst_green\"",
                        "Playing effect \"ball_burst_blue\"", "GameUI: pushing screen EndOfLevelFreePlayClassic",
                        "SceneViewport EVENT: GameWon OLD: Playing NEW: Won",
                        "'EndFreeplay' executing action 'enter'",
                        "GameState EVENT: MenusLoadCompleted OLD: LoadingMenus NEW: Menus",
                        "GameUI: going to screen 'FreeplayLevelSelect'"});
    EXPECT_EQ(CountOf(log, "Playing effect \"Ball_shoot\""), 6u) << log;
    EXPECT_EQ(log.find("GameLost"), std::string::npos) << log;
    EXPECT_EQ(log.find("> "), std::string::npos) << log;  // no developer command
    // No adventure; the six shots counted; the map's win.
    const SavedStats saved = ReadSavedStats(Saved("Player1.prf"));
    EXPECT_EQ(saved.difficulty, "NOSAVEGAME");
    ASSERT_GE(saved.global.size(), 10u);
    EXPECT_EQ(saved.global[9], 6u);
    EXPECT_EQ(saved.maps, (std::map<std::string, std::vector<uint32_t>>{{"maps/geb", {1, 0, 0}}}));
    // The HUD follows the play: the caravans-left figure falls as the
    // level's caravan sets out on its way in, and the first match lights
    // the first chain lamp and raises the score. Boxes in picture pixels.
    const struct
    {
        const char* what;
        int left, top, right, bottom;
        int from, to;  // frames
        bool changes;
    } hud[] = {
        {"caravans left", 312, 33, 352, 55, 2100, 2200, true},
        {"first chain lamp", 278, 6, 304, 31, 2100, 2200, false},
        {"first chain lamp", 278, 6, 304, 31, 2200, 2280, true},
        {"score", 368, 6, 512, 31, 2100, 2200, false},
        {"score", 368, 6, 512, 31, 2200, 2280, true},
    };
    for (const auto& box : hud) {
        const int changed = ChangedPixels(Frame(box.from), Frame(box.to), box.left, box.top, box.right, box.bottom);
        ASSERT_GE(changed, 0) << box.what;
        if (box.changes)
            EXPECT_GT(changed, 20) << box.what << " from frame " << box.from << " to " << box.to;
        else
            EXPECT_EQ(changed, 0) << box.what << " from frame " << box.from << " to " << box.to;
    }
    // The caravan's first eight blues gone at one shot as it comes into
    // sight; the tally.
    EXPECT_TRUE(GoldenImage::MatchesFile("play_freeplay_match", Frame(2280)));
    EXPECT_TRUE(GoldenImage::MatchesFile("play_freeplay_won", Frame(3060)));
}
}

namespace
{
// The remote's + and - and its pad pause a level, as its other buttons do:
// the HUD, which the UI offers them to first, turns them into the pause.
TEST_F(PlayThroughTest, TheRemotesPlusMinusAndPadPauseALevel)
{
    const ProgramRun run = Play("remote-pause.script", "2600");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = Log();
    std::vector<std::string> expected = {"SceneViewport EVENT: StartPlaying OLD: QueryingHowToPlay NEW: Playing"};
    for (const char* trigger : {"tabforward", "tabbackward", "leftarrow"}) {
        // The UI reports a push before the action that asked for it.
        expected.push_back("GameUI: pushing screen Paused");
        expected.push_back(std::string("'Classic_Hud' executing action '") + trigger + "': 'Pause'");
        expected.push_back("'Resume' executing action 'enter': 'event PlaySound UIClick; Unpause'");
        expected.push_back("GameUI: popping screen Paused");
    }
    ExpectInOrder(log, expected);
    EXPECT_EQ(CountOf(log, "GameUI: pushing screen Paused"), 3u) << log;
    EXPECT_EQ(log.find("Ball_shoot"), std::string::npos) << log;
    // The pause dialog over the level after +.
    EXPECT_TRUE(GoldenImage::MatchesFile("play_remote_paused", Frame(2600)));
}
}

namespace
{
// Score from a level cleared with points per ball raised unlocks the jewels
// and the jade scarab; coins from the console buy a level of slow, the
// jewels and the scarab in the Store's three pages, each put in use, and the
// program is left from the main menu. Started again, the shops show both in
// use, the upgrade is kept and a level is played with the jewels and the
// jade scarab.
TEST_F(PlayThroughTest, TheStoreSellsABallSetAShooterAndAnUpgradeThatAreKeptAfterARestart)
{
    const std::string statistics = RedLineCount();
    const ProgramRun shops = Play("shops.script", "4470", statistics);
    ASSERT_EQ(shops.status, 0) << shops.output;
    const std::string log = Log();
    ExpectInOrder(log, {"> PowerupPointsPerPiece 5000", "> Load Level01 RadirazeRorIdur easy", "> DestroyTrains",
                        "SceneViewport EVENT: GameWon OLD: Playing NEW: Won",
                        "GameState EVENT: MenusLoadCompleted OLD: LoadingMenus NEW: Menus",
                        "GameUI: pushing screen Store", "> GiveCoins 6000",
                        "'Upgrade' executing action 'enter': 'event PlaySound UIClick; event UpgradeSelectedPowerup'",
                        "GameUI: pushing screen StoreBallSets", "event SelectBallSetForPurchase treasure",
                        "'Buy' executing action 'enter': 'event PlaySound UIClick; event PurchaseSelectedBallSet",
                        "'Use' executing action 'enter': 'event PlaySound UIClick; event UseSelectedBallSet",
                        "GameUI: pushing screen StoreShooters", "event SelectShooterForPurchase Jade",
                        "'Buy' executing action 'enter': 'event PlaySound UIClick; event PurchaseSelectedShooter",
                        "'Use' executing action 'enter': 'event PlaySound UIClick; event UseSelectedShooter",
                        "GameUI: pushing screen MainMenu"});
    // A refused purchase says why; none is refused.
    EXPECT_EQ(log.find("Did not purchase"), std::string::npos) << log;
    EXPECT_EQ(log.find("can't afford"), std::string::npos) << log;
    EXPECT_EQ(RedLines(), 0);
    // The jewels owned and in use, 3,000 of the 6,000 coins left.
    EXPECT_TRUE(GoldenImage::MatchesFile("play_shop_jewels_in_use", Frame(4470)));

    const ProgramRun again = Play("shops-restart.script", "1470,2500", statistics);
    ASSERT_EQ(again.status, 0) << again.output;
    const std::string restarted = Log();
    EXPECT_EQ(restarted.find("damaged"), std::string::npos) << restarted;
    // The first level of slow kept: the next costs 1,500; the coins are spent.
    ExpectInOrder(restarted, {"GameUI: pushing screen StoreBallSets", "GameUI: pushing screen StoreShooters",
                              "> UpgradePowerup slow",
                              "Trying to buy powerup \"slow\" which you can't afford (your coins: 0, cost: 1500).",
                              "GameState EVENT: SceneLoadCompleted OLD: LoadingScene NEW: Playing"});
    // That refusal is the one red line.
    EXPECT_EQ(RedLines(), 1);
    // The jade scarab in use; the level's balls are jewels, the shooter jade.
    EXPECT_TRUE(GoldenImage::MatchesFile("play_shop_jade_in_use", Frame(1470)));
    EXPECT_TRUE(GoldenImage::MatchesFile("play_jewels_and_jade_in_play", Frame(2500)));
}
}

namespace
{
// The pause dialog's Store over a level: an upgrade bought there, a key
// that would resume the level does nothing while the Store is shown, its
// second page's Back returns to the pause dialog, and Resume plays on. The
// menu music plays while the Store is open and the level asks for its own
// on Resume. Back on the menus, the main menu's Store leads back there.
TEST_F(PlayThroughTest, TheStoreOpenedFromThePauseDialogReturnsToTheLevel)
{
    const std::string statistics = RedLineCount();
    const ProgramRun run = Play("store-in-level.script", "2870,3120", statistics);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = Log();
    ExpectInOrder(log, {"> Load Level00 Classic easy",
                        "SceneViewport EVENT: StartPlaying OLD: QueryingHowToPlay NEW: Playing",
                        "Playing effect \"Ball_shoot\"", "GameUI: pushing screen Paused",
                        "'Store' executing action 'enter': 'event PlaySound UIClick; event StoreOpenedOverLevel; "
                        "SaveScreenStack; GotoScreen Store'",
                        "GameUI: popping screen Classic_Hud", "Music track requested: MenuMusic",
                        "GameUI: pushing screen Store", "> GiveCoins 1000",
                        "'Upgrade' executing action 'enter': 'event PlaySound UIClick; event UpgradeSelectedPowerup'",
                        "GameUI: pushing screen StoreBallSets",
                        "'LeaveToLevel' executing action 'enter': 'TransitionToSavedScreenStack; PlayUIAnim In "
                        "Paused; event PauseMusic'",
                        "Music track requested: MorningSands", "'Resume' executing action 'enter'",
                        "GameUI: popping screen Paused", "Playing effect \"Ball_shoot\"",
                        "GameState EVENT: MenusLoadCompleted OLD: LoadingMenus NEW: Menus",
                        "event StoreOpenedFromMenu; GotoScreen Store", "GameUI: pushing screen Store",
                        "GameUI: pushing screen MainMenu",
                        "'LeaveToMenu' executing action 'enter': 'GotoScreen MainMenu'"});
    // P in the Store popped nothing: the tab and the menu's Back pop it.
    EXPECT_EQ(CountOf(log, "GameUI: popping screen Store"), 2u) << log;
    EXPECT_EQ(CountOf(log, "'LeaveToLevel' executing"), 1u) << log;
    EXPECT_EQ(CountOf(log, "Playing effect \"Ball_shoot\""), 2u) << log;
    EXPECT_EQ(log.find("can't afford"), std::string::npos) << log;
    // No red line: the store's screens were loaded with the level, and the
    // level's screens are gone before the menus' images replace theirs.
    EXPECT_EQ(RedLines(), 0);
    // The Store over the level, 501 coins left; then the pause dialog again.
    EXPECT_TRUE(GoldenImage::MatchesFile("play_store_over_level", Frame(2870)));
    EXPECT_TRUE(GoldenImage::MatchesFile("play_store_back_to_pause", Frame(3120)));
}
}

namespace
{
// Free play's Endless mode from the menus on a new profile: its first level
// at Easy, three shots that clear two runs, the trains left alone until one
// gets through, the run's tally (an endless run can only be lost) and its
// Quit; the loss saved for the map.
TEST_F(PlayThroughTest, FreePlayLosesAnEndlessRunAndSavesItsStatistics)
{
    const ProgramRun run = Play("freeplay-endless.script", "2784,5000", RedLineCount());
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = Log();
    // Not a red line, the way out from the tally included.
    EXPECT_EQ(RedLines(), 0) << log;
    ExpectInOrder(log, {"event SelectFreeplayCampaign classic", "GameUI: pushing screen FreeplayLevelSelect",
                        "'NextMode' executing action 'enter'", "'LeftThumbnail' executing action 'enter'",
                        "event StartNewFreeplayLevel Easy",
                        "GameState EVENT: NewGameRequested OLD: Menus NEW: LoadingScene",
                        "Creating a scene (campaign: survival, mode Survival)",
                        "GameState EVENT: SceneLoadCompleted OLD: LoadingScene NEW: Playing",
                        "GameUI: pushing screen Survival_Hud", "GameUI: pushing screen Endless_LevelIntro",
                        "GameUI: pushing screen HowToPlayEndless",
                        "SceneViewport EVENT: StartPlaying OLD: QueryingHowToPlay NEW: Playing",
                        "Playing effect \"Ball_shoot\"", "Playing effect \"ball_burst_blue\"",
                        "Playing effect \"ball_burst_red\"", "GameUI: popping screen Survival_Hud",
                        "GameUI: pushing screen EndOfLevelFreePlaySurvival",
                        "SceneViewport EVENT: GameLost OLD: Playing NEW: Lost",
                        "'EndFreeplay' executing action 'enter'", "OLD: Playing NEW: LoadingMenus",
                        "GameState EVENT: MenusLoadCompleted OLD: LoadingMenus NEW: Menus"});
    EXPECT_EQ(CountOf(log, "Playing effect \"Ball_shoot\""), 3u) << log;
    EXPECT_EQ(CountOf(log, "GameLost"), 1u) << log;
    // The tally stands in for the game-over dialog.
    EXPECT_EQ(log.find("pushing screen GameOver"), std::string::npos) << log;
    EXPECT_EQ(log.find("GameWon"), std::string::npos) << log;
    EXPECT_EQ(log.find("> "), std::string::npos) << log;  // no developer command
    // No adventure; the three shots counted; the map's loss and the 37
    // seconds the run lasted.
    const SavedStats saved = ReadSavedStats(Saved("Player1.prf"));
    EXPECT_EQ(saved.difficulty, "NOSAVEGAME");
    ASSERT_GE(saved.global.size(), 10u);
    EXPECT_EQ(saved.global[9], 3u);
    EXPECT_EQ(saved.maps, (std::map<std::string, std::vector<uint32_t>>{{"maps/geb", {0, 1, 37}}}));
    // A run of blues gone by the lake, then the reds behind it as a combo;
    // the run's tally.
    EXPECT_TRUE(GoldenImage::MatchesFile("play_endless_match", Frame(2784)));
    EXPECT_TRUE(GoldenImage::MatchesFile("play_endless_lost", Frame(5000)));
}
}

namespace
{
// The Rororuru Vezuzu level is the adventure's second stage's bonus level,
// open once that stage's four canopic jars are caught: too deep for a
// script to play to. A first run has the game write a profile saved on it
// (the developer console passes over the levels before it and gives the
// jars); the second plays it as a player meets it from there: the
// pyramid's Continue, a few shots, the clock run out, which wins, the
// tally, and the end of the adventure. A third, from the same save, leaves
// the level in the middle of play with the console's NextLevel.
TEST_F(PlayThroughTest, TheAdventuresBonusLevelIsContinuedFromItsSaveAndWonWhenItsClockRunsOut)
{
    const ProgramRun save = Play("adventure-bonus-save.script", "60");
    ASSERT_EQ(save.status, 0) << save.output;
    const std::string saving = Log();
    ExpectInOrder(saving, {"event StartNewAdventure Easy", "> NextLevel", "GameUI: pushing screen EndOfStageCanopicJars",
                           "GameState EVENT: StageTransitionRequested OLD: Playing NEW: StageTransition",
                           "'Continue' executing action 'enter': 'event PlaySound UIClick; event ContinueGameShowStory'",
                           "> Event GiveAllCanopicJars", "> NextLevel",
                           "Creating a scene (campaign: Adventure, mode RororuruVezuzu)", "> EndGame",
                           "GameState EVENT: MenusLoadCompleted OLD: LoadingMenus NEW: Menus"});
    // The first stage ended in the middle of its Survival level leaves
    // nothing to shoot: the pyramid's Continue fires no ball.
    EXPECT_EQ(saving.find("Ball_shoot"), std::string::npos) << saving;
    const SavedStats saved = ReadSavedStats(Saved("Player1.prf"));
    ASSERT_GE(saved.adventure.size(), 2u);
    EXPECT_EQ(saved.adventure[0], 1u);
    EXPECT_EQ(saved.adventure[1], 0xFFFFFFFFu);  // the bonus level
    const std::string savedOnTheBonusLevel = Saved("Player1.prf");

    const ProgramRun run = Play("adventure-bonus.script", "2840,8728,9660", RedLineCount());
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = Log();
    EXPECT_EQ(RedLines(), 0) << log;
    ExpectInOrder(log, {"'Adventure' executing action 'enter'", "GameUI: pushing screen Pyramid",
                        "'Continue' executing action 'enter': 'event PlaySound UIClick; event ContinueAdventureCampaign'",
                        "GameState EVENT: NewGameRequested OLD: Menus NEW: LoadingScene",
                        "Creating a scene (campaign: Adventure, mode RororuruVezuzu)",
                        "GameState EVENT: SceneLoadCompleted OLD: LoadingScene NEW: Playing",
                        "GameUI: pushing screen RororuruVezuzu_Hud", "GameUI: pushing screen HowToPlayRororuruVezuzu",
                        "SceneViewport EVENT: StartPlaying OLD: QueryingHowToPlay NEW: Playing",
                        "Playing effect \"Ball_shoot\"", "Playing effect \"ball_burst_green\"",
                        "Playing effect \"ball_burst_blue\"", "Playing effect \"FallingTreasure_OnCatch\"",
                        "GameUI: pushing screen EndOfLevelBonus", "SceneViewport EVENT: GameWon OLD: Playing NEW: Won",
                        "'NextLevel' executing action 'enter'",
                        "GameState EVENT: StageTransitionRequested OLD: Playing NEW: StageTransition",
                        "GameUI: pushing screen Pyramid", "GameUI: pushing screen StageTransition",
                        "GameState EVENT: EndGameRequested OLD: StageTransition NEW: LoadingMenus",
                        "GameUI: popping screen DoorTransitionToMainMenuFromPyramid", "GameUI: pushing screen MainMenu",
                        "GameState EVENT: MenusLoadCompleted OLD: LoadingMenus NEW: Menus",
                        "GameUI: pushing screen FreeplayLevelSelect", "GameUI: pushing screen difficultyFreeplay"});
    EXPECT_EQ(CountOf(log, "Playing effect \"Ball_shoot\""), 5u) << log;
    EXPECT_EQ(CountOf(log, "Playing effect \"FallingTreasure_OnCatch\""), 2u) << log;
    EXPECT_EQ(log.find("GameLost"), std::string::npos) << log;
    EXPECT_EQ(log.find("> "), std::string::npos) << log;  // no developer command
    // A caravan cleared at one shot; the tally, without jar lines; the
    // pyramid before the third stage, its Main menu ending the game.
    EXPECT_TRUE(GoldenImage::MatchesFile("play_bonus_match", Frame(2840)));
    EXPECT_TRUE(GoldenImage::MatchesFile("play_bonus_won", Frame(8728)));
    EXPECT_TRUE(GoldenImage::MatchesFile("play_adventure_end", Frame(9660)));

    // Play left for the pyramid with the level still loaded: a click there
    // fires nothing into it.
    std::ofstream(m_run.Save() / "Profiles" / "Player1.prf", std::ios::binary) << savedOnTheBonusLevel;
    const ProgramRun skip = Play("adventure-bonus-skip.script", "60", RedLineCount());
    ASSERT_EQ(skip.status, 0) << skip.output;
    const std::string skipping = Log();
    EXPECT_EQ(RedLines(), 0) << skipping;
    ExpectInOrder(skipping, {"Creating a scene (campaign: Adventure, mode RororuruVezuzu)",
                             "SceneViewport EVENT: StartPlaying OLD: QueryingHowToPlay NEW: Playing", "> NextLevel",
                             "GameState EVENT: StageTransitionRequested OLD: Playing NEW: StageTransition"});
    EXPECT_EQ(skipping.find("Ball_shoot"), std::string::npos) << skipping;
}
}

namespace
{
// The adventure's end: a first run has the game write a profile saved on
// the last stage's last level (the developer console loads the last
// stage and passes over its levels before the last); the second plays it
// from there as a player meets it:
// the pyramid's Continue, the level won by aimed shots (written by the play
// recorder), the final tally, its Finish, and the pyramid with every
// stage's course lit.
TEST_F(PlayThroughTest, TheAdventuresLastLevelIsWonFromItsSaveWithTheFinalTallyAndTheWholePyramid)
{
    const ProgramRun save = Play("adventure-final-save.script", "60");
    ASSERT_EQ(save.status, 0) << save.output;
    const std::string saving = Log();
    ExpectInOrder(saving, {"event StartNewAdventure Easy", "> Load A_11_1 Classic easy", "> NextLevel",
                           "Creating a scene (campaign: Adventure, mode Survival)", "> EndGame"});
    EXPECT_EQ(CountOf(saving, "Creating a scene (campaign: Adventure"), 8u) << saving;
    const SavedStats saved = ReadSavedStats(Saved("Player1.prf"));
    ASSERT_GE(saved.adventure.size(), 2u);
    EXPECT_EQ(saved.adventure[0], 10u);
    EXPECT_EQ(saved.adventure[1], 6u);

    const ProgramRun run = Play("adventure-final.script", "6914,7934", RedLineCount());
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = Log();
    EXPECT_EQ(RedLines(), 0) << log;
    ExpectInOrder(log, {"'Continue' executing action 'enter': 'event PlaySound UIClick; event ContinueAdventureCampaign'",
                        "Creating a scene (campaign: Adventure, mode Survival)",
                        "SceneViewport EVENT: StartPlaying OLD: QueryingHowToPlay NEW: Playing",
                        "GameUI: pushing screen EndOfLevelAdventureFinal",
                        "SceneViewport EVENT: GameWon OLD: Playing NEW: Won",
                        "'EndGame' executing action 'enter': 'event PlaySound UIClick; EndGame'",
                        "GameState EVENT: MenusLoadCompleted OLD: LoadingMenus NEW: Menus",
                        "event SelectAdventureCampaign", "GameUI: pushing screen Pyramid"});
    EXPECT_EQ(log.find("GameLost"), std::string::npos) << log;
    EXPECT_EQ(log.find("> "), std::string::npos) << log;  // no developer command
    // The adventure completed at Easy: counted, and its course all lit.
    const SavedStats done = ReadSavedStats(Saved("Player1.prf"));
    ASSERT_GE(done.adventure.size(), 12u);
    EXPECT_EQ(done.adventure[11], 1u);
    // The final tally; the whole pyramid.
    EXPECT_TRUE(GoldenImage::MatchesFile("play_adventure_final_tally", Frame(6914)));
    EXPECT_TRUE(GoldenImage::MatchesFile("play_adventure_complete", Frame(7934)));
}
}
