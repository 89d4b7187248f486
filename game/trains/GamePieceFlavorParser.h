#pragma once
// Reads the ball-set file into the flavour registry. Top level:
// "AvailableFlavors" blocks of flavour names (each block appends; a set may
// use only names listed before it) and "Set" "<name>" blocks with
// "DisplayName", "Description", "Cost", "PointsRequired", an optional
// "SetSoundsPostfix" and "Flavor" <name> blocks of "Tint" and
// "BallRollAnim". Names are stored lower-cased; a set or flavour named again
// keeps the first. Every error is the data parser's, logged with its place
// and raised on; the sets read before it stay.
#include "game/trains/GamePieceFlavor.h"

#include <string>

class ParseBuffer;

class GamePieceFlavorParser
{
public:
    static void Parse(const std::string& fileName);

private:
    static void ParseAvailableFlavors(ParseBuffer& buffer);
    static void ParseBallSet(ParseBuffer& buffer);
    static void ParseFlavorDef(ParseBuffer& buffer, GamePieceFlavor::BallSet& ballSet);
};
