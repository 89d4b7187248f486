/*
 * Pins the values that difficulty levels, campaign behaviours and game event names must give. The
 * difficulty tests go from a level or a name to the multipliers, and show that a console command
 * changes what an existing object returns. The campaign tests build on this: a behaviour is made
 * by name, takes a difficulty by name and logs a warning when that name is unknown. Console
 * variables outlive a single test, so a test that changes one has to put it back. The event tests
 * compare names and constants with fixed texts.
 */
#include "console/CommandSubsystem.h"
#include "game/flow/AdventureGameCampaignBehavior.h"
#include "game/flow/GameCampaignBehavior.h"
#include "game/flow/GameDifficulty.h"
#include "game/flow/GameEventList.h"
#include "tests/console/ConsoleTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using ConsoleTestSupport::LogRecorder;
using ConsoleTestSupport::Yellow;

namespace
{
// The level goes into the constructor; the other fields are the results expected from it, compared
// exactly as floats, without tolerance.
struct DifficultyTuningRow
{
    int level;
    float score;
    float trainSpeed;
    float survivalSpeed;
    float speedIncrease;
    float streakOdds;
    int extraTrains;
    int scarabCoins;
};

TEST(GameDifficultyTest, EachLevelReadsItsVariablesAndEveryOtherValueTheUndefinedConstants)
{
    // Levels -1 and 7 expect the same numbers, so a level outside 0 to 3 falls back to the
    // undefined values instead of being clamped to the nearest level: 7 gives a score multiplier
    // of 0.0, not the 3.0 of level 3.
    const DifficultyTuningRow rows[] = {
        {0, 1.0f, 0.9f, 0.9f, 0.0007f, 1.1f, -1, 3},    {1, 1.5f, 1.0f, 1.0f, 0.00085f, 1.0f, 2, 4},
        {2, 2.0f, 1.15f, 1.1f, 0.001f, 0.9f, 5, 5},     {3, 3.0f, 1.3f, 1.25f, 0.0015f, 0.8f, 8, 6},
        {-1, 0.0f, 10.0f, 10.0f, 0.5f, 0.0f, 1000, 1}, {7, 0.0f, 10.0f, 10.0f, 0.5f, 0.0f, 1000, 1},
    };
    for (const DifficultyTuningRow& row : rows) {
        SCOPED_TRACE(row.level);
        const GameDifficulty difficulty(row.level);
        EXPECT_EQ(difficulty.GetScoreMultiplierForCurrentDifficulty(), row.score);
        EXPECT_EQ(difficulty.GetTrainSpeedMultiplierForCurrentDifficulty(), row.trainSpeed);
        EXPECT_EQ(difficulty.GetTrainSpeedMultiplierForCurrentSurvivalDifficulty(), row.survivalSpeed);
        EXPECT_EQ(difficulty.GetTrainSpeedIncreasePerSecond(), row.speedIncrease);
        EXPECT_EQ(difficulty.GetSpawnStreakOddsMultiplierForCurrentDifficulty(), row.streakOdds);
        EXPECT_EQ(difficulty.GetExtraTrainsToSpawnInFreePlayClassicForCurrentDifficulty(), row.extraTrains);
        EXPECT_EQ(difficulty.GetGoldenScarabSpawnCoinsForDifficulty(), row.scarabCoins);
    }
}

TEST(GameDifficultyTest, NamesAndLookups)
{
    EXPECT_EQ(GameDifficulty().GetLevel(), -1);
    EXPECT_EQ(GameDifficulty().GetLevelName(), "UNDEFINED");
    EXPECT_EQ(GameDifficulty::GetNameFromDifficulty(GameDifficulty()), "UNDEFINED");
    // Level 7 shares its multipliers with -1 but not its name: only -1 reads "UNDEFINED", while 7
    // gives an empty string.
    EXPECT_EQ(GameDifficulty(7).GetLevelName(), "");
    EXPECT_EQ(GameDifficulty::GetNameFromDifficulty(GameDifficulty(GameDifficulty::HARD)), "Hard");

    // Case is ignored but spaces are not trimmed, so "Insane " finds nothing. "UNDEFINED" is a
    // name that GetLevelName returns, yet as a lookup it counts as unknown.
    const std::pair<const char*, int> lookups[] = {{"Insane", 3}, {"INSANE", 3}, {"insane", 3}, {"easy", 0},
                                                   {"Insane ", -1}, {"", -1}, {"UNDEFINED", -1}};
    for (const auto& [name, level] : lookups) {
        SCOPED_TRACE(name);
        EXPECT_EQ(GameDifficulty::GetLevelForName(name), level);
        EXPECT_EQ(GameDifficulty::GetDifficultyForName(name).GetLevel(), level);
        EXPECT_EQ(GameDifficulty::IsValid(name), level != -1);
    }
}

TEST(GameDifficultyTest, AVariableSetFromTheConsoleAppliesAtOnce)
{
    // Made before the command runs, so the getter has to read the variable at each call; a value
    // copied in the constructor would fail the first check.
    const GameDifficulty hard(GameDifficulty::HARD);
    theCommandSystem->ExecuteCommandString("HardScoreMultiplier 2.5");
    EXPECT_EQ(hard.GetScoreMultiplierForCurrentDifficulty(), 2.5f);
    // Puts back the 2.0 that the table above expects for level 2, since the variable is shared by
    // the tests of one process.
    theCommandSystem->ExecuteCommandString("HardScoreMultiplier 2.0");
    EXPECT_EQ(hard.GetScoreMultiplierForCurrentDifficulty(), 2.0f);
}

TEST(GameCampaignBehaviorTest, OnlyTheAdventureSwitchesFeaturesOn)
{
    // Lives through the whole loop, so the last check covers each name: an empty difficulty given
    // to CreateBehavior leaves the level at -1 and logs nothing, whereas SetDifficulty with an
    // empty name warns and takes medium.
    LogRecorder log;
    for (const char* name : {"Adventure", "adventure", "classic", "puzzle", "adventures"}) {
        SCOPED_TRACE(name);
        const std::unique_ptr<GameCampaignBehavior> behavior(GameCampaignBehavior::CreateBehavior(name, ""));
        const bool isAdventure = dynamic_cast<AdventureGameCampaignBehavior*>(behavior.get()) != nullptr;
        // The whole name has to match apart from case: "adventures" begins with the right word and
        // still gets the plain behaviour.
        EXPECT_EQ(isAdventure, std::string(name) == "Adventure" || std::string(name) == "adventure");
        // The name is kept as the caller wrote it, so "adventure" is not turned into "Adventure".
        EXPECT_EQ(behavior->GetName(), name);
        EXPECT_EQ(behavior->GetDifficulty().GetLevel(), -1);
        EXPECT_EQ(behavior->GetDifficulty().GetScoreMultiplierForCurrentDifficulty(), 0.0f);
        EXPECT_EQ(behavior->ShouldSpawnCanopicJars(), isAdventure);
        EXPECT_EQ(behavior->ShouldSpawnAnkhCoins(), isAdventure);
        EXPECT_EQ(behavior->ShouldUseSurvivalTimer(), isAdventure);
        EXPECT_EQ(behavior->ShouldUnlockMaps(), isAdventure);
    }
    EXPECT_TRUE(log.Take().empty());
}

TEST(GameCampaignBehaviorTest, AnUnknownDifficultyIsLoggedAndReadAsMedium)
{
    struct Case
    {
        const char* name;
        int level;
        bool isWarned;
    };
    const Case cases[] = {{"hard", 2, false}, {"INSANE", 3, false}, {"Harder", 1, true}, {"", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case keeps a warning from one name out of the next comparison.
        LogRecorder log;
        GameCampaignBehavior behavior("classic");
        behavior.SetDifficulty(c.name);
        EXPECT_EQ(behavior.GetDifficulty().GetLevel(), c.level);
        // Comparing whole lists checks colour, text and count together: one yellow entry for an
        // unknown name, none for a known one.
        const std::vector<ConsoleTestSupport::LogEntry> expected =
            c.isWarned ? std::vector{Yellow(std::string("Unknown game difficulty ") + c.name +
                                            ", defaulting to medium")}
                       : std::vector<ConsoleTestSupport::LogEntry>{};
        EXPECT_EQ(log.Take(), expected);
    }
    // Made with a name, the behaviour reads it as SetDifficulty does.
    LogRecorder log;
    const std::unique_ptr<GameCampaignBehavior> made(GameCampaignBehavior::CreateBehavior("Adventure", "Harder"));
    EXPECT_EQ(made->GetDifficulty().GetLevel(), GameDifficulty::MEDIUM);
    // The behaviour reports the name of the level it settled on, not the "Harder" it was given.
    EXPECT_EQ(made->GetDifficultyName(), "Medium");
    EXPECT_EQ(log.Take().size(), 1u);
}

TEST(GameEventListTest, OnlyListedNamesInAnyCaseAreGameEvents)
{
    // Having a constant does not make a name a game event: "NewLevel" is the text of
    // GAME_EVENT_NEW_LEVEL in the next test, yet it is expected to be false here.
    const std::pair<std::string, bool> cases[] = {
        {"onshotmatch", true},        {"ONSHOTMATCH", true},        {"OnTrainEnterReverse", true},
        {"OnTrainExitReverse", false}, {"NewLevel", false},         {"OnShotAccuracyMiss", false},
        {"", false},                   {"NewPowerupUnlocked", true}, {"OnBallEnter", true},
    };
    for (const auto& [name, isEvent] : cases)
        EXPECT_EQ(IsGameEvent(name), isEvent) << name;
}

TEST(GameEventListTest, TheIrregularConstantsHoldTheirTexts)
{
    // These texts cannot be derived from the names of their constants: a sphere in the name is a
    // ball in the text, and "Higlighter" is spelled that way in the value itself. Changing a text
    // breaks whatever matches on it.
    const std::pair<const char*, const char*> cases[] = {
        {GAME_EVENT_PLAYED_MAP, "OnPlayedMap"},
        {GAME_EVENT_ON_SPHERE_ENTER_TRACK_SECTION, "OnBallEnter"},
        {GAME_EVENT_ON_SPHERE_EXIT_TRACK_SECTION, "OnBallExit"},
        {GAME_EVENT_ON_TRAIN_ENTER_TRACK_SECTION, "OnTrainEnter"},
        {GAME_EVENT_ON_TRAIN_EXIT_TRACK_SECTION, "OnTrainExit"},
        {GAME_EVENT_FINISHED_WITH_OPTIONS_SCREEN, "OnFinishedWithOptionsScreen"},
        {GAME_EVENT_ON_ALL_TRAINS_OFF_TRACK_START, "OnAllTrainsOffStart"},
        {GAME_EVENT_WON_BEGIN_FANFARE, "GameWonBeginFanfare"},
        {GAME_EVENT_ADD_POINTS, "AddToPoints"},
        {GAME_EVENT_TAKE_OWNERSHIP_OF_EFFECTS, "TakeEffect"},
        {GAME_EVENT_SPAWN_POWERUP_TREAURE, "SpawnTreasure"},
        {GAME_EVENT_ON_CATCH_POWERUP_MATCH_HIGHLIGHTER, "OnCatchPowerupMatchHiglighter"},
        {GAME_EVENT_ON_POWERUP_COLORCLOUD_HIT, "OnPowerupColorCloudHit"},
        {GAME_EVENT_ON_SHOOT_POWERUP_LIGHTNING_BOLT, "OnShootLightningBolt"},
        {GAME_EVENT_NEW_LEVEL, "NewLevel"},
        {GAME_EVENT_ON_SHOT_MATCH, "OnShotMatch"},
        {GAME_EVENT_ON_CATCH_POWERUP_COLOR_BOMB, "OnCatchPowerupColorBomb"},
    };
    // Compares characters; EXPECT_EQ on two char pointers would compare addresses.
    for (const auto& [constant, text] : cases)
        EXPECT_STREQ(constant, text);
}
} // namespace
