#pragma once
// The words of the console's "Load": a level by name, optionally its mode and
// the difficulty to play it at.
#include <string>

struct LevelLoadRequest
{
    // Empty when no name was given: the saved adventure goes on instead.
    std::string levelName;
    std::string levelType = "classic";
    std::string difficulty = "medium";

    // "<levelName> [levelType|difficulty] [difficulty]". A second word that
    // names a difficulty is taken as one; a third that names none is
    // reported in red and replaced by "medium".
    static LevelLoadRequest Parse(const std::string& arguments);
    // Only a bare name reaches the level files: no folder, no parent, no
    // extension.
    static bool IsBareLevelName(const std::string& name);
};
