/*
 * Keeps a list of running countdowns, fed by events and drained by time. An announcement either
 * renews the record of that name or adds one and tells the HUD about it; Update then lowers each
 * record, reports it and removes those that have run out. HUD messages go out through
 * FireOnMainThread, while the renewal notice uses plain Fire.
 */
#include "game/powerups/PowerupEffectDurationDisplay.h"

#include "core/EventSystem.h"
#include "core/FireUnlessMemoryRunsOut.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"
#include "game/powerups/PowerupRule.h"
#include "game/powerups/Powerups.h"
#include "game/results/UIPowerupDurationDisplay.h"

#include <algorithm>

PowerupEffectDurationDisplay::PowerupEffectDurationDisplay()
{
    theEventSystem->Register("OnPowerupEffectTimeChange",
                             EventSlot(this, &PowerupEffectDurationDisplay::OnEffectTimeEvent));
}

PowerupEffectDurationDisplay::~PowerupEffectDurationDisplay()
{
    m_effectDisplays.clear();
    FireUnlessMemoryRunsOut("UIClearAllPowerupDurations",
                            [](const char* event) { theEventSystem->FireOnMainThread(event, nullptr); });
}

void PowerupEffectDurationDisplay::OnEffectTimeEvent(const NamedParams& params)
{
    std::string name;
    double duration = 0.0;
    if (params.GetParam("Name", &name) == NamedParams::PARAM_FOUND &&
        params.GetParam("Duration", &duration) == NamedParams::PARAM_FOUND)
        SetEffectNameDuration(name, duration);
}

void PowerupEffectDurationDisplay::SetEffectNameDuration(const std::string& name, double duration)
{
    for (const std::unique_ptr<EffectDisplay>& display : m_effectDisplays) {
        if (display->m_name == name) {
            // The renewal event carries just the name; the new time reaches the HUD with the next
            // Update. An effect ended early with 0.0 takes this path too and is dropped by that
            // Update.
            display->m_timeLeft = duration;
            NamedParams params;
            params.SetParam("Name", name);
            theEventSystem->Fire("RenewPowerupEffect", &params);
            return;
        }
    }

    // Recorded whether or not a rule is found, so an unknown name still counts down.
    m_effectDisplays.push_back(std::make_unique<EffectDisplay>(EffectDisplay{name, duration}));
    UIPowerupDurationDisplay::NewPowerupData data;
    data.m_powerupName = name;
    data.m_duration = duration;
    if (const PowerupRule* rule = Powerups::GetPowerupRuleByName(name)) {
        data.m_icon = rule->GetIcon();
        data.m_level = rule->GetLevel();
        data.m_tint = rule->GetAssociatedFlavor().GetTint();
    } else {
        theLog->Printf(Rgba::YELLOW, "No power-up rule named '%s': its countdown shows without an icon.\n",
                       name.c_str());
    }
    NamedParams params;
    params.SetParam("NewData", data);
    theEventSystem->FireOnMainThread("UIPushNewPowerupEffect", &params);
}

void PowerupEffectDurationDisplay::Update(double deltaSeconds)
{
    for (const std::unique_ptr<EffectDisplay>& display : m_effectDisplays) {
        display->m_timeLeft -= deltaSeconds;
        // The time is not clamped: 0.010 left and a step of 0.016 sends -0.006, so the HUD must
        // cope with a value below zero.
        PushEffectDisplayUpdateToUI(*display);
    }
    // A separate pass, because erasing inside the loop above would invalidate its iterators.
    std::erase_if(m_effectDisplays,
                  [](const std::unique_ptr<EffectDisplay>& display) { return display->m_timeLeft <= 0.0; });
}

void PowerupEffectDurationDisplay::PushEffectDisplayUpdateToUI(const EffectDisplay& display)
{
    UIPowerupDurationDisplay::ExistingPowerupTickData data;
    data.m_powerupName = display.m_name;
    data.m_timeRemaining = display.m_timeLeft;
    NamedParams params;
    params.SetParam("UpdateData", data);
    theEventSystem->FireOnMainThread("UIUpdateCurrentPowerups", &params);
}
