#pragma once
// Reads a Survival level file. A block that fails (no "{", the file ending
// inside it, an undefined difficulty) empties the level's name and ends the
// read; unknown keys and out-of-range streaks are reported in orange and
// reading goes on.
#include "game/scenes/LevelDataParser.h"

class SurvivalLevelData;

class SurvivalLevelDataParser : public LevelDataParser
{
public:
    explicit SurvivalLevelDataParser(SurvivalLevelData& levelData);

protected:
    bool ParseKey(const std::string& key, ParseBuffer& buffer) override;

private:
    bool ParseTrainConstructionData(ParseBuffer& buffer);
    bool ParseTrainUpgradingData(ParseBuffer& buffer);
    // One difficulty's block after its name.
    bool ParseDifficultyBlock(ParseBuffer& buffer, int level);
    bool ParseUpgradeTrainBlock(ParseBuffer& buffer, int level, int trainIndex);
    bool FailUpgradeDataEnding() const;
    // The rest of the line after a key nobody knows.
    void SkipUnknownKey(ParseBuffer& buffer, const char* message, const std::string& key) const;
    const char* FileName() const { return m_fileName.c_str(); }

    SurvivalLevelData& m_survivalData;
    std::string m_fileName;
};
