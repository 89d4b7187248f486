// The menus' roads into the puzzle campaign and free play: a campaign is
// chosen, then a level on its level-select screen, then (free play only) a
// difficulty; the doors close and the level loads from their callback.
#include "game/flow/TheGame.h"

#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"
#include "core/StringUtils.h"
#include "files/QuilPath.h"
#include "game/flow/GameCampaign.h"
#include "game/flow/LevelSelectUIManager.h"
#include "game/results/StatsManager.h"
#include "ui/GameUI.h"

namespace
{
// The puzzle statistics that record the furthest stage and level reached.
constexpr int PUZZLE_STAT_STAGE = 0;
constexpr int PUZZLE_STAT_LEVEL = 1;

std::string ReadChoice(const NamedParams& params)
{
    std::string choice;
    params.GetParam("Params", &choice);
    return choice;
}
} // namespace

void TheGame::RequestNewPuzzleCampaign(const NamedParams&)
{
    if (IsSelectionIgnoredWhileLoading("SelectPuzzleCampaign"))
        return;
    std::unique_ptr<GameCampaign> campaign = GameCampaign::Create("Puzzle", "");
    if (!campaign)
        return;
    m_campaign = std::move(campaign);
    m_campaignName = m_campaign->GetName();
    m_levelSelectUIManager.reset();
    m_levelSelectUIManager =
        LevelSelectUIManager::CreateAndFillUpTo(m_campaign.get(), theStats->GetPuzzleCampaignStat(PUZZLE_STAT_STAGE),
                                                theStats->GetPuzzleCampaignStat(PUZZLE_STAT_LEVEL));
}

void TheGame::OnSelectedFreeplayCampaign(const NamedParams& params)
{
    if (IsSelectionIgnoredWhileLoading("SelectFreeplayCampaign"))
        return;
    std::unique_ptr<GameCampaign> campaign = GameCampaign::Create(ReadChoice(params), "");
    if (!campaign)
        return;
    m_campaign = std::move(campaign);
    m_campaignName = m_campaign->GetName();
    // The menus' next frame builds the level-select manager for it.
    RequestLevelSelectRebuild();
}

void TheGame::OnSelectedFreeplayLevel(const NamedParams& params)
{
    if (IsSelectionIgnoredWhileLoading("OnSelectedCampaignLevel"))
        return;
    params.GetParam("LevelName", &m_levelName);
    if (stricmp(m_campaignName, "puzzle") == 0) {
        // Puzzle levels have no difficulty to choose.
        NamedParams start;
        start.SetParam<std::string>("Params", "Easy");
        theEventSystem->Fire("StartNewFreeplayLevel", &start);
        return;
    }
    theGameUI->PushDialog("difficultyFreeplay");
}

void TheGame::StartNewFreeplayCampaign(const NamedParams& params)
{
    if (IsSelectionIgnoredWhileLoading("StartNewFreeplayLevel"))
        return;
    if (!m_campaign) {
        theLog->Printf(Rgba::RED, "ERROR: No game campaign: no level to start.\n");
        return;
    }
    m_levelChosenAtConsole = false;
    m_campaign->SetDifficultyLevel(ReadChoice(params));
    m_campaignName = m_campaign->GetName();
    m_difficultyName = m_campaign->GetDifficulty();
    SetDoorTransition(QuilPath());
    theGameUI->PushDialog(GetCurrentDoorTransition(), [this] { RequestNewGame(); });
}

void TheGame::DoneWithFreeplayCampaignMenu(const NamedParams&)
{
    if (IsSelectionIgnoredWhileLoading("UIDoneWithFreeplayMenu"))
        return;
    m_campaign.reset();
}
