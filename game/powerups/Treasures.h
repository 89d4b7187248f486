#pragma once
// The falling rewards a level drops: ankh coins and treasures. The caller
// owns what a spawn returns and hands it to its scene.
class GameObjectCollideable;
class Vector2;

class Treasures
{
public:
    // Never null.
    static GameObjectCollideable* SpawnAnkhCoin(const Vector2& position);
};
