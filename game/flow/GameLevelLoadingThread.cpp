#include "game/flow/GameLevelLoadingThread.h"

#include "animation/AnimSystem.h"
#include "game/flow/GameCampaign.h"
#include "game/results/StatsManager.h"
#include "profiles/ProfileSystem.h"

#include <utility>

namespace
{
// The adventure statistics that place the player: the stage, and the level
// within it.
constexpr int ADVENTURE_STAT_STAGE = 0;
constexpr int ADVENTURE_STAT_LEVEL = 1;
}

GameLevelLoadingThread::GameLevelLoadingThread(GameCampaign* campaign, ShooterController* controller,
                                               const std::string& levelName, const std::string& levelType,
                                               TextEventCallback textEvent, BuiltCallback built)
    : m_campaign(campaign),
      m_shooterController(controller),
      m_levelName(levelName),
      m_levelType(levelType),
      m_textEvent(std::move(textEvent)),
      m_built(std::move(built))
{
}

void GameLevelLoadingThread::Run()
{
    if (theStats.IsReady() && theStats->GetAdventureCampaignStat(ADVENTURE_STAT_LEVEL) == 0) {
        const unsigned int stage = theStats->GetAdventureCampaignStat(ADVENTURE_STAT_STAGE);
        m_textEvent("SetStageDisplayText", m_campaign->GetStageTitle(stage));
        m_textEvent("SetStoryText", m_campaign->GetStageStory(stage));
    }
    const bool built = m_levelName.empty()
                           ? m_campaign->StartNewLevel(*m_shooterController)
                           : m_campaign->GoToLevel(*m_shooterController, m_levelName, m_levelType);
    theProfileSystem->SaveProfile();
    theAnimSystem.SetDoneWithThreadedLoad(true);
    m_built(built);
}
