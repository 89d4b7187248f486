/*
 * Runs a single chosen level and has no position to advance. Both ways in, the first level of the
 * stage file or a level found by name, meet in CreateScene, which settles the difficulty, builds
 * the level, fires its events and closes the registration bracket. The level is remembered by
 * name, and a win is recorded when the campaign is quit, not when it advances.
 */
#include "game/flow/GameCampaignLevelSelection.h"

#include "console/CommandSubsystem.h"
#include "console/CommandSystem.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"
#include "game/flow/GameCampaignBehavior.h"
#include "game/flow/StageData.h"
#include "game/scenes/LevelData.h"
#include "game/scenes/SceneViewport.h"

GameCampaignLevelSelection::GameCampaignLevelSelection(const std::string& name, const std::string& stageFilePath,
                                                       const std::string& displayName)
    : GameCampaign(name, stageFilePath, displayName)
{
}

GameCampaignLevelSelection::~GameCampaignLevelSelection() { DeleteSceneViewport(); }

void GameCampaignLevelSelection::ForceAllLevelsToReload()
{
    ReloadStages();
    PopulateLevelList();
}

bool GameCampaignLevelSelection::StartNewLevel(ShooterController& controller)
{
    if (m_stages.empty())
        return false;
    return CreateScene(controller, m_stages.front()->GetLevelData(0));
}

bool GameCampaignLevelSelection::GoToLevel(ShooterController& controller, const std::string& levelName, std::string)
{
    const LevelData* level = FindLevelData(levelName);
    return level && CreateScene(controller, *level);
}

LevelData* GameCampaignLevelSelection::FindLevelData(std::string name) const
{
    for (const std::unique_ptr<StageData>& stage : m_stages) {
        // -1 means this stage lacks the level; when two stages share a name, the earlier stage
        // wins.
        const int index = stage->FindLevelIndex(name);
        if (index != -1)
            return &stage->GetLevelData(static_cast<unsigned int>(index));
    }
    return nullptr;
}

bool GameCampaignLevelSelection::CreateScene(ShooterController& controller, const LevelData& level)
{
    // Settled before the build, because the scene keeps a reference to the behaviour that holds
    // the difficulty.
    if (GetBehavior().GetDifficulty().GetLevel() == -1) {
        SetDifficultyLevel("Medium");
        theLog->Printf(Rgba::YELLOW, "No valid difficulty level selection set, defaulting to 'Medium'");
    }
    // A false return has already closed the bracket, so EndRegistration must not run on this path.
    if (!BuildLevel(controller, level, 0, 0, false, false))
        return false;
    // The name is kept rather than a pointer, since a reload replaces the level objects;
    // QuitCampaign looks the level up again.
    m_currentLevelName = level.GetName();
    NamedParams params;
    NewLevel(level, params);
    PushUIData(level);
    EndRegistration();
    return true;
}

void GameCampaignLevelSelection::PushUIData(const LevelData& level) const
{
    GetSceneViewport()->PushHudDataToUI();
    // Behind the viewport's own stage and level line in the main thread's
    // queue, so that this one replaces it there.
    for (const char* event : {"UIDisplayStage", "UIDisplayCurrentStageAndLevel"}) {
        NamedParams params;
        params.SetParam<std::string>("Text", "#FreePlay");
        theEventSystem->FireOnMainThread(event, &params);
    }
    PushLevelNameToUI(level.GetDisplayName());
}

bool GameCampaignLevelSelection::AdvanceLevel(bool)
{
    theCommandSystem->ExecuteCommand("EndGame", "");
    return true;
}

void GameCampaignLevelSelection::QuitCampaign()
{
    const SceneViewport* viewport = GetSceneViewport();
    // The lookup gives null when a reload has dropped the level from the stage file, and
    // LevelComplete then does nothing.
    if (viewport && viewport->IsGameWon())
        LevelComplete(FindLevelData(m_currentLevelName));
}
