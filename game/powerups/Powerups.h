#pragma once
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"

#include <string>
#include <vector>

class GameObjectCollideable;
class GamePieceFlavor;
class PowerupRule;
class Scene;
class Vector2;

// The power-up registry.
class Powerups : public SubsystemImplementation
{
public:
    void Startup() override {}
    void ThreadedLoadAfterStartup() override;
    void Shutdown() override {}
    void Update() override {}

    // The registered power-up type names that begin with the text, compared
    // without regard to case; none when the text holds a space.
    std::vector<std::string> BuildListOfMatchingPowerupsFromPartialName(const std::string& partialName) const;
    // A new falling power-up of that name at the position, or null when no
    // registered power-up has that name. No types are registered yet.
    GameObjectCollideable* SpawnSpecificPowerupCatchable(const std::string& name, Scene& scene,
                                                         const Vector2& position);
    // A new falling power-up chosen for the flavour at the position, or null
    // when none is chosen (always, while no types are registered). The list,
    // when given, restricts the choice to those names.
    virtual GameObjectCollideable* SpawnPowerupCatchable(Scene& scene, const GamePieceFlavor& flavor,
                                                         const Vector2& position, bool isDangerZoneOccupied,
                                                         const std::vector<std::string>* allowedNames);
    // Opens the colour's upgrades on the upgrade screen; nothing before the
    // power-up rules are loaded, as now, nor for an unknown colour.
    static void EnablePowerupUpgradesForColor(const std::string& color);

    // Keeps the rule for the rest of the run; called while statics are made.
    static void RegisterPowerupRule(PowerupRule& rule);
    // The first registered rule whose type name matches without regard to
    // case, or null.
    static PowerupRule* GetPowerupRuleByName(const std::string& typeName);

private:
    static std::vector<PowerupRule*>& Rules();

    std::vector<std::string> m_typeNames;
};

extern Subsystem<Powerups> thePowerups;
