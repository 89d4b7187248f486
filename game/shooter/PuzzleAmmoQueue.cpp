#include "game/shooter/PuzzleAmmoQueue.h"

#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"
#include "core/StringUtils.h"
#include "game/powerups/PowerupRule.h"
#include "game/powerups/Powerups.h"
#include "game/shooter/BallProjectile.h"
#include "game/shooter/ColorReplacerProjectile.h"

#include <typeinfo>

namespace
{
// The rule's shot with the flavour named after the prefix; null when the
// word does not start with the prefix, names no flavour or the rule is not
// registered. A word no longer than the prefix names no flavour.
ShooterAmmo* CreateAmmoFromPrefixedWord(const std::string& word, const std::string& prefix, bool* matched)
{
    *matched = false;
    if (word.size() <= prefix.size() || stricmp(word.substr(0, prefix.size()), prefix) != 0)
        return nullptr;
    const GamePieceFlavor flavor = GamePieceFlavor::GetSpecificFlavor(word.substr(prefix.size()));
    PowerupRule* rule = Powerups::GetPowerupRuleByName(prefix);
    if (!flavor.IsValid() || !rule)
        return nullptr;
    *matched = true;
    rule->SetSpawnFlavor(flavor);
    return rule->SpawnShooterAmmo();
}
}

PuzzleAmmoQueue::PuzzleAmmoQueue(const std::vector<std::string>& words)
{
    GenerateShooterAmmo(words);
}

PuzzleAmmoQueue::~PuzzleAmmoQueue()
{
    for (ShooterAmmo* ammo : m_ammo)
        delete ammo;
}

void PuzzleAmmoQueue::Update(double)
{
    PushQueueToHud();
}

void PuzzleAmmoQueue::GenerateShooterAmmo(const std::vector<std::string>& words)
{
    for (const std::string& word : words) {
        ShooterAmmo* ammo = CreateAmmoFromString(word);
        if (ammo)
            m_ammo.push_back(ammo);
        else
            theLog->Printf(Rgba::RED, "Invalid shooter ammo '%s' for puzzle queue.", word.c_str());
    }
}

// The HUD's handler builds widgets, so it must run on the main thread, not
// on the level-loading thread that builds the queue.
void PuzzleAmmoQueue::PushQueueToHud()
{
    if (m_hasPushedQueue)
        return;
    m_hasPushedQueue = true;
    NamedParams params;
    params.SetParam("AmmoQueue", m_ammo);
    theEventSystem->Fire("UIPushAmmoQueue", &params);
}

ShooterAmmo* PuzzleAmmoQueue::CreateAmmoFromString(const std::string& word)
{
    if (PowerupRule* rule = Powerups::GetPowerupRuleByName(word))
        return rule->SpawnShooterAmmo();
    for (const char* prefix : {"ColorCloud", "ColorReplacer"}) {
        bool matched = false;
        ShooterAmmo* ammo = CreateAmmoFromPrefixedWord(word, prefix, &matched);
        if (matched)
            return ammo;
    }
    const GamePieceFlavor flavor = GamePieceFlavor::GetSpecificFlavor(word);
    return flavor.IsValid() ? new BallProjectile(flavor) : nullptr;
}

ShooterAmmo* PuzzleAmmoQueue::GetNextAmmo()
{
    if (m_ammo.empty())
        return nullptr;
    PushQueueToHud();
    theEventSystem->Fire("UIPopFrontAmmoFromQueue", nullptr);
    ShooterAmmo* front = m_ammo.front();
    m_ammo.erase(m_ammo.begin());
    return front;
}

bool PuzzleAmmoQueue::GetContainsWildBall() const
{
    for (const ShooterAmmo* ammo : m_ammo)
        if (ammo->GetFlavor().IsWild())
            return true;
    return false;
}

bool PuzzleAmmoQueue::GetContainsColorReplacer() const
{
    for (const ShooterAmmo* ammo : m_ammo)
        if (typeid(*ammo) == typeid(ColorReplacerProjectile))
            return true;
    return false;
}
