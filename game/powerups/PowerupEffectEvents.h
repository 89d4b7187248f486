#pragma once
// The one-value events the timed effects send to the tracks, the shooter
// and the scene. The receivers read each value under one type only, so the
// callers pass it already as float, bool or Vector2.
#include "core/EventSystem.h"
#include "core/FireUnlessMemoryRunsOut.h"
#include "core/NamedParams.h"
#include "core/Vector2.h"
#include "graphics/GameRenderWindowSubsystem.h"

#include <string>

namespace PowerupEffectEvents
{
template <typename T>
void FireWith(const char* event, const char* name, const T& value)
{
    NamedParams params;
    params.SetParam(name, value);
    theEventSystem->Fire(event, &params);
}

// From an effect's destructor: dropped, and told, only when memory has run
// out.
template <typename T>
void FireWithUnlessMemoryRunsOut(const char* event, const char* name, const T& value) noexcept
{
    FireUnlessMemoryRunsOut(event, [name, &value](const char* eventName) { FireWith(eventName, name, value); });
}

inline void PlayEffectAt(const Vector2& position, const std::string& effectName)
{
    NamedParams params;
    params.SetParam("Position", position);
    params.SetParam("EffectName", effectName);
    theEventSystem->Fire("PlayEffect", &params);
}

inline void PlayEffectAtGameplayCentre(const std::string& effectName)
{
    PlayEffectAt(theGameRenderWindow->GetGameplayRegionBounds().CalcCenter(), effectName);
}
}
