#pragma once
// The ordinary shot: one ball of a flavour, a colour or the wild one. When it
// hits a train, the train makes a ball of its flavour where it struck. From
// its first reflector bounce on it trails a tracer in its colour; when it is
// deleted the trail is handed to the scene so that it dies out on screen.
#include "animation/EffectEmitter.h"
#include "game/shooter/ShooterAmmo.h"
#include "game/trains/GamePieceFlavor.h"

class BallProjectile : public ShooterAmmo
{
public:
    // A flavour without a rolling animation gives a shot of the usual
    // radius, 16, that draws nothing.
    explicit BallProjectile(const GamePieceFlavor& flavor);
    // Stops the trail's loops and fires "TakeEffect" with the emitter.
    ~BallProjectile() override;

    // Starts the tracer at the first step after the first bounce, moves the
    // trail to where the ball was, then moves the ball.
    void Update(double deltaSeconds) override;
    // The trail first, then the ball.
    void DrawAt(const Vector2& position, DrawPass pass) const override;
    // Hands the ball to the scene and plays "Ball_shoot" where it leaves.
    void ShootFrom(const Vector2& position, Scene& scene) override;
    Rgba GetTint() const override { return m_flavor.GetTint(); }
    std::string GetLaunchSound() const override;
    GamePieceFlavor GetFlavor() const override { return m_flavor; }
    // Only the wild ball has reticles of its own.
    const char* GetCustomReticleEffectNameForDirection(ReticleDirection direction) const override;

    int GetNumReflectorsHit() const { return m_numReflectorsHit; }

private:
    GamePieceFlavor m_flavor;
    EffectEmitter m_emitter;
    bool m_hasStartedReflectorTracer = false;
};
