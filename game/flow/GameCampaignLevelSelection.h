#pragma once
// Free play: one level chosen on the level-select screen from the levels of
// the mode's stage file, built at the chosen difficulty (Medium, with a
// yellow line, when none was chosen). There is no next level: advancing
// ends the game, and the position queries answer stage 0, never at an end.
#include "game/flow/GameCampaign.h"

class GameCampaignLevelSelection : public GameCampaign
{
public:
    GameCampaignLevelSelection(const std::string& name, const std::string& stageFilePath,
                               const std::string& displayName);
    ~GameCampaignLevelSelection() override;

    void ForceAllLevelsToReload() override;
    // The first level of the first stage.
    bool StartNewLevel(ShooterController& controller) override;
    void SetStageAndLevel(unsigned int, unsigned int) override {}
    // Only levels of the stage file, by name in any case; false, silently,
    // for any other.
    bool GoToLevel(ShooterController& controller, const std::string& levelName, std::string modeName) override;
    bool OnEndAdvanceToPlaying() const override { return false; }
    // Runs "EndGame", whatever the flag.
    bool AdvanceLevel(bool stay) override;
    bool IsAtEndOfStage() const override { return false; }
    // A won level counts as complete.
    void QuitCampaign() override;
    int GetStageNumber() const override { return 0; }
    std::string GetCurrentLevelName() const override { return m_currentLevelName; }

    // Null when no stage has the level.
    LevelData* FindLevelData(std::string name) const;

private:
    bool CreateScene(ShooterController& controller, const LevelData& level);
    void PushUIData(const LevelData& level) const;

    std::string m_currentLevelName;
};
