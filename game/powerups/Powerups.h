#pragma once
// The power-up subsystem: the registry of the sixteen power-up kinds and
// the calls through which scenes get falling power-ups. It reads the rules
// file on the loading thread at start-up, picks by weight a rule that fits
// a match's colour, makes and drops one of everything a level's colours can
// release while the level loads, and keeps the console's "SetPowerupLevel".
// It also runs the store: upgrades bought with ankh coins, the store
// screen's refresh events and the levels a profile keeps
// (PowerupsProfileChunk).
//
// The registry holds one rule of each kind in a fixed order, which is also
// the order of the saved levels: every walk over it keeps that order, and
// where a lookup could match twice the first wins. Names match without
// regard to ASCII case, except a level's list of allowed power-ups, which
// is matched exactly. The registry is made on first use and deleted with
// the subsystem; the rules file fills it and never adds to it.
#include "core/EventTrackable.h"
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"

#include <string>
#include <vector>

class FallingCatchable;
class GamePieceFlavor;
class NamedParams;
class PowerupRule;
class Scene;
class Vector2;

class Powerups : public SubsystemImplementation, public EventTrackable
{
public:
    ~Powerups() override;

    void Startup() override;
    void ThreadedLoadAfterStartup() override;
    void Shutdown() override {}
    void Update() override {}

    // A new falling power-up the caller owns, of a rule picked by weight
    // among those that fit; null while spawning is off or when nothing may
    // fall. A wild flavour stands for a random colour of the scene in the
    // colour test only. With no fitting rule it warns and picks from all.
    FallingCatchable* SpawnPowerupCatchable(Scene& scene, const GamePieceFlavor& flavor, const Vector2& position,
                                            bool trainsInDanger, const std::vector<std::string>* allowedNames);
    // The named rule's power-up, whatever the switch and the tests; null
    // for an unknown name.
    FallingCatchable* SpawnSpecificPowerupCatchable(const std::string& typeName, Scene& scene,
                                                    const Vector2& position);
    // Weighted by spawn weight, ties to the earlier rule; the list must not
    // be empty.
    static PowerupRule* GetRandomPowerupRuleFromList(const std::vector<PowerupRule*>& rules);
    static PowerupRule* GetPowerupRuleByName(const std::string& typeName);
    static std::vector<PowerupRule*> GetRulesForFlavor(const GamePieceFlavor& flavor);
    // Loads the pictures, effects and sounds of everything the named
    // colours' power-ups can make, by making each once and deleting it.
    static void PreLoad(const std::vector<std::string>& flavorNames, Scene& scene);
    // The type names that begin with the text, in any case; none when the
    // text holds a space.
    std::vector<std::string> BuildListOfMatchingPowerupsFromPartialName(const std::string& partialName) const;

    // The console command "SetPowerupLevel <powerupName> <level>".
    static void Debug_SetPowerupLevel(const std::string& args);
    // True when every rule is at its last level (a rule without levels is).
    static bool AreAllPowerupsUpgradedToMax();

    // The console command "UpgradePowerup <powerupName>" and the store's
    // purchase: pays the next level's cost in ankh coins and raises the
    // level. Too few coins, or a cost below 0 (which would pay the player),
    // refuse with a red line; at the last level it charges 0 and changes
    // nothing.
    static void UpgradePowerup(const std::string& typeName);
    // "UpgradeSelectedPowerup": buys the store's selection.
    void UpgradeSelectedPowerup(const NamedParams& params);
    // "SelectWidgetUpgrade": keeps "Params" as it came (empty when missing)
    // and refreshes the store for it.
    void OnSelectNewPowerupToUpgrade(const NamedParams& params);
    const std::string& GetSelectedPowerup() const { return m_selectedPowerup; }
    // The store screen's events for the first rule of that type name, in
    // their fixed order; nothing for an unknown name.
    static void UpdatePurchaseWidgetsForPowerup(const std::string& typeName);
    // "ShowPowerupUpgrade<type>" for every rule of the colour, in registry
    // order; nothing for a colour the ball set lacks or the wild one.
    static void EnablePowerupUpgradesForColor(const std::string& color);
    // Every rule back to its first level, and "CurrentPowerupCost" reads
    // "No Powerup Selected"; fired on the loading thread at start-up, the
    // text waits for the main thread, where the store's label is drawn.
    void ResetProfile();

    // The game's console command "Powerups" switches spawning.
    void SetPowerupsEnabled(bool enabled) { m_powerupsEnabled = enabled; }
    bool ArePowerupsEnabled() const { return m_powerupsEnabled; }

    // The sixteen rules in registry order.
    static const std::vector<PowerupRule*>& GetRules();

private:
    void RegisterCommands();
    void RegisterEvents();

    bool m_powerupsEnabled = true;
    std::string m_selectedPowerup;
};

extern Subsystem<Powerups> thePowerups;
