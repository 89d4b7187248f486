#pragma once
// Reads a Rororuru Vezuzu level file. A block that fails empties the level's
// name and ends the read; a key it does not know is reported in orange and
// skipped with the rest of its line.
#include "game/scenes/LevelDataParser.h"

class RororuruVezuzuLevelData;

class RororuruVezuzuLevelDataParser : public LevelDataParser
{
public:
    explicit RororuruVezuzuLevelDataParser(RororuruVezuzuLevelData& levelData);

protected:
    bool ParseKey(const std::string& key, ParseBuffer& buffer) override;

private:
    RororuruVezuzuLevelData& m_rovzData;
};
