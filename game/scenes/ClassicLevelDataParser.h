#pragma once
// Reads a Classic level file. A block that fails empties the level's name
// and ends the read; a key it does not know is reported in orange and
// skipped with the rest of its line.
#include "game/scenes/LevelDataParser.h"

class ClassicLevelData;

class ClassicLevelDataParser : public LevelDataParser
{
public:
    explicit ClassicLevelDataParser(ClassicLevelData& levelData);

protected:
    bool ParseKey(const std::string& key, ParseBuffer& buffer) override;

private:
    bool ParseTrainConstructionData(ParseBuffer& buffer);
    const char* FileName() const;

    ClassicLevelData& m_classicData;
    std::string m_fileName;
};
