/*
 * Hands the shared target the scarab's table of names and disc offsets; the base keeps only a
 * reference, so the table must outlive every scarab.
 */
#include "game/scenery/GoldenScarab.h"

namespace
{
const MapShootableTarget::Kind SCARAB{"GoldenScarabSpawn",    "Golden_Scarab_Spawn",      Vector2(0.0f, 10.0f),
                                      Vector2(0.0f, -5.0f),   "Golden_Scarab_Persistent", "OnShotGoldenScarab",
                                      false,                  "Golden_Scarab_explode",    "GoldenScarabExplode"};
}

GoldenScarab::GoldenScarab(const Placeable::Data& data) : MapShootableTarget(data, SCARAB)
{
}
