#pragma once
// Reads "Shooter" <name> { ... } blocks into a list of ShooterData, one
// record per block in file order; names are kept as written and not tested
// for repeats. Animation and texture names are not tested here: the looks
// deal with names that do not resolve. Every error is the keyed reader's,
// logged with its place and raised on; records read before it stay.
#include "game/shooter/ShooterData.h"

#include <string>
#include <vector>

class ParseBuffer;

class ShooterDataParser
{
public:
    explicit ShooterDataParser(std::vector<ShooterData>& shooters) : m_shooters(shooters) {}

    // The file lies under "GameDataPath"; at least one block is required.
    void Parse(const std::string& fileName);
    void ParseShooterBlock(ParseBuffer& buffer);

private:
    std::vector<ShooterData>& m_shooters;
};
