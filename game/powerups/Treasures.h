#pragma once
// The treasure flavours ("TreasureFlavors.txt") and the spawning of the
// falling rewards: ankh coins and treasures. The caller owns what a spawn
// returns and hands it to its scene.
//
// The flavours are read once at start-up, before any level exists; after
// that the registry only answers, from any thread. Flavours keep their
// addresses for the registry's life, so treasures may point at them.
#include "core/BasicCaseInsensitiveString.h"
#include "game/powerups/FallingCatchable.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

class ParseBuffer;
class TreasureFlavor;

class Treasures
{
public:
    Treasures();
    ~Treasures();
    Treasures(const Treasures&) = delete;
    Treasures& operator=(const Treasures&) = delete;

    // Under "GameDataPath". A later entry of a flavour's name (in any case)
    // updates that flavour.
    void LoadFlavors(const std::string& fileName);

    // Matched without regard to case; null when unknown.
    const TreasureFlavor* GetTreasureFlavorForName(const std::string& name) const;

    // Never null.
    FallingCatchable* SpawnAnkhCoin(const Vector2& position) const;
    // A treasure of a flavour drawn from the names (a name listed twice is
    // twice as likely); unknown names are logged when drawn. Null, with every
    // name logged, when none of them is known.
    FallingCatchable* SpawnTreasure(const Vector2& position, const std::vector<std::string>& names) const;
    // Null for an unknown name.
    FallingCatchable* SpawnSpecificTreasure(const Vector2& position, const std::string& name) const;

private:
    void LoadFlavor(ParseBuffer& buffer);
    void LoadFlavorCollision(ParseBuffer& buffer, TreasureFlavor* flavor);
    TreasureFlavor& GetOrAddFlavor(const std::string& name);

    // A deque keeps each flavour where it is as more are added.
    std::deque<TreasureFlavor> m_flavors;
    // Each block of the file names its flavour: found here, not by a walk
    // through those before it.
    std::map<BasicCaseInsensitiveString<>, TreasureFlavor*, CaseInsensitiveLess> m_flavorsByName;
};

extern Treasures theTreasures;
