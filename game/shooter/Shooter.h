#pragma once
// The player's cannon in a level. It sits near the bottom of the gameplay
// region and moves only sideways; it holds up to two loaded ammo objects
// (entry 0 the primary, which the next shot fires; entry 1 the secondary,
// shown beside it), fires the primary straight up, waits the reload delay
// before the secondary moves up, and swaps the two on request. Its box is
// what catches falling rewards.
//
// Ownership: the shooter owns every ammo in its list until it fires it (the
// scene takes it over in ShootFrom). After a shot entry 0 stays empty for
// the reload delay; no other entry is ever empty. Callers load only while
// IsReadyToLoad() holds.
//
// Main thread only. Its event handlers end with it.
#include "core/AABB2.h"
#include "core/EventTrackable.h"
#include "core/Vector2.h"
#include "game/shooter/ShooterVisualRepresentation.h"

#include <memory>
#include <vector>

class EffectEmitter;
class NamedParams;
class Scene;
class ShooterAmmo;

class Shooter : public EventTrackable
{
public:
    // At (0.5, 0.9) of the gameplay region, looking like the profile's
    // current shooter; the reload delay is the game variable's value now.
    Shooter();
    ~Shooter();
    Shooter(const Shooter&) = delete;
    Shooter& operator=(const Shooter&) = delete;

    Vector2 GetPosition() const { return m_position; }
    AABB2 GetBounds() const { return m_bounds; }
    ShooterAmmo* GetPrimaryAmmo() const { return m_ammo.empty() ? nullptr : m_ammo[0]; }
    ShooterAmmo* GetSecondaryAmmo() const { return m_ammo.size() >= 2 ? m_ammo[1] : nullptr; }
    const ShooterVisualRepresentation& GetVisualRepresentation() const { return m_visualRepresentation; }
    const EffectEmitter& GetNetEffectEmitter() const { return *m_netEffectEmitter; }

    // An empty entry 0 counts as an entry.
    bool IsReadyToLoad() const { return m_ammo.size() < 2; }
    // Above 1.0 while the speed-shot power-up is on.
    float GetSpeedModifier() const { return m_speedModifier; }
    // Takes ownership.
    void LoadAmmo(ShooterAmmo& ammo);
    // Takes ownership; puts a caught power-up shot in place of the primary,
    // also during the reload delay, which it ends.
    void ReplacePrimaryAmmo(ShooterAmmo& ammo);
    // Fires the primary straight up from the shooter's own position (not the
    // recoiled one); nothing without a primary.
    void ShootAmmo(Scene& scene);
    void SwapAmmo();
    void DestroyPrimaryAmmo();
    void DestroySecondaryAmmo();
    // Nothing while the cursor is shown (a screen over the level is using
    // the pointer). Keeps 16 units from either edge of the region.
    void MoveDelta(int delta);
    // The looks' box, 800 units wider on each side while the net is on.
    void CalcBounds();
    void Update(double deltaSeconds);
    void Draw() const;
    void DrawCollision() const;

    // "OnPrimaryAmmoReplaced" with the primary's flavour, then its
    // OnMoveToPrimary; nothing without a primary.
    void FirePrimaryAmmoReplacedEvent() const;

    // The classic-type scenes end the wait while no shot is in flight.
    void SetSecondsUntilReload(double seconds) { m_secondsUntilReload = seconds; }

    void SetShooterSpeedModifier(const NamedParams& params);
    void SetShooterNetEffect(const NamedParams& params);
    void BeginHighlightingPotentialMatches(const NamedParams& params);

private:
    Vector2 m_position;
    const Vector2 m_shotVelocity;
    float m_speedModifier = 1.0f;
    ShooterVisualRepresentation m_visualRepresentation;
    AABB2 m_bounds;
    bool m_isNetEffectActive = false;
    std::unique_ptr<EffectEmitter> m_netEffectEmitter;
    std::vector<ShooterAmmo*> m_ammo;
    float m_secondsBeforeNextShot;
    double m_secondsUntilReload = 0.0;
};
