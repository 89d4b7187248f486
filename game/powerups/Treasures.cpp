#include "game/powerups/Treasures.h"

#include "core/Vector2.h"
#include "game/powerups/FallingCatchableAnkhCoin.h"
#include "sound/SoundSystem2D.h"

GameObjectCollideable* Treasures::SpawnAnkhCoin(const Vector2& position)
{
    theSoundSystem2D->Play("SpawnCoin");
    return new FallingCatchableAnkhCoin(position, Vector2::ZERO);
}

GameObjectCollideable* Treasures::SpawnTreasure(const Vector2&, const std::vector<std::string>&)
{
    return nullptr;
}

GameObjectCollideable* Treasures::SpawnSpecificTreasure(const Vector2&, const std::string&)
{
    return nullptr;
}
