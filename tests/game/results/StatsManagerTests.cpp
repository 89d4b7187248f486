/*
 * Drives the statistics through game events and checks what they count, announce and store. Tests
 * fire events by name; an EventRecorder gathers the ones sent in answer, with an argument after a
 * colon, and Take hands them over and empties it, so a check sees what came since the one before.
 * The fixture's tests share theStats, while the adventure thresholds are tried on a list the test
 * makes and registers itself.
 */
#include "game/results/EventStatTables.h"
#include "game/results/RankInfo.h"
#include "game/results/StatsManager.h"
#include "tests/files/FileTestSupport.h"
#include "tests/game/results/StatsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace StatsTestSupport;

namespace
{
using Events = std::vector<std::string>;

class StatsManagerTest : public StatsTest
{
protected:
    static void AddScore(int score) { Fire("AddToScore", "Score", score); }
};

TEST_F(StatsManagerTest, TheCoinCollectorIsAnnouncedOnceFromTheThousandthCoin)
{
    EventRecorder recorder({"AchievementAnkhCoinCollectorRequirement", "AchievementUnlocked"});
    FireTimes("OnCatchAnkhCoin", 999);
    EXPECT_TRUE(recorder.Take().empty());
    Fire("OnCatchAnkhCoin");
    EXPECT_EQ(recorder.Take(),
              (Events{"AchievementAnkhCoinCollectorRequirement", "AchievementUnlocked:#AchievementAnkhCoinCollector"}));
    // Past the threshold the requirement is fired again, but the unlock is not, because the
    // achievement is already held.
    Fire("OnCatchAnkhCoin");
    EXPECT_EQ(recorder.Take(), Events{"AchievementAnkhCoinCollectorRequirement"});
    EXPECT_EQ(theStats->GetGlobalStat(1), 1001u);
    EXPECT_EQ(theStats->GetNumAnkhCoinsInLevel(), 1001u);
    EXPECT_TRUE(theStats->HasAchieved(5));
}

TEST_F(StatsManagerTest, CatchEverythingHoldsOnlyWithoutAMiss)
{
    EventRecorder recorder({"AchievementCatchEverythingRequirement"});
    Fire("GameWonBeginFanfare");
    EXPECT_EQ(recorder.Take().size(), 1u);
    EXPECT_TRUE(theStats->HasAchieved(4));
    Fire("MissCatchable");
    Fire("GameWonBeginFanfare");
    EXPECT_TRUE(recorder.Take().empty());
    EXPECT_EQ(theStats->GetTempLevelStat(11), 1u);
}

// The adventure's achievements fire at their threshold, not one below.
TEST(AdventureAchievementsTest, EachFiresAtItsThreshold)
{
    struct Case
    {
        const char* requirement;
        void (*step)(unsigned int n); // the n-th event, from 1
        unsigned int threshold;
    };
    // Two of the steps send n as the event's argument, so the number reported climbs 1, 2, 3 up to
    // the threshold; the others rely on how often the event comes.
    const Case cases[] = {
        {"AchievementBonusUnlockRequirement", [](unsigned int) { Fire("BonusLevelUnlocked"); }, 11},
        {"AchievementAllRaziLevelsRequirement", [](unsigned int) { Fire("RadirazeRorIdurLevelBeaten"); }, 9},
        {"AchievementAllOnslaughtLevelsRequirement", [](unsigned int) { Fire("OnslaughtLevelBeaten"); }, 9},
        {"AchievementChainReactionRequirement",
         [](unsigned int n) { Fire("OnChainReactionMatch", "NumChainReactions", n); }, 5},
        {"AchievementNumMatchesInARowRequirement", [](unsigned int n) { Fire("NumMatchesInARow", "NumMatches", n); },
         10},
        {"AchievementReflectorMatchesRequirement", [](unsigned int) { Fire("OnShotMatchFromReflector"); }, 25},
    };
    for (const Case& c : cases) {
        // A new list for each case, so that counts start at 0 and the steps of one case do not add
        // to the next.
        EventStatList adventure;
        AddGameAdventureCampaignStats(adventure);
        for (const auto& stat : adventure)
            stat->Register();
        EventRecorder recorder({c.requirement});
        for (unsigned int n = 1; n < c.threshold; ++n)
            c.step(n);
        EXPECT_TRUE(recorder.Take().empty()) << c.requirement;
        c.step(c.threshold);
        EXPECT_EQ(recorder.Take().size(), 1u) << c.requirement;
    }
}

TEST_F(StatsManagerTest, RanksAreReachedOnePointBeforeTheirThreshold)
{
    RankInfo& ranks = theStats->GetRankInfo();
    // The numbers are added to the score, giving 0, 998, 999, 4998 and 4999. The score plus 1 is
    // held against a threshold, so B, at 1000, is reached at 999 and C, at 5000, at 4999.
    const std::pair<int, const char*> steps[] = {{0, "A"}, {998, "A"}, {1, "B"}, {3999, "B"}, {1, "C"}};
    for (const auto& [add, name] : steps) {
        AddScore(add);
        ranks.Reset();
        EXPECT_EQ(ranks.GetCurrentRankName(), name) << theStats->GetGlobalStat(2);
    }
    AddScore(-4999 - 1); // 4294967295: s + 1 wraps to 0
    ranks.Reset();
    EXPECT_EQ(ranks.GetCurrentRankName(), "A");

    RankInfo unordered(*theStats);
    unordered.LoadRanks("0 A 5000 C 1000 B", "Ranks.txt");
    // The score wraps round from 4294967295 to 3000. That is past B's 1000, yet the rank stays A:
    // C's 5000 stands before B in the table and is not reached, so a table has to be in rising
    // order.
    AddScore(3001);
    unordered.Reset();
    EXPECT_EQ(unordered.GetCurrentRankName(), "A");
}

TEST_F(StatsManagerTest, ARankChangeCountsOnce)
{
    AddScore(999);
    theStats->Reset(); // the score stays from the rebuilt lists: 0, rank A
    AddScore(999);
    // 999 lifts the rank from A to B. The first call takes note of the new rank, so the second has
    // nothing to report; 4999 then does the same for C.
    EXPECT_TRUE(theStats->CheckForRankIncrease());
    EXPECT_FALSE(theStats->CheckForRankIncrease());
    AddScore(4000);
    EXPECT_TRUE(theStats->CheckForRankIncrease());
    EXPECT_FALSE(theStats->CheckForRankIncrease());
    EventRecorder recorder({"SetRankText"});
    theStats->UpdateRankDisplays();
    EXPECT_EQ(recorder.Take(), Events{"SetRankText:C"});
}

TEST_F(StatsManagerTest, BadRankPairsEndTheTableWithARedLine)
{
    struct Case
    {
        std::string text;
        const char* rankAtTopScore;
        bool complains;
    };
    std::string tooMany;
    // The <= makes one pair more than the table holds, so the last rank kept is R999 and R1000 is
    // dropped.
    for (int i = 0; i <= RankInfo::MAXIMUM_RANKS; ++i)
        tooMany += std::to_string(i) + " R" + std::to_string(i) + "\n";
    const Case cases[] = {
        {"0 A 10 B\n  \n", "B", false},   // white space after the last name adds nothing
        {tooMany, "R999", true},           // the table ends at its limit
        {"0 A 10 B x C 20 D", "B", true}, // not a number: stop there
        {"0 A 10", "A", true},            // a threshold without a name
        {"", "", true},                   // no rank at all
    };
    for (const Case& c : cases) {
        theStats.DoDestroy();
        theStats.DoCreate();
        theStats->Startup();
        FileTestSupport::LogCapture log;
        theStats->GetRankInfo().LoadRanks(c.text, "Ranks.txt");
        const std::string logged = log.Take();
        // Reset puts the score back to 0, so the 100000 has to come after it. It lies above every
        // threshold in the cases, which makes the current rank the last one the table kept.
        theStats->Reset();
        Fire("AddToScore", "Score", 100000);
        theStats->CheckForRankIncrease();
        EXPECT_EQ(theStats->GetRankInfo().GetCurrentRankName(), c.rankAtTopScore) << c.text.substr(0, 100);
        EXPECT_EQ(logged.find("Ranks.txt") != std::string::npos, c.complains) << c.text.substr(0, 100) << logged;
    }
}

TEST_F(StatsManagerTest, ResetPushesInOrderAndRebuildsTheLists)
{
    AddScore(1200);
    theStats->FindOrCreateStatListForMap("Oasis");
    theStats->FindOrCreateCanopicJarsCollectedForStage(1).push_back("CanopicJar01");
    EventRecorder recorder(
        {"UIHideInsaneDifficultySelection", "UIDisplayAnkhCoinCount", "SetRankText", "HideContinueGameButton"});
    theStats->Reset();
    // 1200 points are enough for rank B; the A shows that the score is cleared before the rank
    // text is sent.
    EXPECT_EQ(recorder.Take(), (Events{"UIHideInsaneDifficultySelection", "UIDisplayAnkhCoinCount", "SetRankText:A",
                                       "HideContinueGameButton"}));
    EXPECT_EQ(theStats->GetGlobalStat(2), 0u);
    // Jars outlive a Reset, unlike the score.
    EXPECT_EQ(theStats->FindCanopicJarsCollectedForStage(1)->size(), 1u);
    // The rebuilt lists count once: the old ones were disconnected.
    AddScore(5);
    EXPECT_EQ(theStats->GetGlobalStat(2), 5u);
}

TEST_F(StatsManagerTest, ScoresAndJars)
{
    Fire("AddToLevelScore", "Score", 100);
    EXPECT_EQ(theStats->GetScore("adventure"), 100); // the adventure list is not registered
    EXPECT_EQ(theStats->GetScore("Survival"), 100);

    EXPECT_TRUE(theStats->GetCanopicJarsCollectedForCurrentStage().empty());
    theStats->FindOrCreateCanopicJarsCollectedForStage(3);
    // Asking for stage 3 made stage 2 as well, without jars; stage 4, past the end, gives null.
    EXPECT_EQ(theStats->FindCanopicJarsCollectedForStage(2)->size(), 0u);
    EXPECT_EQ(theStats->FindCanopicJarsCollectedForStage(4), nullptr);
    theStats->FindOrCreateCanopicJarsCollectedForStage(0).push_back("CanopicJar02");
    EXPECT_EQ(theStats->GetCanopicJarsCollectedForCurrentStage(), Events{"CanopicJar02"});
    EXPECT_EQ(theStats->GetNumCanopicJarsCollectedForCurrentStage(), 1u);
}

TEST(StatsQueryDeathTest, AnIndexOutsideItsTableStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The 12 achievements have indexes 0 to 11, so 12 is the first one outside. The death test
    // runs the call in a child process and matches the text against its error output.
    EXPECT_DEATH(GetAchievementUIShowEvent(12), "No achievement 12");
}
}
