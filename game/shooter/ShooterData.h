#pragma once
// One shooter of "ShooterDefs.txt": its shop texts, price and unlock score,
// and its looks (three animation layers, a shadow and where the loaded balls
// sit). A plain value; the name is kept as written and looked up ignoring
// case by the store, which reads it directly.
#include "core/Vector2.h"

#include <string>

class ShooterData
{
public:
    const std::string& GetDisplayName() const { return m_displayName; }
    const std::string& GetDescription() const { return m_description; }
    const std::string& GetShadowTexture() const { return m_shadowTexture; }
    const std::string& GetBelowSpheresAnim() const { return m_belowSpheresAnim; }
    const std::string& GetAboveSpheresAnim() const { return m_aboveSpheresAnim; }
    const std::string& GetAboveEverythingTintedAnim() const { return m_aboveEverythingTintedAnim; }
    int GetCost() const { return m_cost; }
    int GetPointsRequired() const { return m_pointsRequired; }
    const Vector2& GetShadowOffset() const { return m_shadowOffset; }
    const Vector2& GetPrimaryAmmoOffset() const { return m_primaryAmmoOffset; }
    const Vector2& GetSecondaryAmmoOffsetOne() const { return m_secondaryAmmoOffsetOne; }
    const Vector2& GetSecondaryAmmoOffsetTwo() const { return m_secondaryAmmoOffsetTwo; }

    std::string m_name;
    std::string m_displayName;
    std::string m_description;
    int m_cost = 0;
    int m_pointsRequired = 0;
    std::string m_belowSpheresAnim;
    std::string m_aboveSpheresAnim;
    std::string m_aboveEverythingTintedAnim;
    std::string m_shadowTexture;
    Vector2 m_shadowOffset = Vector2::ZERO;
    Vector2 m_primaryAmmoOffset = Vector2::ZERO;
    Vector2 m_secondaryAmmoOffsetOne = Vector2::ZERO;
    Vector2 m_secondaryAmmoOffsetTwo = Vector2::ZERO;
};
