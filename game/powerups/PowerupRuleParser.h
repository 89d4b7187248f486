#pragma once
// Reads the power-up rules file ("PowerupRules.txt") into the rules the
// registry already holds; the file never makes rules. Each "Powerup" block
// names a kind by its type name (any case) and fills that kind's colour,
// weight, texts, pictures, danger flag and levels; levels append in file
// order across every block of the kind, and a later block's values replace
// an earlier one's. A block for an unknown kind is logged and skipped. The
// ball set must be loaded first: colours are looked up in it.
//
// The first error ends the read and is raised to the caller; what was read
// before it stays in the rules, and an interrupted level is not added. A
// file that is there but could not be read at all fills nothing and says
// why (GetReadFailure), for the caller to treat as a missing one.
#include <string>

class ParseBuffer;
class Powerups;
class PowerupRule;

class PowerupRuleParser
{
public:
    // Reads the whole file, under "GameDataPath".
    PowerupRuleParser(const std::string& path, Powerups& powerups);

    // Why the file, which is there, gave no text; empty when it was read.
    const std::string& GetReadFailure() const { return m_readFailure; }

private:
    void ParsePowerup(ParseBuffer& buffer);
    void ParsePowerupAssociatedFlavor(ParseBuffer& buffer, PowerupRule* rule);
    void ParsePowerupLevel(ParseBuffer& buffer, PowerupRule* rule);

    Powerups& m_powerups;
    std::string m_readFailure;
};
