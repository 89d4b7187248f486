/*
 * Makes the falling power-up and the timed effect, whose length comes from the current level.
 */
#include "game/powerups/PowerupRuleMatchHighlighter.h"

#include "game/powerups/FallingCatchablePowerupMatchHighlighter.h"
#include "game/powerups/PowerupEffectMatchHighlighter.h"

FallingCatchable* PowerupRuleMatchHighlighter::SpawnFallingCatchable(Scene& scene, const Vector2& position,
                                                                     const Vector2& velocity)
{
    return new FallingCatchablePowerupMatchHighlighter(*this, position, velocity);
}

float PowerupRuleMatchHighlighter::GetDuration() const
{
    return GetCurrentLevelVariable("duration");
}

PowerupEffect* PowerupRuleMatchHighlighter::SpawnPowerupEffect() const
{
    // The caller owns the effect. A level without a "duration" gives 0.0, so its ShouldDestroy is
    // true from the start.
    return new PowerupEffectMatchHighlighter(GetCurrentLevelVariable("duration"));
}
