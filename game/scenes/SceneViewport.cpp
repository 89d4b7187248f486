/*
 * Takes one level from its intro plaque through any help screens into play and on to its won or
 * lost ending. A state machine holds the phase: the intro and the help query are polled from
 * AdvanceTime, while closed help screens and the level's result arrive through the event system
 * and are turned into the machine's own events. The scene does the playing, the end-of-level stats
 * do the tally, and the HUD, plaque and help screens are stacked as dialogs, so pushes and pops
 * must stay paired.
 */
#include "game/scenes/SceneViewport.h"

#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"
#include "core/StringUtils.h"
#include "files/LocalizedString.h"
#include "game/flow/GameCampaignBehavior.h"
#include "game/results/EndOfLevelStatsManager.h"
#include "game/results/StatsManager.h"
#include "game/scenes/Scene.h"
#include "game/scenes/ScenePuzzle.h"
#include "game/scenes/SceneSurvival.h"
#include "profiles/Zarel3ProfileData.h"
#include "ui/GameUI.h"

#include <string>
#include <utility>

namespace
{
// "3 - 1" for the first level of the third stage; the bonus level's key.
std::string GetStageLevelString(int stage, int level)
{
    if (level < 0)
        return "#Bonus";
    return std::to_string(stage + 1) + " - " + std::to_string(level + 1);
}

constexpr unsigned int ALL_CANOPIC_JARS = 4;
} // namespace

// Takes ownership of the scene, which must not be null: PushHudDataToUI uses it before the
// constructor ends.
SceneViewport::SceneViewport(std::unique_ptr<Scene> scene, int stage, int level, bool isAtLastLevelOfStage,
                             bool isAtEndOfGame)
    : m_scene(std::move(scene)), m_level(level), m_stage(stage), m_isAtEndOfGame(isAtEndOfGame),
      m_isAtLastLevelOfStage(isAtLastLevelOfStage), m_stateMachine(Waiting, "SceneViewport")
{
    // These two states are polled on each step; the others have no update method and wait for an
    // event.
    m_stateMachine.addUpdateMethod(Intro, &SceneViewport::AdvanceTimeIntro);
    m_stateMachine.addUpdateMethod(QueryingHowToPlay, &SceneViewport::AdvanceTimeQueryingHowToPlay);
    // Each entry names the event, the state it leaves, the state it enters and the method run for
    // the change, if there is one.
    m_stateMachine.addEventMethod(StartIntro, Waiting, Intro, &SceneViewport::SetupIntroBanner);
    m_stateMachine.addEventMethod(QueryHowToPlay, Intro, QueryingHowToPlay, &SceneViewport::TeardownIntroBanner);
    // A closed help screen leads back to the query, not to play, so a player who has several
    // screens still to see gets them one after another.
    for (SceneViewportStates screen : {HowToPlay, WildBallHelp, ColorReplacerHelp, ReflectorHelp})
        m_stateMachine.addEventMethod(QueryHowToPlay, screen, QueryingHowToPlay, nullptr);
    m_stateMachine.addEventMethod(DisplayHowToPlay, QueryingHowToPlay, HowToPlay, &SceneViewport::PushHowToPlayScreen);
    m_stateMachine.addEventMethod(DisplayWildBallHelp, QueryingHowToPlay, WildBallHelp,
                                  &SceneViewport::PushWildBallHelpScreen);
    m_stateMachine.addEventMethod(DisplayColorReplacerHelp, QueryingHowToPlay, ColorReplacerHelp,
                                  &SceneViewport::PushColorReplacerHelpScreen);
    m_stateMachine.addEventMethod(DisplayReflectorHelp, QueryingHowToPlay, ReflectorHelp,
                                  &SceneViewport::PushReflectorHelpScreen);
    m_stateMachine.addEventMethod(StartPlaying, QueryingHowToPlay, Playing, &SceneViewport::StartPlayingLevel);
    // For PushHowToPlayScreen, which goes straight to play when the mode has no such screen.
    m_stateMachine.addEventMethod(StartPlaying, HowToPlay, Playing, &SceneViewport::StartPlayingLevel);
    m_stateMachine.addEventMethod(GameLost, Playing, Lost, nullptr);
    m_stateMachine.addEventMethod(GameWon, Playing, Won, nullptr);
    m_stateMachine.addEventMethod(Finish, Won, Done, nullptr);
    m_stateMachine.addEventMethod(Finish, Lost, Done, nullptr);

    // The help screens' states and events log as their numbers.
    const std::pair<SceneViewportStates, const char*> stateNames[] = {
        {Waiting, "Waiting"}, {Intro, "Intro"}, {QueryingHowToPlay, "QueryingHowToPlay"}, {HowToPlay, "HowToPlay"},
        {Playing, "Playing"}, {Lost, "Lost"},   {Won, "Won"},                             {Done, "Done"}};
    for (const auto& [state, name] : stateNames)
        m_stateMachine.setStateName(state, name);
    // Finish is logged under the name of the state it leads to.
    const std::pair<SceneViewportEvents, const char*> eventNames[] = {
        {StartIntro, "StartIntro"},     {QueryHowToPlay, "QueryHowToPlay"}, {DisplayHowToPlay, "DisplayHowToPlay"},
        {StartPlaying, "StartPlaying"}, {GameLost, "GameLost"},             {GameWon, "GameWon"},
        {Finish, "Done"}};
    for (const auto& [event, name] : eventNames)
        m_stateMachine.setEventName(event, name);
    m_stateMachine.enableLogging(true);

    // Made before the events are registered, because the handlers for a won or lost level use it.
    m_endOfLevelStats = std::make_unique<EndOfLevelStatsManager>();
    RegisterEvents();
    PushHudDataToUI();
}

SceneViewport::~SceneViewport()
{
    // Fixes the order of destruction, scene first and then stats, whatever the order in which the
    // members are declared.
    m_scene.reset();
    m_endOfLevelStats.reset();
}

void SceneViewport::RegisterEvents()
{
    using Handler = void (SceneViewport::*)(const NamedParams&);
    const std::pair<const char*, Handler> handlers[] = {
        {"OnGameLostEnd", &SceneViewport::OnGameLost},
        {"OnGameWon", &SceneViewport::OnGameWon},
        {"OnInstructionScreenComplete", &SceneViewport::OnFinishedHowToPlayScreen},
        {"OnPuzzleHelpOK", &SceneViewport::OnFinishedHelpScreen},
        {"BeginEndOfStage", &SceneViewport::OnReachedEndOfStage},
    };
    // The handler is copied by an init-capture: C++17 does not let a lambda capture a structured
    // binding by name, and a reference into the table would dangle once this method returns.
    for (const auto& [name, handler] : handlers)
        theEventSystem->Register(name, EventSlot(*this, [this, handler = handler](const NamedParams& params) {
                                     (this->*handler)(params);
                                 }));
}

void SceneViewport::Begin()
{
    theEventSystem->Fire("StopMusic", nullptr);
    // Pushed before the intro starts, so the plaque lies on top of the HUD and popping one dialog
    // uncovers the HUD again.
    theGameUI->PushDialog(m_scene->GetHudScreenName());
    m_stateMachine.event(StartIntro, this);
    // The effect runs on into play; StopLevelEffectsAndMusic ends it when the level is won or
    // lost.
    if (theStats->GetNumCanopicJarsCollectedForCurrentStage() == ALL_CANOPIC_JARS)
        theEventSystem->Fire("UIStartBonusLevelUnlockedEffect", nullptr);
}

void SceneViewport::AdvanceTime(double previousSeconds, double currentSeconds)
{
    m_lastStepSeconds = currentSeconds - previousSeconds;
    // The scene and the stats are stepped whatever the state, so the scene also gets time during
    // the intro and the help screens, before StartPlayingLevel calls its Start.
    m_stateMachine.update(this);
    m_scene->AdvanceTime(previousSeconds, currentSeconds);
    m_endOfLevelStats->AdvanceTime(m_lastStepSeconds);
}

void SceneViewport::Draw() const { m_scene->Draw(); }

// Answers from the end-of-level tally, not from the state machine, so entering Won does not by
// itself make this true.
bool SceneViewport::IsGameWon() const { return m_endOfLevelStats->IsGameWon(); }

void SceneViewport::PushHudDataToUI() const
{
    NamedParams params;
    params.SetParam("Text", GetStageLevelString(m_stage, m_level));
    theEventSystem->FireOnMainThread("UIDisplayCurrentStageAndLevel", &params);
    m_scene->PushScoreToUI();
    theStats->PushCanopicJarsToUI(m_scene->GetCampaign().ShouldSpawnCanopicJars());
    theEventSystem->FireOnMainThread("UIDisplayNoChainIndicators", nullptr);
}

void SceneViewport::SetupIntroBanner() { theGameUI->PushDialog(m_scene->GetIntroPlaqueScreenName()); }

void SceneViewport::AdvanceTimeIntro()
{
    const UIScreen* banner = theGameUI->GetScreenForName(m_scene->GetIntroPlaqueScreenName());
    // The plaque has to be the current ready screen, not merely exist. The null test keeps a
    // plaque that was not found from matching when no screen is ready either.
    if (banner && banner == theGameUI->GetCurrentReadyScreen())
        m_stateMachine.event(QueryHowToPlay, this);
}

void SceneViewport::TeardownIntroBanner()
{
    NamedParams params;
    params.SetParam("TrackName", m_scene->GetLevelMusic());
    theEventSystem->Fire("PlayMusicTrack", &params);
    // Takes the plaque off before the help query, so a help screen is pushed straight onto the
    // HUD.
    theGameUI->PopDialog(1);
}

void SceneViewport::AdvanceTimeQueryingHowToPlay()
{
    // Sends one event per query, in a fixed order of priority. A new player on a puzzle with wild
    // balls and reflectors gets the how-to-play, wild ball and reflector screens, and the fourth
    // query starts play. This ends only if each screen counts as viewed by the next query;
    // otherwise the same one comes up again.
    const std::string typeName = m_scene->GetSceneTypeName();
    // Null for other modes, which makes both puzzle branches below fail and leaves the reflector
    // test, which applies to any scene.
    const ScenePuzzle* puzzle = typeName == "Puzzle" ? dynamic_cast<const ScenePuzzle*>(m_scene.get()) : nullptr;
    if (!theZarel3ProfileData->HasViewedHowToPlay(typeName))
        m_stateMachine.event(DisplayHowToPlay, this);
    else if (puzzle && puzzle->IsWildBallUsed() && !theZarel3ProfileData->HasViewedWildBallPuzzleHelp())
        m_stateMachine.event(DisplayWildBallHelp, this);
    else if (puzzle && puzzle->IsColorReplacerUsed() && !theZarel3ProfileData->HasViewedColorReplacerPuzzleHelp())
        m_stateMachine.event(DisplayColorReplacerHelp, this);
    else if (m_scene->DoesHaveReflectors() && !theZarel3ProfileData->HasViewedReflectorHelp())
        m_stateMachine.event(DisplayReflectorHelp, this);
    else
        m_stateMachine.event(StartPlaying, this);
}

void SceneViewport::PushHowToPlayScreen()
{
    const std::string typeName = m_scene->GetSceneTypeName();
    const std::string screenName = "HowToPlay" + typeName;
    // Without a screen there would be no closing event to leave HowToPlay, so play starts at once.
    // The mode is not marked as viewed, and the query for the other help screens is passed over.
    if (!theGameUI->GetScreenForName(screenName)) {
        m_stateMachine.event(StartPlaying, this);
        theLog->Printf(Rgba::YELLOW, "No valid how-to-play screen found for mode type %s", typeName.c_str());
        return;
    }
    theGameUI->PushDialog(screenName);
}

void SceneViewport::OnFinishedHowToPlayScreen(const NamedParams&)
{
    theGameUI->PopDialog(1);
    // Has to come before the event: the next query reads this mark and would otherwise choose the
    // how-to-play screen again.
    theZarel3ProfileData->OnHasViewedHowToPlay(m_scene->GetSceneTypeName());
    m_stateMachine.event(QueryHowToPlay, this);
}

void SceneViewport::PushWildBallHelpScreen() { theGameUI->PushDialog("IntroduceWildBall"); }

void SceneViewport::PushColorReplacerHelpScreen() { theGameUI->PushDialog("IntroduceColorReplacer"); }

void SceneViewport::PushReflectorHelpScreen() { theGameUI->PushDialog("IntroduceReflector"); }

void SceneViewport::OnFinishedHelpScreen(const NamedParams&)
{
    // Marks nothing as viewed itself, unlike OnFinishedHowToPlayScreen; it closes the screen and
    // asks again.
    theGameUI->PopDialog(1);
    m_stateMachine.event(QueryHowToPlay, this);
}

void SceneViewport::StartPlayingLevel()
{
    m_scene->Start();
    if (m_level == -1)
        theEventSystem->Fire("BonusLevelUnlocked", nullptr);
}

void SceneViewport::StopLevelEffectsAndMusic() const
{
    // The plaque and the help screens have been popped by now, so of the dialogs this class pushes
    // the HUD is the one left.
    theGameUI->PopDialog(1);
    theEventSystem->Fire("UIStopBonusLevelUnlockedEffect", nullptr);
    theEventSystem->Fire("StopMusic", nullptr);
}

void SceneViewport::OnGameWon(const NamedParams& eventParams)
{
    StopLevelEffectsAndMusic();
    NamedParams params;
    params.SetParam("Name", "LevelComplete");
    theEventSystem->Fire("PlaySound", &params);
    if (m_isAtEndOfGame) {
        params.SetParam("Difficulty", m_scene->GetDifficultyName());
        // The event's name is built from the campaign's: a campaign called "Adventure" fires
        // "AdventureCampaignComplete". The parameters still carry the sound's name beside the
        // difficulty.
        theEventSystem->Fire(m_scene->GetCampaignName() + "CampaignComplete", &params);
    }
    m_endOfLevelStats->ShowStats(eventParams, m_scene.get());
    m_stateMachine.event(GameWon, this);
}

void SceneViewport::OnGameLost(const NamedParams& eventParams)
{
    StopLevelEffectsAndMusic();
    NamedParams params;
    params.SetParam("Name", "LevelFail");
    theEventSystem->Fire("PlaySound", &params);
    const std::string& campaignName = m_scene->GetCampaignName();
    // Both must hold, a puzzle scene and the Adventure campaign; stricmp gives 0 when the names
    // match apart from case.
    if (dynamic_cast<const ScenePuzzle*>(m_scene.get()) && stricmp(campaignName, "Adventure") == 0)
        theEventSystem->Fire("ShowSkipLevelButton", nullptr);
    // An endless run of the Survival campaign ends only by losing: its tally
    // is the run's result.
    if (dynamic_cast<const SceneSurvival*>(m_scene.get()) && stricmp(campaignName, "Survival") == 0)
        m_endOfLevelStats->ShowStats(eventParams, m_scene.get());
    else
        theGameUI->PushDialog("GameOver");
    // Sent on both paths, so the machine reaches Lost whether the tally or the game over dialog is
    // shown.
    m_stateMachine.event(GameLost, this);
}

void SceneViewport::OnReachedEndOfStage(const NamedParams&)
{
    theGameUI->GotoScreen("Playing", "", {}, true);
    // The HUD was popped when the level ended, so it is pushed again here, and before the jars
    // dialog so that the jars lie on top.
    theGameUI->PushDialog(m_scene->GetHudScreenName());
    theGameUI->PushDialog("EndOfStageCanopicJars");
}
