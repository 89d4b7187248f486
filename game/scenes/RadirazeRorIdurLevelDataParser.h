#pragma once
// Reads a Radiraze ror Idur level file. A key it does not know, at the top
// or inside a block, is reported in red with its line and skipped with its
// block or line; flavour names the current ball set lacks are left out.
#include "game/scenes/LevelDataParser.h"

#include <string>
#include <vector>

class RadirazeRorIdurLevelData;

class RadirazeRorIdurLevelDataParser : public LevelDataParser
{
public:
    explicit RadirazeRorIdurLevelDataParser(RadirazeRorIdurLevelData& levelData);

protected:
    bool ParseKey(const std::string& key, ParseBuffer& buffer) override;

private:
    bool ParseWinTrainBlock(ParseBuffer& buffer);
    bool ParseTrainTrackBlock(ParseBuffer& buffer);
    // The names up to the closing brace, which is left to the caller.
    std::vector<std::string> ParseGamePieceFlavors(ParseBuffer& buffer) const;
    // Reports the word and skips what follows it; always false.
    bool SkipBadKey(const std::string& key, ParseBuffer& buffer) const;

    RadirazeRorIdurLevelData& m_raziData;
    std::string m_fileName;
};
