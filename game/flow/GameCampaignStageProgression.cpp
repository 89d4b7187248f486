/*
 * Walks a campaign through its stages by a stage index and a level index, and builds whichever
 * level the position or a request by name selects. The position and m_currentLevelData are
 * separate: the first says where progress stands, the second which level was last built, and they
 * differ while an extra level is played or after an advance. Every build goes through BuildLevel,
 * which fires the level's events and closes the registration bracket. Advancing only moves the
 * position and announces it; StartNewLevel must follow to build the next level.
 */
#include "game/flow/GameCampaignStageProgression.h"

#include "console/GameVarStreamableType.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"
#include "core/QuilException.h"
#include "core/StringUtils.h"
#include "files/FileSystem.h"
#include "files/QuilPath.h"
#include "game/flow/CreateLevelData.h"
#include "game/flow/StageData.h"
#include "game/results/StatsManager.h"
#include "game/scenes/LevelData.h"
#include "game/scenes/SceneViewport.h"

namespace
{
GameVarInt gv_numCanopicJarsToUnlockBonusLevel("NumCanopicJarsToUnlockBonusLevel", 4, GameVar::ARCHIVE,
                                               "(No description)");

constexpr int BONUS_LEVEL = -1;
const char* const STORY_AFTER_LAST_STAGE = "The story is you win";
} // namespace

GameCampaignStageProgression::GameCampaignStageProgression(const std::string& name, const std::string& stageFilePath,
                                                           const std::string& displayName)
    : GameCampaign(name, stageFilePath, displayName)
{
}

// The extra levels are members of this class and would be destroyed before the base's viewport,
// whose scene may still read one, so the viewport goes first.
GameCampaignStageProgression::~GameCampaignStageProgression() { DeleteSceneViewport(); }

void GameCampaignStageProgression::Clear()
{
    ReloadStages();
    // Moved to the retired list instead of being deleted, because the running scene may still read
    // one of them; they are freed with the viewport.
    for (std::unique_ptr<LevelData>& level : m_extraLevels)
        m_retiredLevels.push_back(std::move(level));
    m_extraLevels.clear();
    // The old level now lives only as long as the viewport, so the pointer must not outlast this
    // call.
    m_currentLevelData = nullptr;
}

void GameCampaignStageProgression::ForceAllLevelsToReload()
{
    // Names and modes are copied out before Clear, which empties the extra levels and forgets the
    // current one.
    const std::string currentName = m_currentLevelData ? m_currentLevelData->GetName() : std::string();
    const std::string currentMode = m_currentLevelData ? m_currentLevelData->GetModeName() : std::string();
    std::vector<std::pair<std::string, std::string>> extraLevels;
    for (const std::unique_ptr<LevelData>& level : m_extraLevels)
        extraLevels.emplace_back(level->GetModeName(), level->GetName());
    Clear();
    // Extra levels are read again from their own files, since the stage file does not list them;
    // one that yields no level is dropped.
    for (const auto& [modeName, name] : extraLevels)
        if (std::unique_ptr<LevelData> level =
                CreateLevelData(QuilPath("GameDataPath", "levels"), modeName, name + ".lvl"))
            m_extraLevels.push_back(std::move(level));
    // Runs after the extra levels are back, so that one of them can be found. A level that the
    // edited stage file has moved takes the position with it: from stage 0, level 2 to stage 1,
    // level 0, for example. Without a match the pointer stays null and GetCurrentLevelName goes by
    // the position.
    if (!currentName.empty())
        m_currentLevelData = FindLevelData(currentName, currentMode);
    PopulateLevelList();
}

LevelData* GameCampaignStageProgression::GetCurrentLevelData() const
{
    if (m_stageIndex < 0 || static_cast<size_t>(m_stageIndex) >= m_stages.size())
        return nullptr;
    const StageData& stage = *m_stages[m_stageIndex];
    // Tested before the range check, which would refuse -1.
    if (m_levelIndex == BONUS_LEVEL)
        return stage.GetBonusLevel();
    if (m_levelIndex < 0 || static_cast<unsigned int>(m_levelIndex) >= stage.GetNumLevels())
        return nullptr;
    return &stage.GetLevelData(m_levelIndex);
}

LevelData* GameCampaignStageProgression::FindLevelData(std::string name, const std::string& modeName)
{
    for (size_t stage = 0; stage < m_stages.size(); ++stage) {
        const int level = m_stages[stage]->FindLevelIndex(name, modeName);
        if (level == -1)
            continue;
        // The position moves as soon as the level is found, before anything is built. A match
        // among the extra levels leaves it alone.
        m_stageIndex = static_cast<int>(stage);
        m_levelIndex = level;
        return &m_stages[stage]->GetLevelData(level);
    }
    for (const std::unique_ptr<LevelData>& level : m_extraLevels)
        if (StageData::IsLevel(*level, name, modeName))
            return level.get();
    return nullptr;
}

bool GameCampaignStageProgression::StartNewLevel(ShooterController& controller)
{
    LevelData* level = GetCurrentLevelData();
    return level && BuildLevel(controller, *level);
}

bool GameCampaignStageProgression::BuildLevel(ShooterController& controller, LevelData& level)
{
    // For an extra level these are the indices and end flags of the position that was kept, not of
    // the level itself.
    if (!GameCampaign::BuildLevel(controller, level, m_stageIndex, m_levelIndex, IsAtLastLevelOfStage(),
                                  IsAtEndOfGame()))
        return false;
    // Set before PushUIData, which reads the display name through this pointer.
    m_currentLevelData = &level;
    OnNewLevel(level);
    GetSceneViewport()->PushHudDataToUI();
    PushUIData();
    EndRegistration();
    return true;
}

bool GameCampaignStageProgression::GoToLevel(ShooterController& controller, const std::string& levelName,
                                             std::string modeName)
{
    const QuilPath folder("GameDataPath", "levels");
    // The search runs from exact to loose: name and mode among the stages and extra levels, then
    // the file in the mode's folder, then the name under any mode. Trying the file before the
    // loose search keeps a "Level01" of the requested mode from being taken for another mode's.
    LevelData* level = FindLevelData(levelName, modeName);
    if (!level && theFileSystem->DoesFileExist(folder / BasicPath<>(modeName) / BasicPath<>(levelName + ".lvl"))) {
        std::unique_ptr<LevelData> extra = CreateLevelData(folder, modeName, levelName + ".lvl");
        // A file that is there but could not be read is refused as what it
        // is, naming where and why, not taken for a missing one.
        if (extra && extra->GetName().empty())
            throw QuilException(extra->GetRefusal(), "Level");
        if (extra) {
            m_extraLevels.push_back(std::move(extra));
            // The pointer stays good when the vector grows, because the vector holds owning
            // pointers and the level itself does not move.
            level = m_extraLevels.back().get();
        }
    }
    // A level of the stages by its name alone: the mode may be one left
    // over from an earlier request.
    if (!level)
        level = FindLevelData(levelName);
    if (!level) {
        theLog->Printf(Rgba::RED, "Error loading %s level %s, no level file found with that name.", modeName.c_str(),
                       levelName.c_str());
        // With nothing on screen yet, the level at the position is built instead. The answer is
        // still false, as the requested level was not reached.
        if (!GetSceneViewport())
            StartNewLevel(controller);
        return false;
    }
    if (!BuildLevel(controller, *level))
        return false;
    FireLevelAdvanced();
    return true;
}

void GameCampaignStageProgression::SetStageAndLevel(unsigned int stage, unsigned int level)
{
    m_stageIndex = static_cast<int>(stage);
    m_levelIndex = static_cast<int>(level);
    // A stage number too large for an int turns negative in the cast, which the first test
    // catches. The level has only an upper limit, so the bonus level's -1, arriving as 4294967295,
    // becomes -1 again and is kept.
    if (m_stageIndex < 0 || static_cast<size_t>(m_stageIndex) >= m_stages.size()) {
        theLog->Printf(Rgba::RED, "Tried to load invalid stage %d in the %s campaign", m_stageIndex, GetName());
        m_stageIndex = 0;
        m_levelIndex = 0;
    } else if (m_levelIndex >= static_cast<int>(m_stages[m_stageIndex]->GetNumLevels())) {
        theLog->Printf(Rgba::RED, "Tried to load invalid level %d in stage %d in the %s campaign", m_levelIndex,
                       m_stageIndex, GetName());
        m_levelIndex = 0;
    }
}

bool GameCampaignStageProgression::HasBonusLevelUnlocked() const
{
    // Needs a stage index within the stages, which the callers check first. With the default of 4,
    // three jars are too few and four are enough.
    return m_stages[m_stageIndex]->GetBonusLevel() &&
           theStats->GetNumCanopicJarsCollectedForCurrentStage() >=
               static_cast<unsigned int>(gv_numCanopicJarsToUnlockBonusLevel.Get());
}

bool GameCampaignStageProgression::AdvanceLevel(bool stay)
{
    const LevelData* level = GetCurrentLevelData();
    if (!level)
        return false;
    // Must come before the position moves, so that the level just played is the one completed.
    LevelComplete(level);
    if (stay) {
        FireLevelAdvanced();
        return true;
    }
    if (SceneViewport* viewport = GetSceneViewport())
        viewport->GetStateMachine().event(SceneViewport::Finish, viewport);
    // In a stage of five levels, index 4 steps to 5, which is past the end: the position becomes
    // -1 if the bonus level is unlocked, else level 0 of the next stage. From -1 it also goes to
    // level 0 of the next stage. The stage index is not limited here, so after the last stage it
    // equals the number of stages.
    if (m_levelIndex == BONUS_LEVEL) {
        m_levelIndex = 0;
        ++m_stageIndex;
    } else if (static_cast<unsigned int>(++m_levelIndex) >= m_stages[m_stageIndex]->GetNumLevels()) {
        if (HasBonusLevelUnlocked()) {
            m_levelIndex = BONUS_LEVEL;
        } else {
            m_levelIndex = 0;
            ++m_stageIndex;
        }
    }
    FireLevelAdvanced();
    return true;
}

bool GameCampaignStageProgression::IsAtLastLevelOfStage() const
{
    // The bonus level answers false, as only regular levels count here.
    if (static_cast<size_t>(m_stageIndex) >= m_stages.size() || m_levelIndex == BONUS_LEVEL)
        return false;
    return m_levelIndex == static_cast<int>(m_stages[m_stageIndex]->GetNumLevels()) - 1;
}

bool GameCampaignStageProgression::IsAtEndOfStage() const
{
    if (static_cast<size_t>(m_stageIndex) >= m_stages.size() || m_levelIndex == BONUS_LEVEL)
        return true;
    // An unlocked bonus level is still to come, so even the last regular level is not the end. At
    // index 4 of five the answer is true with three jars, but false with four if the stage has a
    // bonus level.
    if (HasBonusLevelUnlocked())
        return false;
    return m_levelIndex == static_cast<int>(m_stages[m_stageIndex]->GetNumLevels()) - 1;
}

bool GameCampaignStageProgression::IsAtEndOfGame() const
{
    const int numStages = static_cast<int>(m_stages.size());
    // With three stages, index 3 is past the end and true at once, index 2 depends on
    // IsAtEndOfStage, and lower ones are false.
    if (m_stageIndex >= numStages)
        return true;
    if (m_stageIndex != numStages - 1)
        return false;
    return IsAtEndOfStage();
}

void GameCampaignStageProgression::QuitCampaign()
{
    const SceneViewport* viewport = GetSceneViewport();
    if (!viewport || !viewport->IsGameWon())
        return;
    AdvanceLevel(false);
    // Fires the new level's event for the position just reached without building a scene. After
    // the last stage there is no level, so nothing is fired.
    if (const LevelData* level = GetCurrentLevelData())
        OnNewLevel(*level);
}

std::string GameCampaignStageProgression::GetCurrentLevelName() const
{
    // The level last built has priority, so the name does not change when AdvanceLevel moves the
    // position; the position answers only before the first build or after a reload that lost the
    // level.
    if (m_currentLevelData)
        return m_currentLevelData->GetName();
    const LevelData* level = GetCurrentLevelData();
    return level ? level->GetName() : std::string();
}

std::string GameCampaignStageProgression::GetStageTransitionTextureNameRoot(unsigned int stage) const
{
    return stage < m_stages.size() ? m_stages[stage]->GetTransitionTextureNameRoot() : std::string();
}

std::string GameCampaignStageProgression::GetStageTitle(unsigned int stage) const
{
    return stage < m_stages.size() ? m_stages[stage]->GetTitle() : "#Stage " + std::to_string(stage);
}

std::string GameCampaignStageProgression::GetStageStory(unsigned int stage) const
{
    return stage < m_stages.size() ? m_stages[stage]->GetStory() : STORY_AFTER_LAST_STAGE;
}

void GameCampaignStageProgression::OnNewLevel(const LevelData& level)
{
    NamedParams params;
    params.SetParam<unsigned int>("StageNum", static_cast<unsigned int>(m_stageIndex));
    // The bonus level's -1 wraps to 4294967295 in the unsigned parameter.
    params.SetParam<unsigned int>("LevelNum", static_cast<unsigned int>(m_levelIndex));
    NewLevel(level, params);
}

void GameCampaignStageProgression::PushUIData()
{
    NamedParams params;
    // Shown counting from one: stage index 2 with level index 0 gives "#Stage 3 - 1", and its
    // bonus level "#Stage 3 - #Bonus".
    const std::string level = m_levelIndex == BONUS_LEVEL ? "#Bonus" : std::to_string(m_levelIndex + 1);
    params.SetParam<std::string>("Text", "#Stage " + std::to_string(m_stageIndex + 1) + " - " + level);
    theEventSystem->FireOnMainThread("UIDisplayStage", &params);
    // The level just built: an extra level is not the one at the position.
    PushLevelNameToUI(m_currentLevelData->GetDisplayName());
}

void GameCampaignStageProgression::FireLevelAdvanced() const
{
    // Carries the position as it stands at the call: the next level after a normal advance, the
    // level just completed when told to stay.
    NamedParams params;
    params.SetParam<unsigned int>("StageNum", static_cast<unsigned int>(m_stageIndex));
    params.SetParam<unsigned int>("LevelNum", static_cast<unsigned int>(m_levelIndex));
    theEventSystem->Fire("LevelAdvanced", &params);
}
