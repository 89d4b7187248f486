#pragma once
// Turns the power-up effects' time announcements into the HUD's countdowns:
// one record per announced name (byte for byte: "slow" and "Slow" are two),
// counted down each frame and pushed to the HUD, then dropped once at 0 or
// below, so the HUD sees the last tick. A later announcement of a name
// replaces its time. A scene that shows the countdowns makes one; it draws
// nothing, and its going clears the HUD's countdowns.
#include "game/tracks/GameObject.h"

#include <memory>
#include <string>
#include <vector>

class NamedParams;

class PowerupEffectDurationDisplay : public GameObject
{
public:
    struct EffectDisplay
    {
        std::string m_name;
        double m_timeLeft = 0.0;
    };

    PowerupEffectDurationDisplay();
    // Fires "UIClearAllPowerupDurations" once, records or not, unless
    // memory has run out (a scene unwinding for want of it).
    ~PowerupEffectDurationDisplay() override;

    void EnqueueDraw(RenderQueue&) const override {}
    void Update(double deltaSeconds) override;

    // A name new to the display pushes a new countdown with its rule's icon,
    // level and colour (none, 0 and white, with a yellow line, when no rule
    // has the name); a known one renews.
    void SetEffectNameDuration(const std::string& name, double duration);

private:
    // A "Name" string and a "Duration" double; anything else is ignored.
    void OnEffectTimeEvent(const NamedParams& params);
    static void PushEffectDisplayUpdateToUI(const EffectDisplay& display);

    std::vector<std::unique_ptr<EffectDisplay>> m_effectDisplays;
};
