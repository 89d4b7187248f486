#pragma once
// Reads a puzzle level file. Unknown keys and negative offsets are reported
// in red and reading goes on; a treasure list without its braces ends the
// read. A train, or all of them together, of more balls than the game holds
// in play refuses the level with the line of the list that passed the bound.
#include "game/scenes/LevelDataParser.h"

class PuzzleLevelData;

class PuzzleLevelDataParser : public LevelDataParser
{
public:
    explicit PuzzleLevelDataParser(PuzzleLevelData& levelData);

protected:
    bool ParseKey(const std::string& key, ParseBuffer& buffer) override;

private:
    bool ParseTrainConstructionBlock(ParseBuffer& buffer);

    PuzzleLevelData& m_puzzleData;
    // In the trains read so far.
    int m_ballsInTrains = 0;
};
