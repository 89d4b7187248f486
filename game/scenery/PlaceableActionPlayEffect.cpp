/*
 * Turns a scripted step into one fired event. The position is read in Begin, so the effect is
 * asked for where the placeable stands then, not where it stood at loading.
 */
#include "game/scenery/PlaceableActionPlayEffect.h"

#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "game/scenery/Placeable.h"

PlaceableActionPlayEffect::PlaceableActionPlayEffect(Placeable& placeable, const std::string& effectName)
    : PlaceableAction(placeable), m_effectName(effectName)
{
}

void PlaceableActionPlayEffect::Begin()
{
    NamedParams params;
    params.SetParam("Position", m_placeable.GetPosition());
    params.SetParam("EffectName", m_effectName);
    theEventSystem->Fire("PlayEffect", &params);
}
