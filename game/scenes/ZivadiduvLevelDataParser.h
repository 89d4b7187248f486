#pragma once
// Reads a Zivadiduv level file: the four mushroom keys, and every other key
// as the Classic reader does.
#include "game/scenes/ClassicLevelDataParser.h"

class ZivadiduvLevelData;

class ZivadiduvLevelDataParser : public ClassicLevelDataParser
{
public:
    explicit ZivadiduvLevelDataParser(ZivadiduvLevelData& levelData);

protected:
    bool ParseKey(const std::string& key, ParseBuffer& buffer) override;

private:
    ZivadiduvLevelData& m_zivadiduvData;
};
