#pragma once
// One kind of power-up: its ball colour, how often it falls compared with
// the others, its looks and texts, and its upgrade levels. There is one rule
// object of each of the sixteen kinds, held by the power-up registry for the
// whole run; the rules file fills them and the profile and the store set
// their levels. A kind makes its falling power-up, and what a caught one
// becomes: a timed effect, a shot for the shooter, or neither. Whatever a
// rule makes belongs to the caller.
//
// Once a rule has levels its level stays within them: every setter ignores
// a value outside the table. A rule without levels stays at level 0, counts
// as at its last level, and reads 0.0 for every variable.
//
// A level read from a profile that the rule does not have (its rules were
// not read, or not in full) is kept as it was read for the profile's next
// save, while the rule plays at its own level: a damaged rules file must
// not cost a player the levels bought. The kept level goes when the game
// changes the rule's level or resets it.
#include "core/Rgba.h"
#include "game/trains/GamePieceFlavor.h"

#include <optional>
#include <string>
#include <vector>

class FallingCatchable;
class PowerupEffect;
class PowerupRuleLevel;
class Scene;
class ShooterAmmo;
class Texture;
class Vector2;

class PowerupRule
{
public:
    PowerupRule() = default;
    virtual ~PowerupRule();
    PowerupRule(const PowerupRule&) = delete;
    PowerupRule& operator=(const PowerupRule&) = delete;

    virtual FallingCatchable* SpawnFallingCatchable(Scene& scene, const Vector2& position,
                                                    const Vector2& velocity) = 0;
    virtual PowerupEffect* SpawnPowerupEffect() const { return nullptr; }
    virtual ShooterAmmo* SpawnShooterAmmo() const { return nullptr; }
    // The colour of the kind's next shot, for the kinds whose shot has one.
    virtual void SetSpawnFlavor(GamePieceFlavor flavor) {}
    virtual std::string GetTypeName() const = 0;
    virtual bool DoesRequireReflectors() const { return false; }

    int GetLevel() const { return m_level; }
    // A negative level counts as beyond the table.
    void SetLevel(int level);
    // A profile's level: false when the rule does not have it, which is
    // then kept for GetLevelToStore.
    bool TakeStoredLevel(int level);
    int GetLevelToStore() const { return m_keptLevel.value_or(m_level); }
    // The first level (for a rule that has one), and no level kept.
    void ResetLevel();
    void SetPowerupLevel(unsigned int level);
    void IncrementPowerupLevel();
    bool IsAtMaxLevel() const;
    // 0 at the last level.
    int GetNextLevelCost() const;
    std::string GetLevelDescription() const;
    // "#AtMaxLevel" at the last level.
    std::string GetNextLevelDescription() const;
    float GetCurrentLevelVariable(const std::string& name) const;

    GamePieceFlavor GetAssociatedFlavor() const { return m_associatedFlavor; }
    Texture* GetIcon() const { return m_icon; }
    Texture* GetUnderlayIcon() const { return m_underlayIcon; }
    std::string GetCatchText() const { return m_catchText; }
    Rgba GetCatchTextColor() const { return m_catchTextColor; }
    const std::string& GetDisplayName() const { return m_displayName; }
    const std::string& GetDescription() const { return m_description; }
    float GetSpawnWeight() const { return m_spawnWeight; }
    bool GetOnlySpawnWhenTrainsInDanger() const { return m_onlySpawnWhenTrainsInDanger; }
    void SetOnlySpawnWhenTrainsInDanger(bool value) { m_onlySpawnWhenTrainsInDanger = value; }

    // The rules file reads into these directly.
    int m_level = 0;
    float m_spawnWeight = 0.0f;
    GamePieceFlavor m_associatedFlavor;
    std::string m_catchText;
    // White until the rules file describes the rule.
    Rgba m_catchTextColor = Rgba::WHITE;
    Texture* m_icon = nullptr;
    Texture* m_underlayIcon = nullptr;
    std::string m_displayName;
    std::string m_description;
    bool m_onlySpawnWhenTrainsInDanger = false;
    // Owned, in file order.
    std::vector<PowerupRuleLevel*> m_levels;

private:
    // A taken level replaces the kept one.
    void TakeLevel(int level);

    std::optional<int> m_keptLevel;

    bool HasLevel(long long level) const { return level >= 0 && level < static_cast<long long>(m_levels.size()); }
};
