#pragma once
#include "core/EventTrackable.h"
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"
#include "game/results/EventStat.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class NamedParams;
class RankInfo;

// The selected profile's statistics: lists of event stats that count game
// events by themselves while registered (the global, achievement and level
// lists as soon as a profile is applied), the canopic jars banked per
// adventure stage, the difficulty of the adventure in progress and the rank.
// Indexed queries take the indices of the stat tables; an index outside its
// list is a programming error.
class StatsManager : public SubsystemImplementation, public EventTrackable
{
public:
    static constexpr const char* STATSSYSTEM_NAME = "Stats system";

    StatsManager();
    ~StatsManager() override;

    void Startup() override;
    // Loads the ranks, then asks for the profile's chunk.
    void ThreadedLoadAfterStartup() override;
    void Shutdown() override {}
    void Update() override {}

    // Rebuilds every list for a new or newly selected profile; the jar lists
    // stay.
    void Reset();
    void DestroyStats();
    // After the chunk has read a profile: pushes the coins and the rank and
    // sets the continue and difficulty choices.
    void OnProfileRead();

    unsigned int GetGlobalStat(int index) const;
    unsigned int GetTempLevelStat(int index) const;
    unsigned int GetAdventureCampaignStat(int index) const;
    unsigned int GetPuzzleCampaignStat(int index) const;
    bool HasAchieved(int index) const;
    unsigned int GetScoreInLevel() const { return GetTempLevelStat(0); }
    unsigned int GetNumAnkhCoinsInLevel() const { return GetTempLevelStat(1); }
    // Banked coins plus those caught in the level being played.
    unsigned int GetNumAnkhCoins() const;
    unsigned int GetNumShotMatchesInARow() const { return GetTempLevelStat(8); }
    // The level score plus the score of the campaign "Adventure" or "Puzzle"
    // (any case); the level score alone for another name.
    int GetScore(const std::string& campaignName) const;
    const std::string& GetAdventureProgressDifficulty() const { return m_adventureProgressDifficulty; }
    const std::string& GetCanopicJarNameCollectedInLevel() const { return m_canopicJarNameCollectedInLevel; }
    // The jars banked for the current stage (adventure stat 0) and the one
    // shot in this level, if any.
    std::vector<std::string> GetCanopicJarsCollectedForCurrentStage() const;
    unsigned int GetNumCanopicJarsCollectedForCurrentStage() const;
    // Null when the stage has no entry.
    const std::vector<std::string>* FindCanopicJarsCollectedForStage(unsigned int stage) const;
    std::vector<std::string>& FindOrCreateCanopicJarsCollectedForStage(unsigned int stage);
    EventStatList& FindOrCreateStatListForMap(const std::string& mapName);

    // Fires "UIDisplayAnkhCoinCount" with the count as its "Text".
    void PushAnkhCoinsToUI() const;
    void ResetInsaneDifficultySelection() const;
    void EnableInsaneDifficultySelection() const;
    bool CheckForRankIncrease();
    // Fires "SetRankText" with the current rank's name.
    void UpdateRankDisplays() const;
    RankInfo& GetRankInfo() { return *m_rankInfo; }

    // The game events: which lists listen per campaign and level mode, and
    // the banking of a completed level. Made once, by Startup.
    void RegisterEvents();
    void OnNewAdventureStarted(const NamedParams& params);
    void OnCampaignSelected(const NamedParams& params);
    void OnNewLevel(const NamedParams& params);
    void OnCatchCoin(const NamedParams& params);
    void OnShotMatch(const NamedParams& params);
    void OnShotCanopicJar(const NamedParams& params);
    void OnLevelComplete(const NamedParams& params);
    void DebugGiveAllCanopicJars(const NamedParams& params);
    // Ends the level run without banking its score, coins or jar.
    void ResetPlaythroughStats();
    void OnAdventureCampaignComplete();

    // The screens' figures, sent as "UI..." events with their "Text".
    void PushCanopicJarsToUI(bool showCollectedJars) const;
    // 0 and 0 before the first level.
    void PushLevelWinsLossesToUI() const;
    void PushEndOfLevelStatsToUI(const NamedParams& params);
    void OnShowStatsScreen(const NamedParams& params);
    void OnShowTreasureRoomScreen(const NamedParams& params);

private:
    friend class StatsManagerProfileChunk;

    EventStatList m_globalStats;
    EventStatList m_achievements;
    EventStatList m_tempLevelStats;
    std::string m_canopicJarNameCollectedInLevel;
    EventStatList m_adventureCampaignStats;
    std::string m_adventureProgressDifficulty;
    std::vector<std::vector<std::string>> m_canopicJarsCollectedPerStage;
    EventStatList m_puzzleCampaignStats;
    // Keys compare byte by byte: map names are case-sensitive.
    std::map<std::string, EventStatList> m_perMapStats;
    EventStatList* m_currentMapStats = nullptr;
    std::unique_ptr<RankInfo> m_rankInfo;
};

extern Subsystem<StatsManager> theStats;
