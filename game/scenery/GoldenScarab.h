#pragma once
// The golden scarab on the map: shooting it releases ankh coins.
#include "game/scenery/MapShootableTarget.h"

class GoldenScarab : public MapShootableTarget
{
public:
    explicit GoldenScarab(const Placeable::Data& data);
};
