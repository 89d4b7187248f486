/*
 * Sends an effect's time by event, so an effect needs no link to the display. The constructor
 * skips times of zero or less, while TimeChange sends whatever it is given.
 */
#include "game/powerups/PowerupEffect.h"

#include "core/EventSystem.h"
#include "core/NamedParams.h"

PowerupEffect::PowerupEffect(const std::string& name, float duration)
{
    if (duration > 0.0f)
        TimeChange(name, duration);
}

void PowerupEffect::TimeChange(const std::string& name, float duration)
{
    // Every receiver reads the time as a double.
    NamedParams params;
    params.SetParam("Name", name);
    params.SetParam("Duration", static_cast<double>(duration));
    theEventSystem->Fire("OnPowerupEffectTimeChange", &params);
}
