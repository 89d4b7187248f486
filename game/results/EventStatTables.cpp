/*
 * Builds the stat lists by appending entries in a fixed order, which gives each stat its index and
 * its place in the profile. Events link the lists: an achievement entry watches another stat and
 * fires a requirement event, and the Bool stat from AddAchievements hears it and fires
 * AchievementUnlocked with the achievement's key. The Add functions only append and connect
 * nothing, so the stats count nothing until they are registered.
 */
#include "game/results/EventStatTables.h"

#include "core/AssertionFailure.h"
#include "game/results/EventStatAchievement.h"
#include "game/results/EventStatAdd.h"
#include "game/results/EventStatBool.h"
#include "game/results/EventStatCount.h"
#include "game/results/EventStatCountIf.h"
#include "game/results/EventStatMax.h"
#include "game/results/EventStatReset.h"
#include "game/results/EventStatSet.h"

#include <array>
#include <functional>
#include <iterator>

namespace
{
// Appends at the end, so the order of calls below is the order of indexes; a new stat put between
// two others shifts those after it.
template <class Stat, class... Args>
void Add(EventStatList& list, Args&&... args)
{
    list.push_back(std::make_unique<Stat>(std::forward<Args>(args)...));
}

// An achievement checked on its watched stat's own event.
void AddAtLeast(EventStatList& list, std::unique_ptr<EventStat> watched, unsigned int requirement,
                const char* unlockEvent)
{
    // The watched stat and the check share this event, and the check runs in the later handler
    // group, so the 1000th coin itself fires its unlock, not the one after.
    const std::string event = watched->GetEventName();
    Add<EventStatAchievement>(list, std::move(watched), event, requirement, unlockEvent,
                              std::greater_equal<unsigned int>());
}

struct AchievementEntry
{
    // The Bool stat listens for this; for several rows it is the unlock event of an AddAtLeast
    // entry.
    const char* event;
    const char* key;
    const char* uiShowEvent;
};

// A row's position is shared by AddAchievements and GetAchievementUIShowEvent, so the rows must
// keep their order. The size is spelled out: fewer than 12 rows would still compile and leave null
// pointers at the end.
constexpr std::array<AchievementEntry, 12> ACHIEVEMENTS = {{
    {"AchievementBonusUnlockRequirement", "#AchievementAllBonusLevels", "AchievementBonusLevelsAcquired"},
    {"AchievementNumMatchesInARowRequirement", "#AchievementConsecutiveMatches", "AchievementMatchesInARowAcquired"},
    {"AchievementChainReactionRequirement", "#AchievementChainReactions", "AchievementChainCollapseAcquired"},
    {"AchievementReflectorMatchesRequirement", "#AchievementReflectorMatches", "AchievementReflectorMatchesAcquired"},
    {"AchievementCatchEverythingRequirement", "#AchievementHumanNet", "AchievementHumanNetAcquired"},
    {"AchievementAnkhCoinCollectorRequirement", "#AchievementAnkhCoinCollector",
     "AchievementAnkhCoinCollectorAcquired"},
    {"PerfectAccuracyForALevel", "#AchievementPerfectAccuracy", "AchievementDeadEyeAcquired"},
    {"AdventureCampaignComplete", "#AchievementAdventureComplete", "AchievementAdventureCompleteAcquired"},
    {"PuzzleCampaignComplete", "#AchievementPuzzleComplete", "AchievementPuzzleCompleteAcquired"},
    {"AllPowerupsUpgradedToMax", "#AchievementAllPowerupsUpgraded", "AchievementPowerupUpgraderAcquired"},
    {"AchievementAllRaziLevelsRequirement", "#AchievementAllRaziLevelsBeaten", "AchievementAllRaziLevelsAcquired"},
    {"AchievementAllOnslaughtLevelsRequirement", "#AchievementAllOnslaughtLevelsBeaten",
     "AchievementAllOnslaughtLevelsAcquired"},
}};
}

void AddGameGlobalStats(EventStatList& list)
{
    Add<EventStatAdd>(list, "AddToAnkhCoins", "AnkhCoins");
    AddAtLeast(list, std::make_unique<EventStatCount>("OnCatchAnkhCoin"), 1000,
               "AchievementAnkhCoinCollectorRequirement");
    Add<EventStatAdd>(list, "AddToScore", "Score");
    Add<EventStatAdd>(list, "LevelOver", "SecondsLasted");
    // Four stats on one event, told apart by its parameter: finishing on Hard raises only the
    // third.
    for (const char* difficulty : {"Easy", "Medium", "Hard", "Insane"})
        Add<EventStatCountIf>(list, "AdventureCampaignComplete", "Difficulty", difficulty);
    Add<EventStatCount>(list, "PuzzleCampaignComplete");
    Add<EventStatCount>(list, "OnShot");
    Add<EventStatCount>(list, "OnShotAccuracyMiss");
    Add<EventStatCount>(list, "CatchableSpawned");
    Add<EventStatCount>(list, "CatchableCaught");
    Add<EventStatMax>(list, "NumMatchesInARow", "NumMatches");
    Add<EventStatMax>(list, "OnChainReactionMatch", "NumChainReactions");
}

void AddAchievements(EventStatList& list)
{
    for (const AchievementEntry& entry : ACHIEVEMENTS)
        Add<EventStatBool>(list, entry.event, "AchievementUnlocked", entry.key);
}

void AddGameLevelStats(EventStatList& list)
{
    Add<EventStatAdd>(list, "AddToLevelScore", "Score");
    Add<EventStatCount>(list, "OnCatchAnkhCoin");
    Add<EventStatCount>(list, "OnShot");
    Add<EventStatCount>(list, "OnShotAccuracyMiss");
    Add<EventStatCount>(list, "OnDestroyedBall");
    // One event feeds two stats, the number of treasures and the sum of their points.
    Add<EventStatCount>(list, "OnCatchTreasure");
    Add<EventStatAdd>(list, "OnCatchTreasure", "Points");
    Add<EventStatMax>(list, "OnChainReactionMatch", "NumChainReactions");
    // Three matches and then an OnShotNoMatch bring the count back to 0.
    Add<EventStatReset>(list, std::make_unique<EventStatCount>("OnShotMatch"), "OnShotNoMatch");
    Add<EventStatMax>(list, "NumMatchesInARow", "NumMatches");
    Add<EventStatCount>(list, "OnShotGoldenScarab");
    // Checked when the level is won: still 0 means nothing was missed.
    Add<EventStatAchievement>(list, std::make_unique<EventStatBool>("MissCatchable", "", ""), "GameWonBeginFanfare", 0u,
                              "AchievementCatchEverythingRequirement", std::equal_to<unsigned int>());
}

void AddGameAdventureCampaignStats(EventStatList& list)
{
    // Set follows the latest level and Max the furthest: stage 2 after stage 5 leaves 2 here and 5
    // below. The two maxima are independent, so stage 4 level 7 and then stage 5 level 1 leave 5
    // and 7, a pair that was not itself reported.
    Add<EventStatSet>(list, "LevelAdvanced", "StageNum");
    Add<EventStatSet>(list, "LevelAdvanced", "LevelNum");
    Add<EventStatMax>(list, "LevelAdvanced", "StageNum");
    Add<EventStatMax>(list, "LevelAdvanced", "LevelNum");
    Add<EventStatAdd>(list, "AddToScore", "Score");
    AddAtLeast(list, std::make_unique<EventStatCount>("BonusLevelUnlocked"), 11, "AchievementBonusUnlockRequirement");
    AddAtLeast(list, std::make_unique<EventStatCount>("RadirazeRorIdurLevelBeaten"), 9,
               "AchievementAllRaziLevelsRequirement");
    AddAtLeast(list, std::make_unique<EventStatCount>("OnslaughtLevelBeaten"), 9,
               "AchievementAllOnslaughtLevelsRequirement");
    // Events never lower a maximum, so after a chain of 5 a later one of 2 fires the unlock again;
    // the Bool stat lets only the first through.
    AddAtLeast(list, std::make_unique<EventStatMax>("OnChainReactionMatch", "NumChainReactions"), 5,
               "AchievementChainReactionRequirement");
    AddAtLeast(list, std::make_unique<EventStatMax>("NumMatchesInARow", "NumMatches"), 10,
               "AchievementNumMatchesInARowRequirement");
    AddAtLeast(list, std::make_unique<EventStatCount>("OnShotMatchFromReflector"), 25,
               "AchievementReflectorMatchesRequirement");
    Add<EventStatBool>(list, "AdventureCampaignComplete", "", "");
}

void AddGamePuzzleCampaignStats(EventStatList& list)
{
    Add<EventStatMax>(list, "LevelAdvanced", "StageNum");
    Add<EventStatMax>(list, "LevelAdvanced", "LevelNum");
    Add<EventStatAdd>(list, "AddToScore", "Score");
}

void AddPerMapStats(EventStatList& list)
{
    Add<EventStatCount>(list, "OnGameWon");
    Add<EventStatCount>(list, "OnGameLostEnd");
    // Only lost games are timed here: 40 seconds and then 25 leaves 40.
    Add<EventStatMax>(list, "OnGameLostEnd", "SecondsLasted");
}

// The index is the row in ACHIEVEMENTS, counted from 0: 2 gives AchievementChainCollapseAcquired.
const char* GetAchievementUIShowEvent(int index)
{
    QUIL_ASSERT(index >= 0 && index < static_cast<int>(ACHIEVEMENTS.size()), "StatsManager", "No achievement %d",
                index);
    return ACHIEVEMENTS[index].uiShowEvent;
}
