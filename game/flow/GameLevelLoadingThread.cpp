/*
 * Runs one level build from start to end, in a fixed order: stage texts, build, profile save,
 * animation release, callback. The outcome travels in a flag and a message that the handlers fill
 * in, so the later steps run alike whether the build succeeded, returned false or threw a standard
 * exception. The campaign and the controller are not owned here and must stay alive until Run has
 * ended.
 */
#include "game/flow/GameLevelLoadingThread.h"

#include "animation/AnimSystem.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"
#include "game/flow/GameCampaign.h"
#include "game/results/StatsManager.h"
#include "profiles/ProfileSystem.h"

#include <exception>
#include <new>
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
    // IsReady is asked first because the second test already goes through theStats. Levels count
    // from 0 within a stage, so only level 0 announces the stage; at level 3 no text is fired.
    if (theStats.IsReady() && theStats->GetAdventureCampaignStat(LOADER_ADVENTURE_STAT_LEVEL) == 0) {
        const unsigned int stage = theStats->GetAdventureCampaignStat(LOADER_ADVENTURE_STAT_STAGE);
        NamedParams params;
        params.SetParam("Text", m_campaign->GetStageTitle(stage));
        theEventSystem->FireOnMainThread("SetStageDisplayText", &params);
        params.SetParam("Text", m_campaign->GetStageStory(stage));
        theEventSystem->FireOnMainThread("SetStoryText", &params);
    }
    bool built = false;
    std::string failure;
    // std::bad_alloc derives from std::exception, so its handler has to come first; behind the
    // general one it would never be reached.
    try {
        built = m_levelName.empty() ? m_campaign->StartNewLevel(*m_shooterController)
                                    : m_campaign->GoToLevel(*m_shooterController, m_levelName, m_levelType);
        if (!built)
            failure = "The level " + LevelName() + " could not be loaded.";
    } catch (const std::bad_alloc&) {
        // Memory ran out in no reader that could name its file: the level
        // itself is too big for the game.
        failure = "The level " + LevelName() + " is too big for the game: there is not enough memory to load it.";
        theLog->Printf(Rgba::RED, "ERROR: %s\n", failure.c_str());
    } catch (const std::exception& error) {
        // Bad data: the level is refused and the program goes on.
        failure = error.what();
        theLog->Printf(Rgba::RED, "ERROR: The level %s could not be built: %s\n", LevelName().c_str(),
                       failure.c_str());
    }
    // These steps stand after the handlers so that a failed build gets them too. The callback
    // comes last, when the profile save and the animation release have been called, and it runs on
    // this thread.
    theProfileSystem->SaveProfile();
    theAnimSystem.SetDoneWithThreadedLoad(true);
    m_built(built, failure);
}

std::string GameLevelLoadingThread::LevelName() const
{
    return m_levelName.empty() ? m_campaign->GetCurrentLevelName() : m_levelName;
}
