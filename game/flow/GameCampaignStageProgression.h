#pragma once
// The adventure and the puzzle campaigns: the levels of the stage file in
// order, stage by stage; after a stage's last regular level its bonus
// level, when the stage has one and the player caught at least
// "NumCanopicJarsToUnlockBonusLevel" canopic jars in it (default 4).
//
// The position is a stage index and a level index, -1 meaning the stage's
// bonus level; past the last stage the stage index equals the number of
// stages and there is no level. Levels named by the menus that the stage
// file lacks are read from their files and kept as extra levels.
#include "game/flow/GameCampaign.h"

class GameCampaignStageProgression : public GameCampaign
{
public:
    GameCampaignStageProgression(const std::string& name, const std::string& stageFilePath,
                                 const std::string& displayName);
    ~GameCampaignStageProgression() override;

    void ForceAllLevelsToReload() override;
    bool StartNewLevel(ShooterController& controller) override;
    // A stage past the end moves to 0, 0 and a level past the stage's end
    // to 0, each with a red line.
    void SetStageAndLevel(unsigned int stage, unsigned int level) override;
    // A level of the stages moves the position to it; another is read from
    // "levels/<mode>/<name>.lvl" and keeps the position.
    bool GoToLevel(ShooterController& controller, const std::string& levelName, std::string modeName) override;
    bool OnEndAdvanceToPlaying() const override { return true; }
    // False without a level at the position.
    bool AdvanceLevel(bool stay) override;
    bool IsAtEndOfStage() const override;
    bool IsAtLastLevelOfStage() const override;
    bool IsAtEndOfGame() const override;
    // Counts a won level and moves on, so that a later continue starts
    // after it.
    void QuitCampaign() override;
    int GetStageNumber() const override { return m_stageIndex; }
    int GetLevelNumber() const { return m_levelIndex; }
    std::string GetCurrentLevelName() const override;
    std::string GetStageTransitionTextureNameRoot(unsigned int stage) const override;
    // Past the last stage: "#Stage " and the index as given.
    std::string GetStageTitle(unsigned int stage) const override;
    std::string GetStageStory(unsigned int stage) const override;

    // Null past the last stage.
    LevelData* GetCurrentLevelData() const;
    // The first regular level of that name and mode in the stages, which
    // becomes the position, else the first extra level of that name and
    // mode; any case. An empty mode takes a level of any mode (modes share
    // level names: each has its own "Level01").
    LevelData* FindLevelData(std::string name, const std::string& modeName = "");

private:
    void Clear();
    bool BuildLevel(ShooterController& controller, LevelData& level);
    void OnNewLevel(const LevelData& level);
    void PushUIData();
    void FireLevelAdvanced() const;
    bool HasBonusLevelUnlocked() const;

    std::vector<std::unique_ptr<LevelData>> m_extraLevels;
    int m_stageIndex = 0;
    int m_levelIndex = 0;
    LevelData* m_currentLevelData = nullptr;
};
