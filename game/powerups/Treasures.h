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
    // A treasure of a flavour drawn from the names; null when none of them
    // is known, as every name is until the treasure flavours are loaded.
    static GameObjectCollideable* SpawnTreasure(const Vector2& position, const std::vector<std::string>& flavorNames);
    // Null for an unknown name.
    static GameObjectCollideable* SpawnSpecificTreasure(const Vector2& position, const std::string& flavorName);
};
