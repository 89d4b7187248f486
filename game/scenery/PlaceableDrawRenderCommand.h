#pragma once
// The one draw command a placeable enqueues each frame. It carries no
// texture, so placeables of equal pass and depth keep the order in which
// they were enqueued; the placeable's virtual Draw is what runs.
#include "game/scenery/Placeable.h"
#include "game/tracks/MemberRenderCommand.h"

class PlaceableDrawRenderCommand : public MemberRenderCommand<Placeable>
{
public:
    PlaceableDrawRenderCommand(const Placeable& placeable, int pass, float depth)
        : MemberRenderCommand<Placeable>(placeable, &Placeable::Draw, pass, depth, "Placeables")
    {
    }
};
