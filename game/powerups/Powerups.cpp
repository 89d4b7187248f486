/*
 * Builds the registry on demand, fills it from the rules file and serves both spawning and the
 * store from it. Startup hooks up commands and events; the threaded load then parses the rules and
 * reads the profile, in that order. A spawn filters the rules into candidates, draws one by weight
 * and launches it. In the store one event keeps the selected name and another buys it, and a
 * purchase that goes through refreshes the same widgets as a selection. A mutex guards the
 * registry pointer, while the rules themselves are used outside it.
 */
#include "game/powerups/Powerups.h"

#include "console/CommandSubsystem.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"
#include "core/QuilException.h"
#include "core/Random.h"
#include "core/StringUtils.h"
#include "files/FileSystem.h"
#include "files/LocalizedString.h"
#include "files/QuilPath.h"
#include "game/flow/TheGame.h"
#include "game/powerups/FallingCatchable.h"
#include "game/powerups/PowerupEffect.h"
#include "game/powerups/PowerupEffectTrainBlocker.h"
#include "game/powerups/PowerupRuleColorBomb.h"
#include "game/powerups/PowerupRuleColorCloud.h"
#include "game/powerups/PowerupRuleColorReplacer.h"
#include "game/powerups/PowerupRuleColorSort.h"
#include "game/powerups/PowerupRuleFireball.h"
#include "game/powerups/PowerupRuleLightningBolt.h"
#include "game/powerups/PowerupRuleMatchHighlighter.h"
#include "game/powerups/PowerupRuleNet.h"
#include "game/powerups/PowerupRuleParser.h"
#include "game/powerups/PowerupRuleReverse.h"
#include "game/powerups/PowerupRuleSandstorm.h"
#include "game/powerups/PowerupRuleScorpion.h"
#include "game/powerups/PowerupRuleSlow.h"
#include "game/powerups/PowerupRuleSpeedShot.h"
#include "game/powerups/PowerupRuleStop.h"
#include "game/powerups/PowerupRuleTrainBlocker.h"
#include "game/powerups/PowerupRuleWild.h"
#include "game/results/StatsManager.h"
#include "game/scenes/Scene.h"
#include "game/shooter/ShooterAmmo.h"
#include "game/trains/GamePieceFlavor.h"
#include "game/trains/ItemShop.h"
#include "graphics/TextureManager.h"
#include "sound/SoundSystem2D.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <sstream>

// Stands ahead of thePowerups because C++ wants a specialization declared before any use that
// would instantiate the general template.
template <>
void SubsystemBase<Powerups>::SetDependencies()
{
    AddStartupRequirement(theGame);
}

Subsystem<Powerups> thePowerups("Powerups", UPDATE_QUEUE_SERVICES);

namespace
{
const char* const POWERUP_RULES_FILE = "PowerupRules.txt";

// Null until GetRules first runs and again once the subsystem is destroyed; read and written under
// PowerupRegistryMutex.
std::vector<PowerupRule*>* s_powerupsRules = nullptr;

std::mutex& PowerupRegistryMutex()
{
    // A local static is built on the first call, and only once even with several threads, so the
    // lock is ready however early GetRules is called.
    static std::mutex mutex;
    return mutex;
}

// The order is the save format of the profile's power-up levels.
std::vector<PowerupRule*>* MakePowerupRegistry()
{
    // The vector owns these rules until ~Powerups deletes them. A new kind belongs at the end: put
    // in the middle, it would shift the place of each kind after it.
    return new std::vector<PowerupRule*>{
        new PowerupRuleReverse,       new PowerupRuleSlow,          new PowerupRuleStop,
        new PowerupRuleWild,          new PowerupRuleColorBomb,     new PowerupRuleColorSort,
        new PowerupRuleFireball,      new PowerupRuleColorCloud,    new PowerupRuleSpeedShot,
        new PowerupRuleLightningBolt, new PowerupRuleMatchHighlighter, new PowerupRuleNet,
        new PowerupRuleScorpion,      new PowerupRuleColorReplacer, new PowerupRuleSandstorm,
        new PowerupRuleTrainBlocker,
    };
}

bool IsUsableSpawnWeight(float weight)
{
    return std::isfinite(weight) && weight > 0.0f;
}

bool IsPowerupAllowed(const PowerupRule& rule, const std::vector<std::string>* allowedNames)
{
    // A null list lets each rule through, whereas an empty list lets none through.
    return !allowedNames ||
           std::find(allowedNames->begin(), allowedNames->end(), rule.GetTypeName()) != allowedNames->end();
}

const char* const NO_POWERUP_SELECTED = "No Powerup Selected";
// The store shows four level bases; from the fourth level on there is no
// next one to show.
const int LAST_LEVEL_WITH_NEXT_BASE = 3;

void Fire(const char* eventName)
{
    NamedParams params;
    theEventSystem->Fire(eventName, &params);
}

template <class T>
void FireWith(const char* eventName, const char* paramName, const T& value)
{
    NamedParams params;
    params.SetParam(paramName, value);
    theEventSystem->Fire(eventName, &params);
}

void FireNoPowerupSelected()
{
    NamedParams params;
    params.SetParam("Text", std::string(NO_POWERUP_SELECTED));
    theEventSystem->FireOnMainThread("CurrentPowerupCost", &params);
}

// The base of level n counted from 1.
const Texture* GetLevelBaseTexture(int level)
{
    // The number follows a fixed "0", so 1 gives "base_01" and 4 gives "base_04". Rules count
    // levels from 0, which is why callers add one.
    return theTextureManager->GetTextureForName(
        QuilPath("GameDataPath", "gfx/powerups/fall/base_0" + std::to_string(level)), nullptr, true);
}

int GetNumAnkhCoins()
{
    return static_cast<int>(theStats->GetNumAnkhCoins());
}

FallingCatchable* LaunchPowerup(PowerupRule& rule, Scene& scene, const Vector2& position)
{
    theSoundSystem2D->Play("SpawnPowerup");
    const Vector2 velocity = FallingCatchable::GetStartingVelocity();
    return rule.SpawnFallingCatchable(scene, position, velocity);
}
}

const std::vector<PowerupRule*>& Powerups::GetRules()
{
    // Test and creation share one lock, so the loading thread and the main thread cannot each
    // build a registry. Callers walk the returned vector after the lock is gone; that works
    // because its list of rules does not change between creation and the destructor.
    const std::lock_guard<std::mutex> lock(PowerupRegistryMutex());
    if (!s_powerupsRules)
        s_powerupsRules = MakePowerupRegistry();
    return *s_powerupsRules;
}

Powerups::~Powerups()
{
    const std::lock_guard<std::mutex> lock(PowerupRegistryMutex());
    if (!s_powerupsRules)
        return;
    for (PowerupRule* rule : *s_powerupsRules)
        delete rule;
    delete s_powerupsRules;
    // Back to null, so that EnablePowerupUpgradesForColor sees there is no registry and does not
    // walk deleted rules.
    s_powerupsRules = nullptr;
}

void Powerups::Startup()
{
    RegisterCommands();
    RegisterEvents();
    FireNoPowerupSelected();
    // The profile is read again at this event, in addition to the read that closes
    // ThreadedLoadAfterStartup.
    theEventSystem->Register("GameThreadedLoadComplete",
                             EventSlot(*this, [this](const NamedParams&) { LoadProfileData(); }));
}

void Powerups::ThreadedLoadAfterStartup()
{
    // A broken rules file must not end the loading thread: the parser has
    // logged where it stopped, the rules keep what was read, and the
    // profile's levels are still wanted. One that is there but could not be
    // read (its mode forbids it, say) plays as a missing one.
    const QuilPath rulesPath("GameDataPath", POWERUP_RULES_FILE);
    // Holds the reason as a phrase that completes the log line below ("... is missing: no power-up
    // fits any colour"); empty means the file gave its text.
    std::string unread = theFileSystem->DoesFileExist(rulesPath) ? std::string() : "is missing";
    try {
        if (unread.empty()) {
            // The constructor does the whole read, so the object is kept just long enough to ask
            // for its failure text.
            const PowerupRuleParser parser(POWERUP_RULES_FILE, *this);
            if (!parser.GetReadFailure().empty())
                unread = "could not be read (" + parser.GetReadFailure() + ")";
        }
    } catch (const QuilException& error) {
        error.LogToConsole();
    }
    const std::vector<PowerupRule*>& rules = GetRules();
    if (!unread.empty())
        theLog->Printf(Rgba::RED, "The power-up rules file '%s' %s: no power-up fits any colour.\n",
                       POWERUP_RULES_FILE, unread.c_str());
    else if (std::none_of(rules.begin(), rules.end(), [](const PowerupRule* rule) { return !rule->m_levels.empty(); }))
        theLog->Printf(Rgba::RED,
                       "The power-up rules file '%s' gives no power-up its levels: no power-up fits any colour, and "
                       "the levels bought stay in the profiles as they are.\n",
                       POWERUP_RULES_FILE);
    // Runs whatever happened above, but after the parse, so that the saved levels meet rules whose
    // m_levels are already filled.
    LoadProfileData();
}

void Powerups::RegisterEvents()
{
    // The two events work as a pair: the first stores the name that the second buys.
    theEventSystem->Register("SelectWidgetUpgrade", EventSlot(this, &Powerups::OnSelectNewPowerupToUpgrade));
    theEventSystem->Register("UpgradeSelectedPowerup", EventSlot(this, &Powerups::UpgradeSelectedPowerup));
}

void Powerups::RegisterCommands()
{
    theCommandSystem->RegisterCommand("UpgradePowerup", UpgradePowerup,
                                      "Upgrades the given powerup by one level", "");
    theCommandSystem->SetCustomTabCompletionHandler("UpgradePowerup", [this](const std::string& partial) {
        return BuildListOfMatchingPowerupsFromPartialName(partial);
    });
    theCommandSystem->RegisterCommand("SetPowerupLevel", Debug_SetPowerupLevel,
                                      "Attempts to set the powerup level for the named powerup", "");
    theCommandSystem->SetCustomTabCompletionHandler("SetPowerupLevel", [this](const std::string& partial) {
        return BuildListOfMatchingPowerupsFromPartialName(partial);
    });
}

FallingCatchable* Powerups::SpawnPowerupCatchable(Scene& scene, const GamePieceFlavor& flavor, const Vector2& position,
                                                  bool trainsInDanger, const std::vector<std::string>* allowedNames)
{
    const std::vector<PowerupRule*>& rules = GetRules();
    if (rules.empty() || !m_powerupsEnabled)
        return nullptr;
    // Drawn once, before the loop, so that all rules are tested against the same colour.
    const GamePieceFlavor matchingFlavor = flavor.IsWild() ? scene.GenerateRandomFlavor() : flavor;
    std::vector<PowerupRule*> candidates;
    for (PowerupRule* rule : rules) {
        if (rule->DoesRequireReflectors() && !scene.DoesHaveReflectors())
            continue;
        if (!IsPowerupAllowed(*rule, allowedNames) || !rule->GetAssociatedFlavor().DoesMatch(matchingFlavor))
            continue;
        if (rule->GetOnlySpawnWhenTrainsInDanger() && !trainsInDanger)
            continue;
        candidates.push_back(rule);
    }
    // The fallback takes the whole registry, so neither the filters above nor the train blocker
    // test below apply to it.
    if (candidates.empty()) {
        theLog->Printf(Rgba::YELLOW,
                       "No valid powerups associated with matching flavor %s, spawning a registered powerup at random",
                       flavor.GetName().c_str());
        candidates = rules;
    } else if (stricmp(flavor.GetName(), "Black") == 0 && !PowerupEffectTrainBlocker::ShouldAllowNewPowerupSpawn()) {
        const auto blocker = std::find_if(candidates.begin(), candidates.end(), [](const PowerupRule* rule) {
            return stricmp(rule->GetTypeName(), "trainblocker") == 0;
        });
        if (blocker != candidates.end())
            candidates.erase(blocker);
        // The train blocker was the only fit: nothing falls.
        if (candidates.empty())
            return nullptr;
    }
    // The list is not empty here, as GetRandomPowerupRuleFromList requires: an empty registry, an
    // empty match and a lone train blocker have all been dealt with.
    return LaunchPowerup(*GetRandomPowerupRuleFromList(candidates), scene, position);
}

FallingCatchable* Powerups::SpawnSpecificPowerupCatchable(const std::string& typeName, Scene& scene,
                                                          const Vector2& position)
{
    PowerupRule* rule = GetPowerupRuleByName(typeName);
    return rule ? LaunchPowerup(*rule, scene, position) : nullptr;
}

PowerupRule* Powerups::GetRandomPowerupRuleFromList(const std::vector<PowerupRule*>& rules)
{
    // Lays the weights end to end and finds the stretch the target falls in. With weights 1, 2 and
    // 1 the total is 4; a draw of 16384 gives a target just above 2, the running sum goes 1, 3,
    // and the second rule is returned.
    float total = 0.0f;
    for (const PowerupRule* rule : rules)
        total += rule->GetSpawnWeight();
    const float target = total * (static_cast<float>(Random::Next()) / 32767.0f);
    float runningSum = 0.0f;
    for (PowerupRule* rule : rules) {
        // Adds the same weights in the same order as the first loop, so the last running sum
        // carries the same rounding as the total and a target equal to the total still finds a
        // rule.
        runningSum += rule->GetSpawnWeight();
        if (target <= runningSum)
            return rule;
    }
    // Only a total that is not a number gets here (a weight that is none,
    // or a sum too big for a float): the last usable rule stands in.
    const auto usable = std::find_if(rules.rbegin(), rules.rend(), [](const PowerupRule* rule) {
        // Searching from the back finds the last rule with a finite weight above 0; if there is
        // none, the last rule of the list is returned whatever its weight.
        return IsUsableSpawnWeight(rule->GetSpawnWeight());
    });
    return usable != rules.rend() ? *usable : rules.back();
}

PowerupRule* Powerups::GetPowerupRuleByName(const std::string& typeName)
{
    for (PowerupRule* rule : GetRules())
        if (stricmp(rule->GetTypeName(), typeName) == 0)
            return rule;
    return nullptr;
}

std::vector<PowerupRule*> Powerups::GetRulesForFlavor(const GamePieceFlavor& flavor)
{
    std::vector<PowerupRule*> matching;
    for (PowerupRule* rule : GetRules())
        if (rule->GetAssociatedFlavor().DoesMatch(flavor))
            matching.push_back(rule);
    return matching;
}

void Powerups::PreLoad(const std::vector<std::string>& flavorNames, Scene& scene)
{
    for (const std::string& name : flavorNames) {
        const GamePieceFlavor flavor = GamePieceFlavor::GetSpecificFlavor(name);
        // A colour unknown to the ball set is passed over, and the remaining names are still
        // loaded.
        if (!flavor.IsValid())
            continue;
        for (PowerupRule* rule : GetRulesForFlavor(flavor)) {
            // Any of these calls may give null for a kind that lacks such an object; deleting null
            // does nothing, so no test is needed.
            delete rule->SpawnFallingCatchable(scene, Vector2::ZERO, Vector2::ZERO);
            delete rule->SpawnPowerupEffect();
            delete rule->SpawnShooterAmmo();
        }
    }
}

std::vector<std::string> Powerups::BuildListOfMatchingPowerupsFromPartialName(const std::string& partialName) const
{
    std::vector<std::string> matches;
    // A space means the typing has gone past the name, where there is nothing left to complete.
    if (partialName.find(' ') != std::string::npos)
        return matches;
    for (const PowerupRule* rule : GetRules()) {
        const std::string name = rule->GetTypeName();
        // Compares only as many letters as were typed: "ST" finds "stop" but not "sandstorm".
        // Empty text fits each name and so lists them all.
        if (name.size() >= partialName.size() && stricmp(name.substr(0, partialName.size()), partialName) == 0)
            matches.push_back(name);
    }
    return matches;
}

void Powerups::Debug_SetPowerupLevel(const std::string& args)
{
    std::istringstream stream(args);
    std::string name;
    int level = 0;
    // Both reads must succeed: "slow 2" gives the name and 2, while "slow" or "slow two" ends in
    // the usage line. Text after the number is ignored.
    if (!(stream >> name >> level)) {
        theLog->Printf(Rgba::YELLOW,
                       "SetPowerupLevel: Incorrect usage \"%s\"; should be: SetPowerupLevel <powerupName> <level>\n",
                       args.c_str());
        return;
    }
    PowerupRule* rule = GetPowerupRuleByName(name);
    if (!rule) {
        theLog->Printf(Rgba::YELLOW, "Powerup \"%s\" not found.", name.c_str());
        return;
    }
    rule->SetPowerupLevel(static_cast<unsigned int>(level));
    UpdatePurchaseWidgetsForPowerup(name);
    if (AreAllPowerupsUpgradedToMax())
        Fire("AllPowerupsUpgradedToMax");
}

bool Powerups::AreAllPowerupsUpgradedToMax()
{
    const std::vector<PowerupRule*>& rules = GetRules();
    // Stops at the first rule that can still rise.
    return std::all_of(rules.begin(), rules.end(), [](const PowerupRule* rule) { return rule->IsAtMaxLevel(); });
}

void Powerups::UpgradePowerup(const std::string& typeName)
{
    PowerupRule* rule = GetPowerupRuleByName(typeName);
    if (!rule) {
        theLog->Printf(Rgba::YELLOW, "Powerup \"%s\" not found.", typeName.c_str());
        return;
    }
    const int cost = rule->GetNextLevelCost();
    const int coins = GetNumAnkhCoins();
    // Both refusals come before any coin is spent. With 50 coins a cost of 80 stops here, but a
    // cost of -5 is not above 50 and gets past, which is why the sign is tested separately below.
    if (cost > coins) {
        theLog->Printf(Rgba::RED, "Trying to buy powerup \"%s\" which you can't afford (your coins: %d, cost: %d).",
                       typeName.c_str(), coins, cost);
        return;
    }
    if (cost < 0) {
        theLog->Printf(Rgba::RED, "Powerup \"%s\" has a negative upgrade cost (%d): the upgrade is refused.",
                       typeName.c_str(), cost);
        return;
    }
    ItemShop::SpendAnkhCoins(cost);
    rule->IncrementPowerupLevel();
    // Comes after both the payment and the new level, because the refresh reads the coins left and
    // the next level's cost to set the button.
    UpdatePurchaseWidgetsForPowerup(typeName);
    if (AreAllPowerupsUpgradedToMax())
        Fire("AllPowerupsUpgradedToMax");
}

void Powerups::UpgradeSelectedPowerup(const NamedParams&)
{
    UpgradePowerup(m_selectedPowerup);
}

void Powerups::OnSelectNewPowerupToUpgrade(const NamedParams& params)
{
    std::string name;
    params.GetParam("Params", &name);
    // The name is kept without a lookup. An unknown one refreshes nothing here and is reported
    // only when a purchase is tried.
    m_selectedPowerup = name;
    UpdatePurchaseWidgetsForPowerup(name);
}

void Powerups::UpdatePurchaseWidgetsForPowerup(const std::string& typeName)
{
    const PowerupRule* rule = GetPowerupRuleByName(typeName);
    if (!rule)
        return;
    LocalizedString costText;
    if (rule->IsAtMaxLevel()) {
        costText = LocalizedString("#FullyUpgraded");
        Fire("DisablePurchaseUpgradeButton");
        Fire("PowerupIsAtMaxLevel");
    } else {
        Fire("PowerupCanBeUpgraded");
        const int cost = rule->GetNextLevelCost();
        // Mirrors the two refusals in UpgradePowerup, so the button is offered just when the
        // purchase would go through: with 100 coins a cost of 100 enables it and 101 disables it.
        Fire(cost > GetNumAnkhCoins() || cost < 0 ? "DisablePurchaseUpgradeButton" : "EnablePurchaseUpgradeButton");
        costText = LocalizedString(cost, "%d");
    }
    // The cast makes FireWith send a const Texture*, the same type GetLevelBaseTexture returns, so
    // each "Texture" parameter sent here has one type.
    FireWith("UIDisplayPowerupIcon", "Texture", static_cast<const Texture*>(rule->GetIcon()));
    FireWith("UIDisplayPowerupUnderlay", "Texture", static_cast<const Texture*>(rule->GetUnderlayIcon()));
    const int level = rule->GetLevel();
    FireWith("UIDisplayPowerupLevelBaseTexture", "Texture", GetLevelBaseTexture(level + 1));
    // The level counts from 0: level 0 shows base_01 with base_02 as the next, level 2 shows
    // base_03 with base_04, and level 3 shows base_04 and hides the next icon.
    if (level < LAST_LEVEL_WITH_NEXT_BASE) {
        FireWith("UIDisplayNextPowerupLevelBaseTexture", "Texture", GetLevelBaseTexture(level + 2));
        Fire("UIShowNextPowerupUpgradeIcon");
    } else {
        Fire("UIHideNextPowerupUpgradeIcon");
    }
    FireWith("CurrentPowerupCost", "Text", costText);
    FireWith("UIDisplayCurrentPowerupLevelDescription", "Text", rule->GetLevelDescription());
    FireWith("UIDisplayNextPowerupLevelDescription", "Text", rule->GetNextLevelDescription());
    FireWith("UIDisplayPowerupName", "Text", rule->GetDisplayName());
    FireWith("UIDisplayPowerupDescription", "Text", rule->GetDescription());
}

void Powerups::EnablePowerupUpgradesForColor(const std::string& color)
{
    {
        // The inner braces release the lock before GetRules takes the same mutex; std::mutex is
        // not recursive, so holding it that far would hang the thread. The early return also keeps
        // this call from creating a registry.
        const std::lock_guard<std::mutex> lock(PowerupRegistryMutex());
        if (!s_powerupsRules)
            return;
    }
    const GamePieceFlavor flavor = GamePieceFlavor::GetSpecificFlavor(color);
    if (!flavor.IsValid() || flavor.IsWild())
        return;
    // The profile's read at start-up asks on the loading thread; the entries
    // shown are the store screen's widgets.
    for (const PowerupRule* rule : GetRules())
        if (flavor.DoesMatch(rule->GetAssociatedFlavor()))
            theEventSystem->FireOnMainThread("ShowPowerupUpgrade" + rule->GetTypeName(), nullptr);
}

void Powerups::ResetProfile()
{
    // Levels are reset on the rules themselves, which hold the player's progress while the game
    // runs; what the rules file filled in is not read again.
    for (PowerupRule* rule : GetRules())
        rule->ResetLevel();
    FireNoPowerupSelected();
}
