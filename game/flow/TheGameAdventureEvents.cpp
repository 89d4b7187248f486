// The adventure's road from the menus: the pyramid screen's selection, a
// new adventure at a difficulty and a saved one continued.
#include "game/flow/TheGame.h"

#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"
#include "files/QuilPath.h"
#include "game/flow/GameCampaign.h"
#include "game/flow/GameEventList.h"
#include "game/results/StatsManager.h"
#include "ui/GameUI.h"
#include "ui/UIScreen.h"

#include <string>

namespace
{
// The adventure statistics of the saved game: its stage and level (both
// counted from 0) and whether it is complete.
constexpr int ADVENTURE_SAVED_STAGE = 0;
constexpr int ADVENTURE_SAVED_LEVEL = 1;
constexpr int ADVENTURE_COMPLETED = 11;
// The pyramid's top: the whole pyramid of a completed adventure.
constexpr unsigned int PYRAMID_COMPLETED_STAGE = 11;

void FireAdventureEvent(const std::string& name)
{
    theEventSystem->Fire(name, nullptr);
}
} // namespace

// True in either loading state, and then the request is only logged. Handlers ask this first and
// return at once, so a menu event arriving during a load leaves m_campaign and the names as they
// were.
bool TheGame::IsSelectionIgnoredWhileLoading(const char* eventName) const
{
    if (m_gameState.m_currentState != GAME_STATE_LOADING_SCENE &&
        m_gameState.m_currentState != GAME_STATE_LOADING_MENUS)
        return false;
    theLog->Printf(Rgba::YELLOW, "\"%s\" while the game loads; ignored.\n", eventName);
    return true;
}

// Guards the handlers that dereference m_campaign. When it is null the error is logged and the
// caller must return.
bool TheGame::HasCampaignFor(const char* eventName) const
{
    if (m_campaign)
        return true;
    theLog->Printf(Rgba::RED, "ERROR: \"%s\" without a game campaign; nothing to start.\n", eventName);
    return false;
}

void TheGame::RequestNewAdventureCampaign(const NamedParams&)
{
    if (IsSelectionIgnoredWhileLoading("SelectAdventureCampaign"))
        return;
    // The old campaign is destroyed before the new one is created, so the two do not exist side by
    // side.
    m_campaign.reset();
    m_campaignName = "Adventure";
    m_campaign = GameCampaign::Create(m_campaignName, "");
    FireAdventureEvent("ResetPyramid");
    // An empty difficulty name means there is no saved adventure: the pyramid stays as
    // "ResetPyramid" left it and there is nothing to continue.
    if (theStats->GetAdventureProgressDifficulty().empty()) {
        FireAdventureEvent(GAME_EVENT_HIDE_CONTINUE_GAME_BUTTON);
        return;
    }
    // A saved stage of 3 fires "ShowStage3" and shows the continue button. A completed adventure
    // fires "ShowStage11" whatever stage is saved, and does not ask for the button.
    const bool completed = theStats->GetAdventureCampaignStat(ADVENTURE_COMPLETED) != 0;
    const unsigned int stage =
        completed ? PYRAMID_COMPLETED_STAGE : theStats->GetAdventureCampaignStat(ADVENTURE_SAVED_STAGE);
    FireAdventureEvent("ShowStage" + std::to_string(stage));
    if (!completed)
        FireAdventureEvent(GAME_EVENT_SHOW_CONTINUE_GAME_BUTTON);
}

void TheGame::ContinueAdventureCampaign(const NamedParams&)
{
    // The loading test stands first, so during a load the missing-campaign error is not logged as
    // well.
    if (IsSelectionIgnoredWhileLoading("ContinueAdventureCampaign") || !HasCampaignFor("ContinueAdventureCampaign"))
        return;
    m_levelChosenAtConsole = false;
    // The saved difficulty goes into the campaign first. The name is then read back below, so
    // m_difficultyName ends as what the campaign holds.
    m_difficultyName = theStats->GetAdventureProgressDifficulty();
    m_campaign->SetDifficultyLevel(m_difficultyName);
    m_levelName.clear();
    m_campaignName = m_campaign->GetName();
    m_difficultyName = m_campaign->GetDifficulty();
    const unsigned int stage = theStats->GetAdventureCampaignStat(ADVENTURE_SAVED_STAGE);
    const unsigned int level = theStats->GetAdventureCampaignStat(ADVENTURE_SAVED_LEVEL);
    // Stage and level must be in the campaign before the doors or story screens are pushed, as
    // these lead on to the level. Saved level 0 goes through the story, while level 2, say, goes
    // straight to the doors, whose callback requests the game.
    m_campaign->SetStageAndLevel(stage, level);
    SetDoorTransition(
        QuilPath("GameDataPath", BasicPath<>::GroomSlashes(m_campaign->GetStageTransitionTextureNameRoot(stage))));
    // The screen may be absent, and then the rest goes on without its exit animation.
    if (UIScreen* pyramid = theGameUI->GetScreenForName("Pyramid"))
        pyramid->SetOutAnimName("out");
    // A stage's story comes before its first level.
    if (level == 0)
        PushTransitionStoryScreens();
    else
        theGameUI->PushDialog(GetCurrentDoorTransition(), [this] { RequestNewGame(); });
}

void TheGame::StartNewAdventureCampaign(const NamedParams& params)
{
    if (IsSelectionIgnoredWhileLoading("StartNewAdventure") || !HasCampaignFor("StartNewAdventure"))
        return;
    std::string difficulty;
    params.GetParam("Params", &difficulty);
    m_levelChosenAtConsole = false;
    m_campaign->SetDifficultyLevel(difficulty);
    // A new adventure starts at the first level of the first stage, which is why the title and
    // story below are asked for stage 0.
    m_campaign->SetStageAndLevel(0, 0);
    FireAdventureEvent(GAME_EVENT_SHOW_CONTINUE_GAME_BUTTON);
    m_levelName.clear();
    m_campaignName = m_campaign->GetName();
    m_difficultyName = m_campaign->GetDifficulty();
    PushTransitionStoryScreens();
    // One bag serves both events: the title is fired before "Text" is replaced by the story. Both
    // follow the push of the story screens that precedes them.
    NamedParams texts;
    texts.SetParam("Text", m_campaign->GetStageTitle(0));
    theEventSystem->Fire("SetStageDisplayText", &texts);
    texts.SetParam("Text", m_campaign->GetStageStory(0));
    theEventSystem->Fire("SetStoryText", &texts);
}
