/*
 * Looks up the pyramid's track section once and draws its effect over the sprite while warned.
 */
#include "game/scenery/Pyramid.h"

#include "core/StringUtils.h"
#include "game/tracks/Track.h"

// The base is built first, because the lookup uses the link name it holds.
Pyramid::Pyramid(const Placeable::Data& data, std::vector<GameObjectCollideable::Disc> discs, Track& track,
                 const std::string& effectName)
    : ScriptedPlaceable(data, std::move(discs), effectName),
      m_linkedSection(track.GetTrackSectionByName(GetLinkedTrackSectionName()))
{
}

void Pyramid::Draw() const
{
    DrawAnim();
    if (m_trainsDetectedInDangerZone)
        DrawEffect();
}

bool Pyramid::IsLinkedTo(const std::string& sectionName) const
{
    return stricmp(sectionName, GetLinkedTrackSectionName()) == 0;
}
