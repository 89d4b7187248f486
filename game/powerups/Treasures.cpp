/*
 * Builds the table of treasure flavours from a data file and creates falling coins and treasures
 * from it. LoadFlavors runs LoadFlavor for each "Flavor" entry, which finds or adds the flavour by
 * name and lets a nested parser fill its fields. The deque owns the flavours and the map points
 * into it; the spawn methods only read both, so loading has to come first.
 */
#include "game/powerups/Treasures.h"

#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/StringUtils.h"
#include "core/Vector2.h"
#include "files/GameDataParser.h"
#include "files/ParseBuffer.h"
#include "files/QuilPath.h"
#include "game/powerups/FallingCatchableAnkhCoin.h"
#include "game/powerups/FallingCatchableTreasure.h"
#include "game/powerups/TreasureFlavor.h"
#include "sound/SoundSystem2D.h"

#include <algorithm>

Treasures theTreasures;

namespace
{
void LogUnknownTreasureFlavor(const std::string& name)
{
    theLog->Printf(Rgba::RED, "Could not find flavor named %s.\n", name.c_str());
}
}

// Defined here, where TreasureFlavor is a complete type, because the deque needs that to construct
// and destroy its elements.
Treasures::Treasures() = default;
Treasures::~Treasures() = default;

void Treasures::LoadFlavors(const std::string& fileName)
{
    GameDataParser parser(QuilPath("GameDataPath", fileName));
    ParseBuffer& buffer = parser.GetParseBuffer();
    // The handler uses the captured buffer, which is the parser's own; the reference holds because
    // parsing ends before the parser goes out of scope.
    parser.AddRequiredHandler("Flavor", [this, &buffer](ParseBuffer&) { LoadFlavor(buffer); });
    parser.ParseToEndOfFile();
}

void Treasures::LoadFlavor(ParseBuffer& buffer)
{
    // The name comes before the block, so it is read first and decides which flavour the block
    // fills.
    TreasureFlavor* flavor = &GetOrAddFlavor(buffer.ParseWord());
    GameDataParser block(buffer);
    // The parser gets the addresses of the flavour's fields, so a repeated entry overwrites them
    // in place. A repeat without "Collision" keeps the earlier discs.
    block.AddRequiredValue("TreasureAnim", &flavor->m_animNames[TreasureFlavor::ANIM_TREASURE])
        .AddRequiredValue("Points", &flavor->m_pointValue)
        .AddOptionalHandler("Collision", [this, flavor](ParseBuffer& inner) { LoadFlavorCollision(inner, flavor); });
    block.ParseBlock();
}

void Treasures::LoadFlavorCollision(ParseBuffer& buffer, TreasureFlavor* flavor)
{
    flavor->m_collision = ParseCollisionBlock(buffer);
}

const TreasureFlavor* Treasures::GetTreasureFlavorForName(const std::string& name) const
{
    const auto found = m_flavorsByName.find(name);
    return found == m_flavorsByName.end() ? nullptr : found->second;
}

TreasureFlavor& Treasures::GetOrAddFlavor(const std::string& name)
{
    if (const auto found = m_flavorsByName.find(name); found != m_flavorsByName.end())
        return *found->second;
    TreasureFlavor& flavor = m_flavors.emplace_back(name);
    m_flavorsByName.emplace(name, &flavor);
    return flavor;
}

FallingCatchable* Treasures::SpawnAnkhCoin(const Vector2& position) const
{
    theSoundSystem2D->Play("SpawnCoin");
    const Vector2 velocity = FallingCatchable::GetStartingVelocity();
    return new FallingCatchableAnkhCoin(position, velocity);
}

FallingCatchable* Treasures::SpawnTreasure(const Vector2& position, const std::vector<std::string>& names) const
{
    // This check makes the drawing loop below finite and keeps its modulo from dividing by zero:
    // an empty list has no known name either and returns null.
    const bool anyKnown = std::any_of(names.begin(), names.end(),
                                      [this](const std::string& name) { return GetTreasureFlavorForName(name); });
    if (!anyKnown) {
        std::for_each(names.begin(), names.end(), LogUnknownTreasureFlavor);
        return nullptr;
    }
    const TreasureFlavor* flavor = nullptr;
    while (!flavor) {
        // With three names, a random 7 picks index 1. An unknown name is drawn again, so the known
        // entries share its chance: with one unknown among three, the others get about half each.
        const std::string& candidate = names[Random::Next() % names.size()];
        flavor = GetTreasureFlavorForName(candidate);
        if (!flavor)
            LogUnknownTreasureFlavor(candidate);
    }
    const Vector2 velocity = FallingCatchable::GetStartingVelocity();
    return new FallingCatchableTreasure(position, velocity, *flavor);
}

FallingCatchable* Treasures::SpawnSpecificTreasure(const Vector2& position, const std::string& name) const
{
    const TreasureFlavor* flavor = GetTreasureFlavorForName(name);
    // Unlike SpawnTreasure, this logs nothing for an unknown name.
    if (!flavor)
        return nullptr;
    const Vector2 velocity = FallingCatchable::GetStartingVelocity();
    return new FallingCatchableTreasure(position, velocity, *flavor);
}
