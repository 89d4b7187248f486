#pragma once
// The base of every timed effect a caught power-up starts; the scene owns
// and updates it like any game object. It announces an effect's name and
// time left through "OnPowerupEffectTimeChange", which the duration display
// turns into the HUD's countdowns: once at the start (only for a time above
// zero) and whenever a kind calls TimeChange. Each kind keeps its own time
// and counts its own live instances. The name is the kind's rule type name
// in any case, so the display can find the rule.
#include "game/tracks/GameObject.h"

#include <string>

class PowerupEffect : public GameObject
{
public:
    ~PowerupEffect() override = default;

protected:
    PowerupEffect(const std::string& name, float duration);

    // An effect that ends early announces 0.0, or the countdown would run on.
    void TimeChange(const std::string& name, float duration);
};
