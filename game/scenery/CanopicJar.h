#pragma once
// A canopic jar on the map: shooting it releases a power-up and counts the
// jar (named by its animation) as collected in the level.
#include "game/scenery/MapShootableTarget.h"

class CanopicJar : public MapShootableTarget
{
public:
    explicit CanopicJar(const Placeable::Data& data);
};
