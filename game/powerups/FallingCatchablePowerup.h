#pragma once
// A power-up falling towards the shooter, standing for one rule. Over its
// effects it draws a base that shows the rule's level, the rule's underlay
// and its icon. Caught, its kind announces the catch through named events
// that carry the rule's current values and plays the kind's sound; the
// scene turns these into an effect, a shot or an action on the trains.
// Still falling when the level is won, it asks for treasure at its place
// and goes; when the level is lost it just goes.
#include "game/powerups/FallingCatchable.h"
#include "game/trains/GamePieceFlavor.h"

class NamedParams;
class PowerupRule;
class Texture;

class FallingCatchablePowerup : public FallingCatchable
{
public:
    ~FallingCatchablePowerup() override = default;

    bool ShouldDestroy() const override;
    void RenderQueueCallback() const override;
    // "PowerupFallingAcceleration", read at every step.
    float GetFallingAcceleration() const override;
    virtual Rgba GetIconTint() const { return Rgba::WHITE; }

    void OnGameWon(const NamedParams& params) { m_isGameWon = true; }
    void OnGameLost(const NamedParams& params) { m_isGameLost = true; }

    const Texture* GetBaseTexture() const { return m_baseTexture; }

protected:
    // Starts raised by 0.45 of the base's height above the position.
    FallingCatchablePowerup(const PowerupRule& rule, const Vector2& position, const Vector2& velocity);

    void OnCatch() override;
    virtual void DoOnCatch() = 0;

    // The kinds' catch, told once: "OnCatchPowerup" with the bag where the
    // kind fires it, then the kind's event with the bag or with none, then
    // the sound.
    static void AnnounceCatch(NamedParams& bag, bool firesOnCatchPowerup, const char* kindEvent, bool kindEventHasBag,
                              const char* sound);

private:
    void RegisterEvents();

    Texture* m_baseTexture;
    Texture* m_icon;
    Texture* m_underlayIcon;
    GamePieceFlavor m_flavor;
    bool m_isGameWon = false;
    bool m_isGameLost = false;
};
