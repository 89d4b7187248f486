#pragma once
// One kind of treasure: its animation, the points a catch is worth and its
// collision discs (none means each treasure takes a disc from its image).
// Only the treasure registry's loader makes and fills flavours.
#include "game/tracks/GameObjectCollideable.h"

#include <string>
#include <vector>

class TreasureFlavor
{
public:
    enum Animation_t
    {
        ANIM_TREASURE = 0,
        NUM_ANIMATIONS
    };

    explicit TreasureFlavor(const std::string& name);

    const std::string& GetName() const { return m_name; }
    const std::string& GetAnimName(Animation_t animation) const { return m_animNames[animation]; }
    int GetPointValue() const { return m_pointValue; }
    const std::vector<GameObjectCollideable::Disc>& GetCollisionData() const { return m_collision; }

private:
    friend class Treasures;

    std::string m_name;
    std::vector<std::string> m_animNames;
    int m_pointValue = 0;
    std::vector<GameObjectCollideable::Disc> m_collision;
};
