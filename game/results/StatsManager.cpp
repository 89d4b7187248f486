#include "game/results/StatsManager.h"

#include "core/AssertionFailure.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "core/StringUtils.h"
#include "files/LocalizedString.h"
#include "game/results/EventStatTables.h"
#include "game/results/RankInfo.h"
#include "ui/GameUI.h"

template <>
void SubsystemBase<StatsManager>::SetDependencies()
{
    AddStartupRequirement(theGameUI);
}

Subsystem<StatsManager> theStats(StatsManager::STATSSYSTEM_NAME, UPDATE_QUEUE_SERVICES);

namespace
{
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

void Fire(const char* event)
{
    theEventSystem->Fire(event, nullptr);
}
}

StatsManager::StatsManager() = default;

StatsManager::~StatsManager()
{
    m_rankInfo.reset();
    DestroyStats();
}

void StatsManager::Startup()
{
    if (!m_rankInfo)
        m_rankInfo = std::make_unique<RankInfo>(*this);
}

void StatsManager::ThreadedLoadAfterStartup()
{
    if (m_rankInfo)
        m_rankInfo->LoadRanks();
    LoadProfileData();
}

void StatsManager::Reset()
{
    DestroyStats();
    AddGameGlobalStats(m_globalStats);
    AddAchievements(m_achievements);
    AddGameLevelStats(m_tempLevelStats);
    AddGameAdventureCampaignStats(m_adventureCampaignStats);
    AddGamePuzzleCampaignStats(m_puzzleCampaignStats);
    RegisterAll(m_globalStats);
    RegisterAll(m_achievements);
    RegisterAll(m_tempLevelStats);
    m_adventureProgressDifficulty.clear();
    ResetInsaneDifficultySelection();
    m_rankInfo->Reset();
    PushAnkhCoinsToUI();
    UpdateRankDisplays();
    Fire("HideContinueGameButton");
}

void StatsManager::DestroyStats()
{
    for (EventStatList* list :
         {&m_globalStats, &m_achievements, &m_tempLevelStats, &m_adventureCampaignStats, &m_puzzleCampaignStats})
        list->clear();
    m_currentMapStats = nullptr;
    m_perMapStats.clear();
}

void StatsManager::OnProfileRead()
{
    PushAnkhCoinsToUI();
    CheckForRankIncrease();
    UpdateRankDisplays();
    Fire(GetAdventureCampaignStat(11) != 0 ? "HideContinueGameButton" : "ShowContinueGameButton");
    if (m_adventureProgressDifficulty.empty())
        Fire("HideContinueGameButton");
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

unsigned int StatsManager::GetNumAnkhCoins() const
{
    return GetTempLevelStat(1) + GetGlobalStat(0);
}

int StatsManager::GetScore(const std::string& campaignName) const
{
    unsigned int score = GetScoreInLevel();
    if (stricmp(campaignName, "Adventure") == 0)
        score += GetAdventureCampaignStat(4);
    else if (stricmp(campaignName, "Puzzle") == 0)
        score += GetPuzzleCampaignStat(2);
    return static_cast<int>(score);
}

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

const std::vector<std::string>* StatsManager::FindCanopicJarsCollectedForStage(unsigned int stage) const
{
    return stage < m_canopicJarsCollectedPerStage.size() ? &m_canopicJarsCollectedPerStage[stage] : nullptr;
}

std::vector<std::string>& StatsManager::FindOrCreateCanopicJarsCollectedForStage(unsigned int stage)
{
    if (m_canopicJarsCollectedPerStage.size() <= stage)
        m_canopicJarsCollectedPerStage.resize(static_cast<std::size_t>(stage) + 1);
    return m_canopicJarsCollectedPerStage[stage];
}

EventStatList& StatsManager::FindOrCreateStatListForMap(const std::string& mapName)
{
    const auto [entry, isNew] = m_perMapStats.try_emplace(mapName);
    if (isNew)
        AddPerMapStats(entry->second);
    return entry->second;
}

void StatsManager::PushAnkhCoinsToUI() const
{
    NamedParams params;
    params.SetParam("Text", LocalizedString(GetNumAnkhCoins(), "%u"));
    theEventSystem->Fire("UIDisplayAnkhCoinCount", &params);
}

void StatsManager::ResetInsaneDifficultySelection() const
{
    Fire("UIHideInsaneDifficultySelection");
}

void StatsManager::EnableInsaneDifficultySelection() const
{
    Fire("UIShowInsaneDifficultySelection");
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
