/*
 * Supplies the fixed table of names, offsets and effects that the shared map target works from;
 * the constructor adds nothing else.
 */
#include "game/scenery/CanopicJar.h"

namespace
{
const MapShootableTarget::Kind JAR{"CanopicJarSpawn",   "Canopic_Jar_Spawn", Vector2(0.0f, 20.0f),
                                   Vector2(0.0f, -5.0f), "Canopic_Jar_Persistent", "OnShotCanopicJar",
                                   true,                "Canopic_explode",  "CanopicJarExplode"};
}

CanopicJar::CanopicJar(const Placeable::Data& data) : MapShootableTarget(data, JAR)
{
}
