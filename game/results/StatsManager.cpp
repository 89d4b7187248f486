/*
 * Keeps the player's counted statistics and shows them in the UI. Reset builds the stat lists and
 * registers the global, achievement and level ones for their game events; campaign and map lists
 * start listening when a campaign or level begins. The handlers bound in RegisterEvents then steer
 * a level: OnNewLevel clears the level stats, play counts into them, and OnLevelComplete banks
 * score, coins and jar before clearing them again. Startup must run before Reset, which uses the
 * rank object made there, and Reset before the handlers, which index the lists directly.
 */
#include "game/results/StatsManager.h"

#include "core/AssertionFailure.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"
#include "core/StringUtils.h"
#include "files/LocalizedString.h"
#include "game/results/DisplayTime.h"
#include "game/results/EventStatTables.h"
#include "game/results/RankInfo.h"
#include "ui/GameUI.h"

#include <iterator>
#include <memory>
#include <string>
#include <vector>

// Stands above theStats because a specialization must be declared before a use that would
// instantiate the general template. The UI is a requirement since the statistics are pushed to it.
template <>
void SubsystemBase<StatsManager>::SetDependencies()
{
    AddStartupRequirement(theGameUI);
}

Subsystem<StatsManager> theStats(StatsManager::STATSSYSTEM_NAME, UPDATE_QUEUE_SERVICES);

namespace
{
// Indices are positions in the order the table builders append, so reordering a table changes what
// the numbers in this code refer to. The list name serves the assertion message.
unsigned int ValueAt(const EventStatList& list, int index, const char* listName)
{
    QUIL_ASSERT(index >= 0 && index < static_cast<int>(list.size()), "StatsManager", "No %s stat %d", listName, index);
    return list[index]->GetValue();
}

void RegisterAll(const EventStatList& list)
{
    for (const std::unique_ptr<EventStat>& stat : list)
        stat->Register();
}

void UnregisterAll(const EventStatList& list)
{
    for (const std::unique_ptr<EventStat>& stat : list)
        stat->Unregister();
}

// The statistics' pushes to the UI; a level built on the loading thread
// pushes its statistics from there.
void FireStatEvent(const std::string& event)
{
    theEventSystem->FireOnMainThread(event, nullptr);
}

void FireStatText(const std::string& event, const LocalizedString& text)
{
    NamedParams params;
    params.SetParam("Text", text);
    theEventSystem->FireOnMainThread(event, &params);
}

void FireStatText(const std::string& event, const std::string& text)
{
    NamedParams params;
    params.SetParam("Text", text);
    theEventSystem->FireOnMainThread(event, &params);
}

// Copies the text out of the parameters; a result other than PARAM_FOUND gives an empty string, so
// a caller can compare it without a null check.
std::string TextOfParam(const NamedParams& params, const char* name)
{
    const char* text = nullptr;
    return params.GetParam(name, &text) == NamedParams::PARAM_FOUND ? std::string(text) : std::string();
}

// These names complete event names such as "UICaughtCanopicJar01". Their number must be kept equal
// to CANOPIC_JARS_PER_STAGE by hand.
const char* const CANOPIC_JARS[] = {"CanopicJar01", "CanopicJar02", "CanopicJar03", "CanopicJar04"};
constexpr unsigned int CANOPIC_JARS_PER_STAGE = 4;

enum StatDisplayType
{
    STAT_DISPLAY_NUMBER,
    STAT_DISPLAY_TIME,
    STAT_DISPLAY_PERCENT,
};

void DisplayValue(unsigned int value, const char* event, StatDisplayType type)
{
    if (type == STAT_DISPLAY_TIME) {
        FireStatText(event, GetDisplayTime(value));
        return;
    }
    LocalizedString text(value, "%u");
    if (type == STAT_DISPLAY_PERCENT)
        text.LocalizeAndSet("%");
    FireStatText(event, text);
}

void DisplayStat(const EventStatList& list, int index, const char* event, StatDisplayType type)
{
    DisplayValue(ValueAt(list, index, "displayed"), event, type);
}

// In single precision and truncated; nothing attempted gives 0.
unsigned int DisplayPercentage(float part, unsigned int total, const char* event)
{
    const float percent = total == 0 ? 0.0f : 100.0f * (part / static_cast<float>(total));
    // The test keeps a negative share, from more failures than attempts, out of the conversion to
    // unsigned, which is undefined from -1 down. 5 of 7 gives 71.4 and shows 71; 8 of 7 gives 114,
    // as nothing caps the value at 100.
    const unsigned int truncated = percent > 0.0f ? static_cast<unsigned int>(percent) : 0u;
    DisplayValue(truncated, event, STAT_DISPLAY_PERCENT);
    return truncated;
}

// The part of the attempts that did not fail.
unsigned int DisplayExcludingAccuracy(const EventStatList& list, int failedIndex, int totalIndex, const char* event)
{
    const unsigned int total = ValueAt(list, totalIndex, "displayed");
    const unsigned int failed = ValueAt(list, failedIndex, "displayed");
    // Both counts become floats before the subtraction: as unsigned numbers, 2 - 3 would wrap to a
    // huge value instead of giving -1, which DisplayPercentage shows as 0.
    return DisplayPercentage(static_cast<float>(total) - static_cast<float>(failed), total, event);
}

// The part of the attempts that succeeded.
unsigned int DisplayAccuracy(const EventStatList& list, int hitIndex, int totalIndex, const char* event)
{
    return DisplayPercentage(static_cast<float>(ValueAt(list, hitIndex, "displayed")),
                             ValueAt(list, totalIndex, "displayed"), event);
}
}

StatsManager::StatsManager() = default;

StatsManager::~StatsManager()
{
    // The rank object holds a reference to this manager and reads its global stats, so it goes
    // before the lists do.
    m_rankInfo.reset();
    DestroyStats();
}

void StatsManager::Startup()
{
    if (!m_rankInfo)
        m_rankInfo = std::make_unique<RankInfo>(*this);
    RegisterEvents();
}

// The ranks load before the profile, so that OnProfileRead finds a filled table when it looks up
// the rank for the score.
void StatsManager::ThreadedLoadAfterStartup()
{
    if (m_rankInfo)
        m_rankInfo->LoadRanks();
    LoadProfileData();
}

void StatsManager::Reset()
{
    // The builders append, so the lists must be empty first or the new stats would land behind the
    // old ones and the fixed indices would reach the wrong objects.
    DestroyStats();
    AddGameGlobalStats(m_globalStats);
    AddAchievements(m_achievements);
    AddGameLevelStats(m_tempLevelStats);
    AddGameAdventureCampaignStats(m_adventureCampaignStats);
    AddGamePuzzleCampaignStats(m_puzzleCampaignStats);
    // The two campaign lists stay unregistered here; OnCampaignSelected registers the one that is
    // played.
    RegisterAll(m_globalStats);
    RegisterAll(m_achievements);
    RegisterAll(m_tempLevelStats);
    m_adventureProgressDifficulty.clear();
    ResetInsaneDifficultySelection();
    // Needs the new global list, since the rank is found from global stat 2. Its name is then
    // current when UpdateRankDisplays sends it.
    m_rankInfo->Reset();
    PushAnkhCoinsToUI();
    UpdateRankDisplays();
    FireStatEvent("HideContinueGameButton");
}

void StatsManager::DestroyStats()
{
    for (EventStatList* list :
         {&m_globalStats, &m_achievements, &m_tempLevelStats, &m_adventureCampaignStats, &m_puzzleCampaignStats})
        list->clear();
    // Points into m_perMapStats, so it is dropped before the lists it could refer to are
    // destroyed.
    m_currentMapStats = nullptr;
    m_perMapStats.clear();
}

void StatsManager::OnProfileRead()
{
    PushAnkhCoinsToUI();
    // The result is ignored on purpose of the call: it makes the rank of the loaded score current,
    // and no rank-up is announced for it.
    CheckForRankIncrease();
    UpdateRankDisplays();
    FireStatEvent(GetAdventureCampaignStat(11) != 0 ? "HideContinueGameButton" : "ShowContinueGameButton");
    // Comes after the choice above so that hiding wins: without a difficulty for the adventure in
    // progress the button stays hidden, whatever adventure stat 11 holds.
    if (m_adventureProgressDifficulty.empty())
        FireStatEvent("HideContinueGameButton");
    if (HasAchieved(7))
        EnableInsaneDifficultySelection();
}

unsigned int StatsManager::GetGlobalStat(int index) const
{
    return ValueAt(m_globalStats, index, "global");
}

unsigned int StatsManager::GetTempLevelStat(int index) const
{
    return ValueAt(m_tempLevelStats, index, "level");
}

unsigned int StatsManager::GetAdventureCampaignStat(int index) const
{
    return ValueAt(m_adventureCampaignStats, index, "adventure");
}

unsigned int StatsManager::GetPuzzleCampaignStat(int index) const
{
    return ValueAt(m_puzzleCampaignStats, index, "puzzle");
}

bool StatsManager::HasAchieved(int index) const
{
    return ValueAt(m_achievements, index, "achievement") != 0;
}

// Adds the coins of the running level to those already banked. OnLevelComplete banks the level's
// coins and then clears the level stats, so the same coins are not counted in both parts
// afterwards.
unsigned int StatsManager::GetNumAnkhCoins() const
{
    return GetTempLevelStat(1) + GetGlobalStat(0);
}

// The campaign name is compared without regard to case. A name other than the two known ones gives
// the score of the level alone.
int StatsManager::GetScore(const std::string& campaignName) const
{
    unsigned int score = GetScoreInLevel();
    if (stricmp(campaignName, "Adventure") == 0)
        score += GetAdventureCampaignStat(4);
    else if (stricmp(campaignName, "Puzzle") == 0)
        score += GetPuzzleCampaignStat(2);
    return static_cast<int>(score);
}

// Returns a copy: the jars banked for the current stage, then the one caught in this level, which
// is not banked until the level completes. With two banked and one just caught the result holds
// three names.
std::vector<std::string> StatsManager::GetCanopicJarsCollectedForCurrentStage() const
{
    const std::vector<std::string>* banked = FindCanopicJarsCollectedForStage(GetAdventureCampaignStat(0));
    std::vector<std::string> jars = banked ? *banked : std::vector<std::string>();
    if (!m_canopicJarNameCollectedInLevel.empty())
        jars.push_back(m_canopicJarNameCollectedInLevel);
    return jars;
}

unsigned int StatsManager::GetNumCanopicJarsCollectedForCurrentStage() const
{
    return static_cast<unsigned int>(GetCanopicJarsCollectedForCurrentStage().size());
}

// Gives null for a stage past the end of the table, without growing it. The pointer holds until
// the table is next resized or cleared.
const std::vector<std::string>* StatsManager::FindCanopicJarsCollectedForStage(unsigned int stage) const
{
    return stage < m_canopicJarsCollectedPerStage.size() ? &m_canopicJarsCollectedPerStage[stage] : nullptr;
}

std::vector<std::string>& StatsManager::FindOrCreateCanopicJarsCollectedForStage(unsigned int stage)
{
    // Stages between the old end and the new one get empty lists: with one entry, asking for stage
    // 3 grows the table to four. Growth can move the lists, so a reference from an earlier call
    // must not be kept across this one.
    if (m_canopicJarsCollectedPerStage.size() <= stage)
        m_canopicJarsCollectedPerStage.resize(static_cast<std::size_t>(stage) + 1);
    return m_canopicJarsCollectedPerStage[stage];
}

// Builds the map's stats on first sight of its name and returns the same list later, so its counts
// carry over between levels. m_currentMapStats keeps the address of the result, so entries must
// stay in place while other maps are added.
EventStatList& StatsManager::FindOrCreateStatListForMap(const std::string& mapName)
{
    const auto [entry, isNew] = m_perMapStats.try_emplace(mapName);
    if (isNew)
        AddPerMapStats(entry->second);
    return entry->second;
}

void StatsManager::PushAnkhCoinsToUI() const
{
    FireStatText("UIDisplayAnkhCoinCount", LocalizedString(GetNumAnkhCoins(), "%u"));
}

void StatsManager::ResetInsaneDifficultySelection() const
{
    FireStatEvent("UIHideInsaneDifficultySelection");
}

void StatsManager::EnableInsaneDifficultySelection() const
{
    FireStatEvent("UIShowInsaneDifficultySelection");
}

bool StatsManager::CheckForRankIncrease()
{
    return m_rankInfo->CheckForRankIncrease();
}

void StatsManager::UpdateRankDisplays() const
{
    NamedParams params;
    params.SetParam("Text", m_rankInfo->GetCurrentRankName());
    theEventSystem->Fire("SetRankText", &params);
}

void StatsManager::RegisterEvents()
{
    // Group 3 sees the level's and map's stats already counted by the same
    // event, group 100 the run of matches including this one, and group
    // 10000 runs after every stat.
    const auto on = [this](const char* event, int group, void (StatsManager::*handler)(const NamedParams&)) {
        theEventSystem->Register(event, group, EventSlot(this, handler));
    };
    // Lets handlers without parameters be bound too; these are registered without naming a group.
    const auto onPlain = [this](const char* event, void (StatsManager::*handler)()) {
        theEventSystem->Register(event, EventSlot(*this, [this, handler](const NamedParams&) { (this->*handler)(); }));
    };
    on("StartNewAdventure", 0, &StatsManager::OnNewAdventureStarted);
    on("NewCampaign", 0, &StatsManager::OnCampaignSelected);
    on("NewLevel", 0, &StatsManager::OnNewLevel);
    on("OnCatchAnkhCoin", 10000, &StatsManager::OnCatchCoin);
    on("OnShotMatch", 100, &StatsManager::OnShotMatch);
    on("OnShotCanopicJar", 0, &StatsManager::OnShotCanopicJar);
    // Runs last because the handler unregisters the map's stats and clears the level's: in an
    // earlier group it would do so before the stats had counted this event.
    on("LevelComplete", 10000, &StatsManager::OnLevelComplete);
    on("GameWonBeginFanfare", 3, &StatsManager::PushEndOfLevelStatsToUI);
    on("OnGameLostEnd", 3, &StatsManager::PushEndOfLevelStatsToUI);
    on("ShowScreenTreasureRoom", 0, &StatsManager::OnShowTreasureRoomScreen);
    on("ShowScreenStats1", 0, &StatsManager::OnShowStatsScreen);
    onPlain("SkipLevel", &StatsManager::ResetPlaythroughStats);
    on("GiveAllCanopicJars", 0, &StatsManager::DebugGiveAllCanopicJars);
    onPlain("AdventureCampaignComplete", &StatsManager::OnAdventureCampaignComplete);
}

void StatsManager::OnNewAdventureStarted(const NamedParams& params)
{
    // Starts a fresh run: among these are the stage (0), the campaign score (4) and the value that
    // hides the continue button (11). Stats 2, 3, 8, 9 and 10 keep their values across adventures.
    for (int index : {4, 0, 1, 5, 6, 7, 11})
        m_adventureCampaignStats[index]->Reset();
    m_canopicJarsCollectedPerStage.clear();
    params.GetParam("Params", &m_adventureProgressDifficulty);
}

void StatsManager::OnCampaignSelected(const NamedParams& params)
{
    // Both lists stop first, so a switch of campaign does not leave the former one counting. A
    // name that is neither "adventure" nor "puzzle" leaves both silent.
    UnregisterAll(m_adventureCampaignStats);
    UnregisterAll(m_puzzleCampaignStats);
    std::string name;
    params.GetParam("CampaignName", &name);
    if (stricmp(name, "adventure") == 0) {
        FireStatEvent("UIStartingAdventureCampaign");
        RegisterAll(m_adventureCampaignStats);
        return;
    }
    FireStatEvent("UIStartingNonAdventureCampaign");
    if (stricmp(name, "puzzle") == 0)
        RegisterAll(m_puzzleCampaignStats);
}

void StatsManager::OnNewLevel(const NamedParams& params)
{
    m_canopicJarNameCollectedInLevel.clear();
    for (const std::unique_ptr<EventStat>& stat : m_tempLevelStats)
        stat->Reset();
    // Follows the clearing of the level stats, so the count shown is the banked coins without
    // those of an abandoned level.
    PushAnkhCoinsToUI();

    const std::string mode = TextOfParam(params, "Mode");
    const bool isClassicOrSurvival = stricmp(mode, "Classic") == 0 || stricmp(mode, "Survival") == 0;
    const bool isPuzzle = stricmp(mode, "Puzzle") == 0;
    // A puzzle level counts no shots, misses or catchables; Register leaves
    // a registered stat alone, so none counts twice.
    for (int index : {9, 10, 11, 12, 13, 14}) {
        if (isPuzzle)
            m_globalStats[index]->Unregister();
        else
            m_globalStats[index]->Register();
    }
    // Unregisters first in either case, so a stat left listening by an earlier level or by
    // OnCampaignSelected falls silent in other modes.
    const auto countInClassicOrSurvival = [isClassicOrSurvival](EventStat& stat) {
        stat.Unregister();
        if (isClassicOrSurvival)
            stat.Register();
    };
    for (int index : {8, 9, 10})
        countInClassicOrSurvival(*m_adventureCampaignStats[index]);
    for (int index : {4, 6})
        countInClassicOrSurvival(*m_achievements[index]);

    // A level that ended without completing leaves its map's list listening:
    // it must not count this level's wins and losses on another map.
    if (m_currentMapStats)
        UnregisterAll(*m_currentMapStats);
    const char* mapName = nullptr;
    if (params.GetParam("MapName", &mapName) == NamedParams::PARAM_FOUND) {
        m_currentMapStats = &FindOrCreateStatListForMap(mapName);
        RegisterAll(*m_currentMapStats);
    } else {
        m_currentMapStats = nullptr;
    }
    // Must come after the map is chosen, as it reads m_currentMapStats; a level without a map name
    // shows 0 wins and 0 losses.
    PushLevelWinsLossesToUI();
}

void StatsManager::OnCatchCoin(const NamedParams&)
{
    PushAnkhCoinsToUI();
}

void StatsManager::OnShotMatch(const NamedParams&)
{
    NamedParams params;
    // This event's match is already in the number, because the handler runs in group 100.
    params.SetParam("NumMatches", GetNumShotMatchesInARow());
    theEventSystem->Fire("NumMatchesInARow", &params);
}

void StatsManager::OnShotCanopicJar(const NamedParams& params)
{
    // Holds one name until the level ends: OnLevelComplete banks it, while a skipped or newly
    // started level drops it.
    params.GetParam("Name", &m_canopicJarNameCollectedInLevel);
    FireStatEvent("UICaught" + m_canopicJarNameCollectedInLevel);
}

void StatsManager::OnLevelComplete(const NamedParams& params)
{
    // Banked before the level state is cleared at the end of this method, which would lose the
    // name.
    if (!m_canopicJarNameCollectedInLevel.empty())
        FindOrCreateCanopicJarsCollectedForStage(GetAdventureCampaignStat(0)).push_back(m_canopicJarNameCollectedInLevel);
    NamedParams banked;
    // Score and coins are read from the level stats, so these events have to fire before
    // ResetPlaythroughStats sets those stats to 0.
    banked.SetParam("Score", static_cast<int>(GetScoreInLevel()));
    theEventSystem->Fire("AddToScore", &banked);
    banked.SetParam("AnkhCoins", static_cast<int>(GetNumAnkhCoinsInLevel()));
    theEventSystem->Fire("AddToAnkhCoins", &banked);
    theEventSystem->Fire("AddToTotalAnkhCoins", &banked);

    const char* mapName = nullptr;
    if (params.GetParam("MapName", &mapName) == NamedParams::PARAM_FOUND)
        m_currentMapStats = &FindOrCreateStatListForMap(mapName);
    // The list stops listening but the pointer stays, so the map's wins, losses and best time can
    // still be shown after the level.
    if (m_currentMapStats)
        UnregisterAll(*m_currentMapStats);
    ResetPlaythroughStats();
}

void StatsManager::ResetPlaythroughStats()
{
    m_canopicJarNameCollectedInLevel.clear();
    for (const std::unique_ptr<EventStat>& stat : m_tempLevelStats)
        stat->Reset();
    PushAnkhCoinsToUI();
}

void StatsManager::DebugGiveAllCanopicJars(const NamedParams&)
{
    FireStatEvent("UIResetCanopicJars");
    for (const char* jar : CANOPIC_JARS)
        FireStatEvent(std::string("UICaught") + jar);
    std::vector<std::string>& stage = FindOrCreateCanopicJarsCollectedForStage(GetAdventureCampaignStat(0));
    // Replaces the stage's list instead of adding to it, so jars already banked do not appear
    // twice. The level's own jar is cleared next, or completing the level would append it as a
    // fifth.
    stage.assign(std::begin(CANOPIC_JARS), std::end(CANOPIC_JARS));
    m_canopicJarNameCollectedInLevel.clear();
}

void StatsManager::OnAdventureCampaignComplete()
{
    EnableInsaneDifficultySelection();
}

// With false it just clears the jars on display; with true it then shows the banked ones and the
// one caught in this level.
void StatsManager::PushCanopicJarsToUI(bool showCollectedJars) const
{
    FireStatEvent("UIResetCanopicJars");
    if (!showCollectedJars)
        return;
    for (const std::string& jar : GetCanopicJarsCollectedForCurrentStage())
        FireStatEvent("UIShow" + jar);
}

void StatsManager::PushLevelWinsLossesToUI() const
{
    const unsigned int wins = m_currentMapStats ? ValueAt(*m_currentMapStats, 0, "map") : 0;
    const unsigned int losses = m_currentMapStats ? ValueAt(*m_currentMapStats, 1, "map") : 0;
    FireStatText("UIDisplayLevelWins", LocalizedString(wins, "%u"));
    FireStatText("UIDisplayLevelLosses", LocalizedString(losses, "%u"));
}

void StatsManager::PushEndOfLevelStatsToUI(const NamedParams& params)
{
    std::string campaign;
    params.GetParam("Campaign", &campaign);
    bool wonGame = false;
    params.GetParam("WonGame", &wonGame);
    double time = 0.0;
    params.GetParam("Time", &time);

    FireStatEvent("UIDisplayResetEndOfLevel");
    if (stricmp(campaign, "Adventure") == 0 || stricmp(campaign, "Puzzle") == 0)
        FireStatEvent("UIDisplayShowStage");
    DisplayStat(m_tempLevelStats, 0, "UIDisplayLevelScore", STAT_DISPLAY_NUMBER);
    DisplayStat(m_tempLevelStats, 2, "UIDisplayLevelShotsFired", STAT_DISPLAY_NUMBER);
    // Stat 2 counts the shots and stat 3 those that failed: 20 shots with 5 failed give 75.
    const unsigned int accuracy = DisplayExcludingAccuracy(m_tempLevelStats, 3, 2, "UIDisplayLevelAccuracy");
    // A win without a shot has accuracy 0 and so is not perfect. Truncation does not round up to
    // it either: one failure in 200 shots gives 99.5, which counts as 99.
    if (accuracy >= 100) {
        if (accuracy > 100)
            theLog->Printf(Rgba::GOLD, "Accuracy is %d?\n", static_cast<int>(accuracy));
        if (wonGame)
            theEventSystem->Fire("PerfectAccuracyForALevel", nullptr);
    }
    DisplayStat(m_tempLevelStats, 1, "UIDisplayLevelAnkhCoins", STAT_DISPLAY_NUMBER);
    DisplayStat(m_tempLevelStats, 5, "UIDisplayLevelTreasuresCaught", STAT_DISPLAY_NUMBER);
    DisplayStat(m_tempLevelStats, 9, "UIDisplayLevelMaxCombo", STAT_DISPLAY_NUMBER);
    DisplayStat(m_tempLevelStats, 7, "UIDisplayLevelMaxChain", STAT_DISPLAY_NUMBER);

    NamedParams rest;
    rest.SetParam("Text", std::to_string(GetNumCanopicJarsCollectedForCurrentStage()) + " / " +
                              std::to_string(CANOPIC_JARS_PER_STAGE));
    theEventSystem->Fire("UIDisplayCanopicJars", &rest);
    // A missing or negative time shows as 0, and fractions are cut: 83.9 becomes 83.
    rest.SetParam("Text", GetDisplayTime(time > 0.0 ? static_cast<unsigned int>(time) : 0u));
    theEventSystem->Fire("UIDisplayLevelTime", &rest);
    // Without a current map there is no best time to read, and the event is not fired.
    if (m_currentMapStats) {
        rest.SetParam("Text", GetDisplayTime(ValueAt(*m_currentMapStats, 2, "map")));
        theEventSystem->Fire("UIDisplayBestSurvivalTime", &rest);
    }
}

void StatsManager::OnShowStatsScreen(const NamedParams&)
{
    const struct
    {
        int index;
        const char* event;
        StatDisplayType type;
    } before[] = {
        {2, "UIDisplayGlobalScore", STAT_DISPLAY_NUMBER},
        {3, "UIDisplayPlayedTime", STAT_DISPLAY_TIME},
        {4, "UIDisplayTimesAdventureCompleteEasy", STAT_DISPLAY_NUMBER},
        {5, "UIDisplayTimesAdventureCompleteMedium", STAT_DISPLAY_NUMBER},
        {6, "UIDisplayTimesAdventureCompleteHard", STAT_DISPLAY_NUMBER},
        {7, "UIDisplayTimesAdventureCompleteInsane", STAT_DISPLAY_NUMBER},
        {8, "UIDisplayTimesPuzzleComplete", STAT_DISPLAY_NUMBER},
    };
    for (const auto& stat : before)
        DisplayStat(m_globalStats, stat.index, stat.event, stat.type);
    // The two accuracies are counted in opposite ways: stat 10 holds the failures among the shots
    // of stat 9, while stat 12 holds the successes among the attempts of stat 11.
    DisplayExcludingAccuracy(m_globalStats, 10, 9, "UIDisplayGlobalAccuracy");
    DisplayAccuracy(m_globalStats, 12, 11, "UIDisplayGlobalCaughtAccuracy");
    DisplayStat(m_globalStats, 9, "UIDisplayTotalShots", STAT_DISPLAY_NUMBER);
    DisplayStat(m_globalStats, 13, "UIDisplayMaxMatchesInARow", STAT_DISPLAY_NUMBER);
    DisplayStat(m_globalStats, 14, "UIDisplayMaxChainReaction", STAT_DISPLAY_NUMBER);
    DisplayStat(m_globalStats, 1, "UIDisplayTotalAnkhCoins", STAT_DISPLAY_NUMBER);
}

void StatsManager::OnShowTreasureRoomScreen(const NamedParams&)
{
    FireStatEvent("UITreasureRoomReset");
    // The position in the list also picks the UI event, so the achievements table and the events
    // of GetAchievementUIShowEvent must keep the same order and length.
    for (int index = 0; index < static_cast<int>(m_achievements.size()); ++index) {
        if (m_achievements[index]->GetValue() != 0)
            FireStatEvent(GetAchievementUIShowEvent(index));
    }
}
