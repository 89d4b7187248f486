#include "game/powerups/Powerups.h"

#include "core/StringUtils.h"
#include "game/flow/TheGame.h"
#include "game/powerups/PowerupRule.h"

template <>
void SubsystemBase<Powerups>::SetDependencies()
{
    AddStartupRequirement(theGame);
}

Subsystem<Powerups> thePowerups("Powerups", UPDATE_QUEUE_SERVICES);

void Powerups::ThreadedLoadAfterStartup()
{
    LoadProfileData();
}

std::vector<std::string> Powerups::BuildListOfMatchingPowerupsFromPartialName(const std::string& partialName) const
{
    std::vector<std::string> matches;
    if (partialName.find(' ') != std::string::npos)
        return matches;
    for (const std::string& name : m_typeNames)
        if (name.size() >= partialName.size() && stricmp(name.substr(0, partialName.size()), partialName) == 0)
            matches.push_back(name);
    return matches;
}

GameObjectCollideable* Powerups::SpawnSpecificPowerupCatchable(const std::string&, Scene&, const Vector2&)
{
    return nullptr;
}

GameObjectCollideable* Powerups::SpawnPowerupCatchable(Scene&, const GamePieceFlavor&, const Vector2&, bool,
                                                      const std::vector<std::string>*)
{
    return nullptr;
}

void Powerups::EnablePowerupUpgradesForColor(const std::string&)
{
}

std::vector<PowerupRule*>& Powerups::Rules()
{
    // Made on first use: rules register from other files' statics.
    static std::vector<PowerupRule*> rules;
    return rules;
}

void Powerups::RegisterPowerupRule(PowerupRule& rule)
{
    Rules().push_back(&rule);
}

PowerupRule* Powerups::GetPowerupRuleByName(const std::string& typeName)
{
    for (PowerupRule* rule : Rules())
        if (stricmp(rule->GetTypeName(), typeName) == 0)
            return rule;
    return nullptr;
}
