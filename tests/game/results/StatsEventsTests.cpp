/*
 * These tests play levels and campaigns as bare events and check what the statistics manager
 * counts, shows and banks. A level starts with "NewLevel", gathers its figures from the events of
 * play, shows them when it is won or lost, and moves them into the lasting lists only on
 * "LevelComplete". The lasting lists are read by index, while the shown figures are caught as
 * event texts, in order of firing. Which lists listen depends on the mode, campaign and map
 * announced earlier, so the order of the events in a test matters.
 */
#include "files/LocalizedString.h"
#include "game/results/StatsManager.h"
#include "tests/game/results/StatsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace StatsTestSupport;

namespace
{
using Events = std::vector<std::string>;

// Every firing of the watched events, with its "Text" after '=' when it has
// one, and "Score" and "AnkhCoins" after ':' when it has them.
class ShownTexts
{
public:
    // Each handler keeps its own copy of the event's name, since the list may be a temporary, but
    // it points back at this object, which therefore has to stay where it was built.
    explicit ShownTexts(const Events& events)
    {
        for (const std::string& event : events)
            m_connections.push_back(theEventSystem->Register(event, [this, event](const NamedParams& params) {
                std::string entry = event;
                // A text may arrive as a plain or as a localised string, and a parameter is found
                // only when asked for by its own type, so both are tried.
                std::string text;
                LocalizedString localized;
                if (params.GetParam("Text", &text) == NamedParams::PARAM_FOUND)
                    entry += "=" + text;
                else if (params.GetParam("Text", &localized) == NamedParams::PARAM_FOUND)
                    entry += "=" + localized.GetStringVersion();
                // Numbers are tried as signed and then as unsigned, and are added in the order of
                // this list whatever the order they were set in: a score of 1500 with 2 coins
                // reads "AddToAnkhCoins:1500:2".
                for (const char* name : {"Score", "AnkhCoins", "NumMatches"}) {
                    int number = 0;
                    unsigned int count = 0;
                    if (params.GetParam(name, &number) == NamedParams::PARAM_FOUND)
                        entry += ":" + std::to_string(number);
                    else if (params.GetParam(name, &count) == NamedParams::PARAM_FOUND)
                        entry += ":" + std::to_string(count);
                }
                m_shown.push_back(entry);
            }));
    }
    // The handlers write into this object, so they have to be cut off before it goes.
    ~ShownTexts()
    {
        for (const EventConnection& connection : m_connections)
            connection.Disconnect();
    }

    // Hands over the entries and leaves none behind, so each call gives only what was fired since
    // the last one.
    Events Take()
    {
        Events shown;
        shown.swap(m_shown);
        return shown;
    }

private:
    std::vector<EventConnection> m_connections;
    // Entries in order of firing, not in the order the events were registered; comparing the whole
    // list therefore checks the sequence too.
    Events m_shown;
};

// The events of a level's end. The perfect accuracy one comes only with a flawless win, so a level
// with a miss shows the other twelve.
const Events END_OF_LEVEL = {"UIDisplayResetEndOfLevel",      "UIDisplayShowStage",     "UIDisplayLevelScore",
                             "UIDisplayLevelShotsFired",      "UIDisplayLevelAccuracy", "PerfectAccuracyForALevel",
                             "UIDisplayLevelAnkhCoins",       "UIDisplayLevelTreasuresCaught",
                             "UIDisplayLevelMaxCombo",        "UIDisplayLevelMaxChain", "UIDisplayCanopicJars",
                             "UIDisplayLevelTime",            "UIDisplayBestSurvivalTime"};

class StatsEventsTest : public StatsTest
{
protected:
    // Starts a level. The mode and the map decide which lists listen to the events that follow.
    static void NewLevel(const std::string& mode, const std::string& mapName = "maps/geb/")
    {
        NamedParams params;
        params.SetParam("Campaign", std::string("Adventure"));
        params.SetParam("Mode", mode);
        params.SetParam("Name", std::string("Level01"));
        params.SetParam("MapName", mapName);
        theEventSystem->Fire("NewLevel", &params);
    }

    // Ends a level without completing it: the figures are shown but nothing is banked. The event's
    // name and the flag both tell a win from a loss, so callers have to keep them in agreement.
    static void LevelOver(const char* event, const std::string& campaign, bool won, double seconds)
    {
        NamedParams params;
        params.SetParam("Campaign", campaign);
        params.SetParam("WonGame", won);
        params.SetParam("Time", seconds);
        theEventSystem->Fire(event, &params);
    }

    // Completes the level, which banks its figures. The default map is the same as that of
    // NewLevel, so the two pair up when neither is given one.
    static void LevelComplete(const std::string& mapName = "maps/geb/")
    {
        NamedParams params;
        params.SetParam("Mode", std::string("Classic"));
        params.SetParam("Name", std::string("Level01"));
        params.SetParam("MapName", mapName);
        theEventSystem->Fire("LevelComplete", &params);
    }

    // Index 0 holds the wins on the map and index 1 the losses. Asking for an unknown map creates
    // its list, so the answer is then 0 and not a failure.
    static unsigned int MapStat(const std::string& mapName, int index)
    {
        return theStats->FindOrCreateStatListForMap(mapName)[index]->GetValue();
    }
};

TEST_F(StatsEventsTest, AClassicLevelCountsShowsItsFiguresAndBanksOnCompletion)
{
    ShownTexts shown({"UIStartingAdventureCampaign", "UIStartingNonAdventureCampaign", "NumMatchesInARow",
                      "UICaughtCanopicJar02", "UIDisplayAnkhCoinCount", "UIDisplayLevelWins", "UIDisplayLevelLosses"});
    Fire("NewCampaign", "CampaignName", std::string("Adventure"));
    // The stage set here is the one the jar is banked under further down.
    Fire("LevelAdvanced", "StageNum", 2u);
    NewLevel("Classic");
    Fire("AddToLevelScore", "Score", 1500);
    FireTimes("OnShot", 3);
    Fire("OnShotAccuracyMiss");
    FireTimes("OnShotMatch", 3);
    FireTimes("OnCatchAnkhCoin", 2);
    Fire("OnShotCanopicJar", "Name", std::string("CanopicJar02"));
    // The campaign is announced first, then the level's start shows coins, wins and losses, and
    // after that each catch or match shows its own new figure.
    EXPECT_EQ(shown.Take(), (Events{"UIStartingAdventureCampaign", "UIDisplayAnkhCoinCount=0", "UIDisplayLevelWins=0",
                                    "UIDisplayLevelLosses=0", "NumMatchesInARow:1", "NumMatchesInARow:2",
                                    "NumMatchesInARow:3", "UIDisplayAnkhCoinCount=1", "UIDisplayAnkhCoinCount=2",
                                    "UICaughtCanopicJar02"}));

    ShownTexts endOfLevel(END_OF_LEVEL);
    LevelOver("GameWonBeginFanfare", "Adventure", true, 125.9);
    // Accuracy is (3 - 1) / 3, cut to 66%. The 125.9 seconds are cut to 125, which is 2 * 60 + 5
    // and reads "02:05". The largest combo is the run of three matches.
    EXPECT_EQ(endOfLevel.Take(),
              (Events{"UIDisplayResetEndOfLevel", "UIDisplayShowStage", "UIDisplayLevelScore=1,500",
                      "UIDisplayLevelShotsFired=3", "UIDisplayLevelAccuracy=66%", "UIDisplayLevelAnkhCoins=2",
                      "UIDisplayLevelTreasuresCaught=0", "UIDisplayLevelMaxCombo=3", "UIDisplayLevelMaxChain=0",
                      "UIDisplayCanopicJars=1 / 4", "UIDisplayLevelTime=02:05", "UIDisplayBestSurvivalTime=0:00"}));
    EXPECT_EQ(MapStat("maps/geb/", 0), 0u); // "OnGameWon" is the scene's

    ShownTexts banking({"AddToScore", "AddToAnkhCoins", "AddToTotalAnkhCoins"});
    // Read before the completion to show that banking does not count the level's two coins a
    // second time: the total stays while the level's own count falls to 0.
    const unsigned int coins = theStats->GetNumAnkhCoins();
    LevelComplete();
    EXPECT_EQ(banking.Take(), (Events{"AddToScore:1500", "AddToAnkhCoins:1500:2", "AddToTotalAnkhCoins:1500:2"}));
    EXPECT_EQ(theStats->GetNumAnkhCoins(), coins);
    EXPECT_EQ(theStats->GetNumAnkhCoinsInLevel(), 0u);
    // The same score goes into two lists, the global one at index 2 and that of the adventure at
    // index 4.
    EXPECT_EQ(theStats->GetGlobalStat(2), 1500u);
    EXPECT_EQ(theStats->GetAdventureCampaignStat(4), 1500u);
    EXPECT_TRUE(theStats->GetCanopicJarNameCollectedInLevel().empty());
    ASSERT_NE(theStats->FindCanopicJarsCollectedForStage(2), nullptr);
    EXPECT_EQ(*theStats->FindCanopicJarsCollectedForStage(2), Events{"CanopicJar02"});
    // A stage before the banked one has an empty entry, while a stage after it has none and gives
    // null, so callers need to tell the two apart.
    EXPECT_TRUE(theStats->FindCanopicJarsCollectedForStage(1)->empty());
    EXPECT_EQ(theStats->FindCanopicJarsCollectedForStage(3), nullptr);

    // The map's list stopped listening with the completion.
    Fire("OnGameWon");
    EXPECT_EQ(MapStat("maps/geb/", 0), 0u);
    // A level completed without a jar banks none.
    NewLevel("Classic");
    LevelComplete();
    EXPECT_EQ(theStats->FindCanopicJarsCollectedForStage(2)->size(), 1u);
}

// After the level's start the level is played: one shot, a run of four
// matches, and the level won with no miss.
TEST_F(StatsEventsTest, TheModeDecidesWhatCountsBeyondTheLevel)
{
    struct Case
    {
        // The modes of the levels started one after another; the last one decides what counts.
        Events modes;
        // One shot, one treasure spawned and one caught are fired, so this one number serves all
        // three global counts checked below.
        unsigned int globalShots;
        unsigned int adventureMatchesInARow;
        bool perfectAccuracyAchieved;
    };
    // Modes are compared without regard to case. A puzzle level adds to none of the lists checked
    // here, and the last mode adds to the global counts but not to the adventure's run or the
    // achievement.
    const Case cases[] = {
        {{"Classic"}, 1, 4, true},
        {{"Classic", "Classic"}, 1, 4, true}, // registered once, counted once
        {{"classic"}, 1, 4, true},
        {{"SURVIVAL"}, 1, 4, true},
        {{"Puzzle"}, 0, 0, false},
        {{"Puzzle", "Classic"}, 1, 4, true},
        {{"Classic", "Puzzle"}, 0, 0, false},
        {{"Radiraze ror Idur"}, 1, 0, false},
    };
    for (const Case& c : cases) {
        // Clears what the case before has counted, since all of them share one manager.
        theStats->Reset();
        for (const std::string& mode : c.modes)
            NewLevel(mode);
        Fire("OnShot");
        Fire("CatchableSpawned");
        Fire("CatchableCaught");
        Fire("NumMatchesInARow", "NumMatches", 4u);
        EventRecorder recorder({"PerfectAccuracyForALevel"});
        LevelOver("GameWonBeginFanfare", "", true, 10.0);
        // With "Puzzle" and then "Classic" the label reads "Classic after 1".
        const std::string label = c.modes.back() + " after " + std::to_string(c.modes.size() - 1);
        // Fired whatever the mode: the level's own shots count everywhere.
        EXPECT_EQ(recorder.Take().size(), 1u) << label;
        EXPECT_EQ(theStats->GetGlobalStat(9), c.globalShots) << label;
        EXPECT_EQ(theStats->GetGlobalStat(11), c.globalShots) << label;
        EXPECT_EQ(theStats->GetGlobalStat(12), c.globalShots) << label;
        EXPECT_EQ(theStats->GetAdventureCampaignStat(9), c.adventureMatchesInARow) << label;
        EXPECT_EQ(theStats->HasAchieved(6), c.perfectAccuracyAchieved) << label;
    }
}

TEST_F(StatsEventsTest, AccuracyIsTruncatedAndOnlyAWonLevelCanBePerfect)
{
    struct Case
    {
        int shots;
        int misses;
        bool won;
        const char* accuracy;
        bool perfect;
    };
    // No shots at all give 0% without a division by zero, and are not perfect. More misses than
    // shots, 1 - 2, are held at 0% instead of going negative. A lost level can show 100% and still
    // not be perfect.
    const Case cases[] = {
        {3, 1, true, "UIDisplayLevelAccuracy=66%", false}, {0, 0, true, "UIDisplayLevelAccuracy=0%", false},
        {1, 0, true, "UIDisplayLevelAccuracy=100%", true}, {1, 0, false, "UIDisplayLevelAccuracy=100%", false},
        {1, 2, true, "UIDisplayLevelAccuracy=0%", false},
    };
    for (const Case& c : cases) {
        // There is no full reset between cases: the new level alone has to clear the shots and
        // misses of the one before.
        NewLevel("Classic");
        FireTimes("OnShot", c.shots);
        FireTimes("OnShotAccuracyMiss", c.misses);
        // The stage event is watched so that it would show up if fired; none is expected, because
        // "free play" is not the adventure.
        ShownTexts shown({"UIDisplayLevelAccuracy", "PerfectAccuracyForALevel", "UIDisplayShowStage"});
        LevelOver(c.won ? "GameWonBeginFanfare" : "OnGameLostEnd", "free play", c.won, 10.0);
        Events expected{c.accuracy};
        if (c.perfect)
            expected.push_back("PerfectAccuracyForALevel");
        EXPECT_EQ(shown.Take(), expected) << c.shots << " " << c.misses << " " << c.won;
    }
}

TEST_F(StatsEventsTest, TheCampaignDecidesWhichCampaignListCounts)
{
    struct Case
    {
        const char* name; // null: no name at all
        const char* announced;
        unsigned int adventureScore;
        unsigned int puzzleScore;
    };
    const Case cases[] = {
        {"Adventure", "UIStartingAdventureCampaign", 10, 0},
        {"PUZZLE", "UIStartingNonAdventureCampaign", 0, 10},
        {"Survival", "UIStartingNonAdventureCampaign", 0, 0},
        {nullptr, "UIStartingNonAdventureCampaign", 0, 0},
    };
    for (const Case& c : cases) {
        theStats->Reset();
        // A campaign chosen before is dropped by the next.
        Fire("NewCampaign", "CampaignName", std::string("Adventure"));
        // Both known campaigns have been started by now, so a list that went on listening would
        // put 10 points where the case expects 0.
        Fire("NewCampaign", "CampaignName", std::string("Puzzle"));
        EventRecorder recorder({"UIStartingAdventureCampaign", "UIStartingNonAdventureCampaign"});
        // A null pointer cannot be made into a string, so the case without a name fires the event
        // with no parameter.
        if (c.name)
            Fire("NewCampaign", "CampaignName", std::string(c.name));
        else
            Fire("NewCampaign");
        EXPECT_EQ(recorder.Take(), Events{c.announced});
        // One score of 10 is enough to tell the lists apart: it lands in one of them, or in
        // neither for "Survival" and for the missing name.
        Fire("AddToScore", "Score", 10);
        EXPECT_EQ(theStats->GetAdventureCampaignStat(4), c.adventureScore) << c.announced;
        EXPECT_EQ(theStats->GetPuzzleCampaignStat(2), c.puzzleScore) << c.announced;
    }
}

TEST_F(StatsEventsTest, ANewAdventureRestartsTheRunButKeepsTheRecords)
{
    Fire("NewCampaign", "CampaignName", std::string("Adventure"));
    // Stage and level go in one event; they are the records expected back below at indexes 2 and
    // 3.
    NamedParams advanced;
    advanced.SetParam("StageNum", 3u);
    advanced.SetParam("LevelNum", 2u);
    theEventSystem->Fire("LevelAdvanced", &advanced);
    Fire("AddToScore", "Score", 100);
    Fire("BonusLevelUnlocked");
    Fire("AdventureCampaignComplete");
    theStats->FindOrCreateCanopicJarsCollectedForStage(3).push_back("CanopicJar01");

    // The parameter is the difficulty of the new run. The loop below checks the figures that start
    // again from 0.
    Fire("StartNewAdventure", "Params", std::string("Hard"));
    for (int index : {0, 1, 4, 5, 11})
        EXPECT_EQ(theStats->GetAdventureCampaignStat(index), 0u) << index;
    EXPECT_EQ(theStats->GetAdventureCampaignStat(2), 3u);
    EXPECT_EQ(theStats->GetAdventureCampaignStat(3), 2u);
    // Stage 0 is null and not just empty, which shows that the whole list of stages was dropped,
    // not only the jar of stage 3.
    EXPECT_EQ(theStats->FindCanopicJarsCollectedForStage(0), nullptr);
    EXPECT_EQ(theStats->GetAdventureProgressDifficulty(), "Hard");

    theStats->FindOrCreateCanopicJarsCollectedForStage(0).push_back("CanopicJar01");
    // Without a parameter the run restarts all the same, losing its jars, but the difficulty
    // chosen before stays "Hard".
    Fire("StartNewAdventure");
    EXPECT_EQ(theStats->FindCanopicJarsCollectedForStage(0), nullptr);
    EXPECT_EQ(theStats->GetAdventureProgressDifficulty(), "Hard");
}

TEST_F(StatsEventsTest, ASkippedLevelBanksNothing)
{
    NewLevel("Classic");
    Fire("AddToLevelScore", "Score", 300);
    Fire("OnCatchAnkhCoin");
    Fire("OnShotCanopicJar", "Name", std::string("CanopicJar01"));
    // Created after the catch, so the coin figure shown for it is not in the record. What remains
    // is the one refresh sent by the skip, with no banking event.
    EventRecorder recorder({"AddToScore", "AddToAnkhCoins", "UIDisplayAnkhCoinCount"});
    Fire("SkipLevel");
    EXPECT_EQ(recorder.Take(), Events{"UIDisplayAnkhCoinCount"});
    EXPECT_EQ(theStats->GetScoreInLevel(), 0u);
    EXPECT_EQ(theStats->GetNumAnkhCoins(), 0u);
    EXPECT_TRUE(theStats->GetCanopicJarsCollectedForCurrentStage().empty());
    // Null shows that the jar was dropped rather than banked, as banking would have created the
    // stage's entry.
    EXPECT_EQ(theStats->FindCanopicJarsCollectedForStage(0), nullptr);
}

TEST_F(StatsEventsTest, DebugJarsReplaceTheStageAndTheHudFollows)
{
    // This jar is already banked for stage 0, while the one fired below is held by the running
    // level; the two together make up the current stage's jars.
    theStats->FindOrCreateCanopicJarsCollectedForStage(0).push_back("CanopicJar03");
    NewLevel("Classic");
    Fire("OnShotCanopicJar", "Name", std::string("CanopicJar01"));
    const Events jarEvents = {"UIResetCanopicJars",   "UICaughtCanopicJar01", "UICaughtCanopicJar02",
                              "UICaughtCanopicJar03", "UICaughtCanopicJar04", "UIShowCanopicJar01",
                              "UIShowCanopicJar03"};
    EventRecorder recorder(jarEvents);
    // With false the slots are only cleared. With true they are then filled again, first from the
    // banked jar 3 and then from the level's jar 1.
    theStats->PushCanopicJarsToUI(false);
    EXPECT_EQ(recorder.Take(), Events{"UIResetCanopicJars"});
    theStats->PushCanopicJarsToUI(true);
    EXPECT_EQ(recorder.Take(), (Events{"UIResetCanopicJars", "UIShowCanopicJar03", "UIShowCanopicJar01"}));

    Fire("GiveAllCanopicJars");
    EXPECT_EQ(recorder.Take(), (Events{"UIResetCanopicJars", "UICaughtCanopicJar01", "UICaughtCanopicJar02",
                                       "UICaughtCanopicJar03", "UICaughtCanopicJar04"}));
    // Exactly four names in order: the two jars already held are replaced, not kept alongside the
    // new ones.
    EXPECT_EQ(theStats->GetCanopicJarsCollectedForCurrentStage(),
              (Events{"CanopicJar01", "CanopicJar02", "CanopicJar03", "CanopicJar04"}));
}

// Mended: a level left without completing leaves its map's list listening
// until the next level starts, on whatever map.
TEST_F(StatsEventsTest, EachLevelCountsOnlyForItsOwnMap)
{
    NewLevel("Survival", "maps/geb/");
    // A loss after 95 seconds, which becomes the best survival time of this map.
    Fire("OnGameLostEnd", "SecondsLasted", 95u);
    NewLevel("Classic", "maps/nut/");
    // Only the map started last may count this win; the first map's wins stay at 0.
    Fire("OnGameWon");
    EXPECT_EQ(MapStat("maps/geb/", 0), 0u);
    EXPECT_EQ(MapStat("maps/geb/", 1), 1u);
    EXPECT_EQ(MapStat("maps/nut/", 0), 1u);

    ShownTexts shown({"UIDisplayLevelWins", "UIDisplayLevelLosses", "UIDisplayBestSurvivalTime"});
    NewLevel("Survival", "maps/geb/");
    LevelOver("OnGameLostEnd", "", false, 40.0);
    // Wins and losses are shown at the level's start, so the loss that ends it is not among them
    // yet, though the list holds 2 afterwards. The best time is still the 95 seconds from before,
    // 1 * 60 + 35, or "01:35".
    EXPECT_EQ(shown.Take(), (Events{"UIDisplayLevelWins=0", "UIDisplayLevelLosses=1", "UIDisplayBestSurvivalTime=01:35"}));
    EXPECT_EQ(MapStat("maps/geb/", 1), 2u);
}

TEST_F(StatsEventsTest, TheStatisticsScreenShowsTheGlobalFigures)
{
    // No level is started in this test: the global list counts these events without one.
    Fire("AddToScore", "Score", 1234567);
    Fire("LevelOver", "SecondsLasted", 3725);
    FireTimes("OnShot", 3);
    Fire("OnShotAccuracyMiss");
    FireTimes("CatchableSpawned", 3);
    Fire("CatchableCaught");
    Fire("NumMatchesInARow", "NumMatches", 7u);
    Fire("OnChainReactionMatch", "NumChainReactions", 2u);
    // The difficulty picks which of the four completion counters goes up; the other three are
    // shown as 0.
    NamedParams easy;
    easy.SetParam("Difficulty", std::string("Easy"));
    theEventSystem->Fire("AdventureCampaignComplete", &easy);
    FireTimes("OnCatchAnkhCoin", 1000);
    const Events screen = {"UIDisplayGlobalScore",
                           "UIDisplayPlayedTime",
                           "UIDisplayTimesAdventureCompleteEasy",
                           "UIDisplayTimesAdventureCompleteMedium",
                           "UIDisplayTimesAdventureCompleteHard",
                           "UIDisplayTimesAdventureCompleteInsane",
                           "UIDisplayTimesPuzzleComplete",
                           "UIDisplayGlobalAccuracy",
                           "UIDisplayGlobalCaughtAccuracy",
                           "UIDisplayTotalShots",
                           "UIDisplayMaxMatchesInARow",
                           "UIDisplayMaxChainReaction",
                           "UIDisplayTotalAnkhCoins"};
    // Created after the events of play, so the record holds only what opening the screen sends.
    ShownTexts shown(screen);
    Fire("ShowScreenStats1");
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds. Two hits in three shots give 66% and one
    // catch in three gives 33%, both cut and not rounded. Large numbers get a comma every three
    // digits.
    EXPECT_EQ(shown.Take(), (Events{"UIDisplayGlobalScore=1,234,567", "UIDisplayPlayedTime=01:02:05",
                                    "UIDisplayTimesAdventureCompleteEasy=1", "UIDisplayTimesAdventureCompleteMedium=0",
                                    "UIDisplayTimesAdventureCompleteHard=0", "UIDisplayTimesAdventureCompleteInsane=0",
                                    "UIDisplayTimesPuzzleComplete=0", "UIDisplayGlobalAccuracy=66%",
                                    "UIDisplayGlobalCaughtAccuracy=33%", "UIDisplayTotalShots=3",
                                    "UIDisplayMaxMatchesInARow=7", "UIDisplayMaxChainReaction=2",
                                    "UIDisplayTotalAnkhCoins=1,000"}));
}

TEST_F(StatsEventsTest, TheTreasureRoomShowsTheEarnedAchievements)
{
    EventRecorder recorder({"UITreasureRoomReset", "AchievementBonusLevelsAcquired", "AchievementDeadEyeAcquired"});
    Fire("ShowScreenTreasureRoom");
    // With nothing earned the screen is only cleared.
    EXPECT_EQ(recorder.Take(), Events{"UITreasureRoomReset"});
    Fire("PerfectAccuracyForALevel");
    Fire("AchievementBonusUnlockRequirement");
    Fire("ShowScreenTreasureRoom");
    // The achievements come in the order of their table and not in that of earning: the bonus
    // levels, earned last, are shown first. The leading reset clears the screen before it is
    // filled.
    EXPECT_EQ(recorder.Take(),
              (Events{"UITreasureRoomReset", "AchievementBonusLevelsAcquired", "AchievementDeadEyeAcquired"}));
}
}
