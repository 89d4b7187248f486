#include "game/powerups/PowerupRuleMatchHighlighter.h"

#include "game/powerups/FallingCatchablePowerupMatchHighlighter.h"

FallingCatchable* PowerupRuleMatchHighlighter::SpawnFallingCatchable(Scene& scene, const Vector2& position,
                                                                     const Vector2& velocity)
{
    return new FallingCatchablePowerupMatchHighlighter(*this, position, velocity);
}

float PowerupRuleMatchHighlighter::GetDuration() const
{
    return GetCurrentLevelVariable("duration");
}
