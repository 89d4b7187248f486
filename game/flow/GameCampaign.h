#pragma once
// The levels of one game in progress: the stages read from the campaign's
// stage file ("levels/<name>Stages.txt"), the campaign's behaviour with its
// difficulty, and the viewport of the level being played, which owns the
// scene. Two kinds: GameCampaignStageProgression plays stages in order (the
// adventure and the puzzle campaigns), GameCampaignLevelSelection plays one
// level chosen in free play.
//
// Levels are built on the level-loading thread (StartNewLevel, GoToLevel,
// with their events and the registration bracket); everything else runs on
// the main thread, which touches a new level only once the loading thread
// has published that it is done. Each build replaces the viewport, so at
// most one level exists at a time.
#include "files/LocalizedString.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class GameCampaignBehavior;
class LevelData;
class NamedParams;
class SceneViewport;
class ShooterController;
class StageData;
class Texture;

class GameCampaign
{
public:
    // Level name and display name of every regular level, in stage order.
    // In these tables a mod's level's entry (LevelData::IsModsLevel) is kept
    // in the mods' part of the memory; one the part cannot hold is left out
    // of the table, named in a red line.
    using LevelList = std::vector<std::pair<std::string, LocalizedString>>;
    // By level name.
    using UnlockTable = std::map<std::string, bool>;

    // Null for a name the campaign table lacks (any case). The campaign keeps
    // the name as given; an empty difficulty leaves it unset.
    static std::unique_ptr<GameCampaign> Create(const std::string& name, const std::string& difficulty);

    virtual ~GameCampaign();
    GameCampaign(const GameCampaign&) = delete;
    GameCampaign& operator=(const GameCampaign&) = delete;

    // Reads the stage file again. The level being played keeps its data
    // until the next level replaces it.
    virtual void ForceAllLevelsToReload() = 0;
    // False when no level was built: none at the position, or its mode has
    // no scene.
    virtual bool StartNewLevel(ShooterController& controller) = 0;
    virtual void SetStageAndLevel(unsigned int stage, unsigned int level) = 0;
    // The mode names the level's folder when the level must be read from
    // its file.
    virtual bool GoToLevel(ShooterController& controller, const std::string& levelName, std::string modeName) = 0;
    // Whether the next level comes through the door transition.
    virtual bool OnEndAdvanceToPlaying() const = 0;
    // Completes the current level and, unless told to stay, moves on.
    virtual bool AdvanceLevel(bool stay) = 0;
    virtual bool IsAtEndOfStage() const = 0;
    virtual bool IsAtLastLevelOfStage() const { return false; }
    virtual bool IsAtEndOfGame() const { return false; }
    virtual void QuitCampaign() {}
    virtual int GetStageNumber() const = 0;
    virtual std::string GetCurrentLevelName() const = 0;
    virtual std::string GetStageTransitionTextureNameRoot(unsigned int stage) const;
    virtual std::string GetStageTitle(unsigned int stage) const;
    virtual std::string GetStageStory(unsigned int stage) const;

    // The viewport's, each frame of play.
    void Begin();
    void AdvanceTime(double previousSeconds, double currentSeconds);
    void Draw() const;

    void BeginEndOfStage();
    void PushLevelNameToUI(const std::string& text) const;
    // Stores the difficulty's own name ("Medium"), not the text given.
    void SetDifficultyLevel(const std::string& difficulty);

    const char* GetDifficulty() const { return m_difficultyLevelName.c_str(); }
    const char* GetName() const { return m_name.c_str(); }
    std::string GetDisplayName() const { return m_displayName; }
    const std::string& GetStageFilePath() const { return m_stageFilePath; }
    const GameCampaignBehavior& GetBehavior() const { return *m_behavior; }
    const LevelList& GetLevelList() const { return *m_levelList; }
    // The list itself, for a level-select screen to show as long as it
    // needs: a copy would be the game's, whoever's levels it holds.
    std::shared_ptr<const LevelList> ShareLevelList() const { return m_levelList; }
    // Level l of every stage s is unlocked when s <= stage and l <= level.
    UnlockTable GetLevelListUpTo(unsigned int stage, unsigned int level) const;
    // Unlocked when the level's map folder is one of the names (any case).
    UnlockTable GetLevelListUsingMaps(const std::vector<std::string>& unlockedMaps) const;
    // Each level's "thumb_back_01" beside its map.
    std::map<std::string, const Texture*> GetLevelThumbnails() const;
    // Null before the first level is built.
    SceneViewport* GetSceneViewport() const { return m_sceneViewport.get(); }

protected:
    GameCampaign(const std::string& name, const std::string& stageFilePath, const std::string& displayName);

    // Deletes the viewport, and with it the scene and the stages a reload
    // retired, then builds the level's scene and viewport inside the
    // registration bracket and hands the scene to the controller. False,
    // bracket closed, when the mode has no scene; the bracket stays open
    // otherwise, for the caller's events. What the scene's making or
    // loading throws (damaged level, map or track files, memory that runs
    // out) comes out with the bracket closed and no viewport.
    bool BuildLevel(ShooterController& controller, const LevelData& level, int stage, int levelIndex,
                    bool isAtLastLevelOfStage, bool isAtEndOfGame);
    void DeleteSceneViewport();
    // Fires "NewLevel" with the bag and the level's entries, then
    // "UIDisplayModeName" with the same bag.
    void NewLevel(const LevelData& level, NamedParams& params);
    // Nothing for a null level or without a viewport.
    void LevelComplete(const LevelData* level);
    void PopulateLevelList();
    static void AddLevelToStringPairList(LevelList& list, const LevelData& level);
    // Textures on channel 1, no sound played, animations registered.
    void BeginRegistration();
    void EndRegistration();
    // Closes the bracket of a level that will not be shown.
    void AbandonRegistration();
    // Reads the stage file into the stages, keeping the old ones alive for
    // the level being played.
    void ReloadStages();

    std::vector<std::unique_ptr<StageData>> m_stages;
    // Levels that are no longer the campaign's but whose scene may still
    // run; freed with the viewport.
    std::vector<std::unique_ptr<LevelData>> m_retiredLevels;

private:
    std::unique_ptr<GameCampaignBehavior> m_behavior;
    std::vector<std::unique_ptr<StageData>> m_retiredStages;
    std::string m_name;
    std::string m_displayName;
    std::string m_difficultyLevelName;
    std::string m_stageFilePath;
    std::shared_ptr<const LevelList> m_levelList;
    // Last, so that it goes first: its scene reads the levels.
    std::unique_ptr<SceneViewport> m_sceneViewport;
};
