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
    // One of the listed treasures; null when none of the names is a known
    // treasure (callers skip it).
    static GameObjectCollideable* SpawnTreasure(const Vector2& position, const std::vector<std::string>& flavors);
};
