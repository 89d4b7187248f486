#pragma once
// The falling rewards a level drops: ankh coins and treasures. The caller
// owns what a spawn returns and hands it to its scene.
#include <string>
#include <vector>

class GameObjectCollideable;
class Vector2;

class Treasures
{
public:
    // Never null.
    static GameObjectCollideable* SpawnAnkhCoin(const Vector2& position);
    // A falling treasure of a flavour drawn from the names, or null while
    // no treasure flavour is known, as now.
    static GameObjectCollideable* SpawnTreasure(const Vector2& position, const std::vector<std::string>& flavorNames);
};
