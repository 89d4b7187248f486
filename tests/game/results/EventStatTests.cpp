/*
 * These tests fire named events at the statistic classes and check the number each one holds or
 * the event it sends in answer. A statistic hears nothing until it is registered, and one that
 * wraps another passes registration on to it. The tests share short event names such as "E", so a
 * statistic left alive would also count the next one's firings. The last test builds the
 * ready-made tables and checks their sizes and a few names.
 */
#include "game/results/EventStatAchievement.h"
#include "game/results/EventStatAdd.h"
#include "game/results/EventStatBool.h"
#include "game/results/EventStatCount.h"
#include "game/results/EventStatCountIf.h"
#include "game/results/EventStatMax.h"
#include "game/results/EventStatReset.h"
#include "game/results/EventStatSet.h"
#include "game/results/EventStatTables.h"
#include "tests/game/results/StatsTestSupport.h"

#include <functional>
#include <memory>

using namespace StatsTestSupport;

namespace
{
// Each case: a fresh registered stat, the events fired on "E" (with "P" of
// the given type when any), and the value left.
TEST(EventStatTest, KindsTakeOnlyTheirParameterType)
{
    struct Case
    {
        const char* name;
        // A factory rather than an object, so that the table stays constant and each case builds
        // its statistic only when its turn comes.
        std::function<std::unique_ptr<EventStat>()> make;
        std::function<void()> events;
        unsigned int expected;
    };
    const Case cases[] = {
        {"Add wraps", [] { return std::make_unique<EventStatAdd>("E", "P"); },
         [] {
             // 30 - 50 is -20, which an unsigned 32-bit value holds as 4294967296 - 20 =
             // 4294967276.
             Fire("E", "P", 30);
             Fire("E", "P", -50);
         },
         4294967276u},
        {"Add ignores unsigned", [] { return std::make_unique<EventStatAdd>("E", "P"); },
         [] {
             Fire("E", "P", 7);
             Fire("E", "P", 5u);
             Fire("E");
         },
         7u},
        {"Set given int is 0", [] { return std::make_unique<EventStatSet>("E", "P"); },
         [] {
             // The value of the wrong type does not leave the 9 in place, as it would in a sum or
             // a maximum: it sets the statistic to 0.
             Fire("E", "P", 9u);
             Fire("E", "P", 4);
         },
         0u},
        {"Set takes unsigned", [] { return std::make_unique<EventStatSet>("E", "P"); },
         [] {
             Fire("E", "P", 9u);
             Fire("E", "P", 4u);
         },
         4u},
        {"Max without parameter stays", [] { return std::make_unique<EventStatMax>("E", "P"); },
         [] {
             Fire("E", "P", 9u);
             Fire("E");
             Fire("E", "P", 12);
             Fire("E", "P", 3u);
         },
         9u},
        {"CountIf ignores case, not absence", [] { return std::make_unique<EventStatCountIf>("E", "P", "Easy"); },
         [] {
             Fire("E", "P", std::string("easy"));
             Fire("E");
             Fire("E", "P", std::string("Hard"));
             // The explicit length of 9 keeps the embedded null and the text after it; built from
             // the literal alone the string would end at "EASY".
             Fire("E", "P", std::string("EASY\0junk", 9));
         },
         2u},
        {"Count", [] { return std::make_unique<EventStatCount>("E"); }, [] { FireTimes("E", 3); }, 3u},
        {"Bool", [] { return std::make_unique<EventStatBool>("E", "", ""); }, [] { FireTimes("E", 3); }, 1u},
        {"Reset after the count of the same event",
         [] { return std::make_unique<EventStatReset>(std::make_unique<EventStatCount>("E"), "E"); },
         [] { FireTimes("E", 3); }, 0u},
    };
    for (const Case& c : cases) {
        // The statistic dies at the end of each turn, which ends its handlers before the next case
        // fires "E" again.
        const std::unique_ptr<EventStat> stat = c.make();
        stat->Register();
        stat->Register(); // a second registration must not count twice
        c.events();
        EXPECT_EQ(stat->GetValue(), c.expected) << c.name;
    }
}

TEST(EventStatTest, BoolFiresOnceUntilResetOrARead0)
{
    EventRecorder recorder({"Unlocked"});
    EventStatBool stat("E", "Unlocked", "#Key");
    stat.Register();
    FireTimes("E", 2);
    // Two events give one "Unlocked"; the key passed to the constructor follows the colon.
    EXPECT_EQ(recorder.Take(), std::vector<std::string>{"Unlocked:#Key"});
    stat.Reset();
    EXPECT_EQ(stat.GetValue(), 0u);
    FireTimes("E", 2);
    EXPECT_EQ(recorder.Take(), std::vector<std::string>{"Unlocked:#Key"});
}

TEST(EventStatTest, ResetClearsTheRunOnItsOwnEventAndWrappersUnregisterWhole)
{
    EventStatReset run(std::make_unique<EventStatCount>("Match"), "NoMatch");
    run.Register();
    FireTimes("Match", 3);
    EXPECT_EQ(run.GetValue(), 3u);
    Fire("NoMatch");
    EXPECT_EQ(run.GetValue(), 0u);
    FireTimes("Match", 2);
    run.Unregister();
    FireTimes("Match", 2);
    Fire("NoMatch");
    // Still 2: a wrapped count left registered would have made it 4, and a reset handler left
    // registered would have made it 0.
    EXPECT_EQ(run.GetValue(), 2u);
    run.Register();
    Fire("Match");
    // Registering again keeps the old value, so one more match makes 2 into 3.
    EXPECT_EQ(run.GetValue(), 3u);
}

TEST(EventStatTest, DeletingAStatEndsItsHandlers)
{
    EventRecorder recorder({"Unlock"});
    // The wrapped count and the comparison hear the same event. The count has to come first: then
    // 1 >= 1 holds on the very first "E", where comparing first would test 0 >= 1.
    auto stat = std::make_unique<EventStatAchievement>(std::make_unique<EventStatCount>("E"), "E", 1u, "Unlock",
                                                       std::greater_equal<unsigned int>());
    stat->Register();
    Fire("E");
    EXPECT_EQ(recorder.Take().size(), 1u);
    stat.reset();
    Fire("E");
    EXPECT_TRUE(recorder.Take().empty());
}

TEST(EventStatTablesTest, BuildersAppendTheirTables)
{
    const std::vector<std::pair<void (*)(EventStatList&), std::size_t>> builders = {
        {AddGameGlobalStats, 15},        {AddAchievements, 12},
        {AddGameLevelStats, 12},         {AddGameAdventureCampaignStats, 12},
        {AddGamePuzzleCampaignStats, 3}, {AddPerMapStats, 3}};
    for (const auto& [build, count] : builders) {
        EventStatList list;
        build(list);
        // The second call must add to the list, not replace what is there, hence twice the count
        // below.
        build(list);
        EXPECT_EQ(list.size(), 2 * count);
    }
    EXPECT_STREQ(GetAchievementUIShowEvent(6), "AchievementDeadEyeAcquired");
    EXPECT_STREQ(GetAchievementUIShowEvent(0), "AchievementBonusLevelsAcquired");
    EXPECT_STREQ(GetAchievementUIShowEvent(11), "AchievementAllOnslaughtLevelsAcquired");
}
}
