#include "game/flow/GameLevelLoadingThread.h"

#include "animation/AnimSystem.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "game/flow/GameCampaign.h"
#include "game/results/StatsManager.h"
#include "profiles/ProfileSystem.h"

#include <utility>

namespace
{
// The adventure statistics that place the player: the stage, and the level
// within it.
constexpr int LOADER_ADVENTURE_STAT_STAGE = 0;
constexpr int LOADER_ADVENTURE_STAT_LEVEL = 1;
}

GameLevelLoadingThread::GameLevelLoadingThread(GameCampaign* campaign, ShooterController* controller,
                                               const std::string& levelName, const std::string& levelType,
                                               BuiltCallback built)
    : m_campaign(campaign),
      m_shooterController(controller),
      m_levelName(levelName),
      m_levelType(levelType),
      m_built(std::move(built))
{
}

void GameLevelLoadingThread::Run()
{
    if (theStats.IsReady() && theStats->GetAdventureCampaignStat(LOADER_ADVENTURE_STAT_LEVEL) == 0) {
        const unsigned int stage = theStats->GetAdventureCampaignStat(LOADER_ADVENTURE_STAT_STAGE);
        NamedParams params;
        params.SetParam("Text", m_campaign->GetStageTitle(stage));
        theEventSystem->FireOnMainThread("SetStageDisplayText", &params);
        params.SetParam("Text", m_campaign->GetStageStory(stage));
        theEventSystem->FireOnMainThread("SetStoryText", &params);
    }
    const bool built = m_levelName.empty()
                           ? m_campaign->StartNewLevel(*m_shooterController)
                           : m_campaign->GoToLevel(*m_shooterController, m_levelName, m_levelType);
    theProfileSystem->SaveProfile();
    theAnimSystem.SetDoneWithThreadedLoad(true);
    m_built(built);
}
