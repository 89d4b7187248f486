#pragma once
#include "game/scenery/PlaceableAction.h"

#include <string>

// Asks the scene, through the event "PlayEffect" with "Position" and
// "EffectName", to play the named effect where the placeable stands.
// Complete as soon as it has begun.
class PlaceableActionPlayEffect : public PlaceableAction
{
public:
    PlaceableActionPlayEffect(Placeable& placeable, const std::string& effectName);

    void Begin() override;
    void Update(double) override {}
    bool IsComplete() const override { return true; }

private:
    std::string m_effectName;
};
