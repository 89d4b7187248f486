#pragma once
// How the shooter looks and where its box lies: a shadow, a layer under the
// loaded balls, the balls, a layer over them and a top layer added in the
// primary ball's tint. Two motions of its own: a short recoil after each
// shot, which pushes the drawing, the balls and the box down and back, and a
// sideways tilt that follows the shooter's moves and picks the layers'
// frames (time 0 full left, 0.5 upright, 1 full right), never their playing
// time. The tuning game variables are read at each use, so a change shows
// at once.
#include "core/AABB2.h"
#include "core/Vector2.h"
#include "statemachine/StateMachine.h"

class AnimInstance;
class Shooter;
class ShooterData;
class Texture;

class ShooterVisualRepresentation
{
public:
    enum State
    {
        Idle = 0,
        Shooting = 1,
    };

    enum StateEvent
    {
        Shoot = 0,
        DoneShooting = 2,
    };

    // A layer whose name is empty or unknown is left out; the box takes the
    // size of the lower layer, else the upper, else the tinted one, else
    // none. The layers' frames and the shadow load with the level.
    explicit ShooterVisualRepresentation(const ShooterData& data);
    ~ShooterVisualRepresentation();
    ShooterVisualRepresentation(const ShooterVisualRepresentation&) = delete;
    ShooterVisualRepresentation& operator=(const ShooterVisualRepresentation&) = delete;

    // Tilts by the distance moved; the next Update cuts the tilt back to
    // [-1, 1].
    void Move(const Vector2& oldPosition, const Vector2& newPosition);
    void Update(double deltaSeconds);
    // Starts a recoil unless one is running.
    void OnShot() { m_stateMachine.event(Shoot, this); }
    void Draw(const Shooter& shooter) const;

    // The shooter's position pushed down by the recoil.
    Vector2 GetPosition(const Shooter& shooter) const;
    AABB2 GetBounds(const Shooter& shooter) const;
    float GetTilt() const { return m_tilt; }
    float GetRecoilOffset() const { return m_recoilOffset; }
    State GetState() const { return m_stateMachine.m_currentState; }

    void ShootingBegin();
    void ShootingUpdate();

private:
    void DrawLayer(const AnimInstance* layer, double time, const Vector2& position, const Rgba& colour) const;

    AnimInstance* m_belowSpheresAnim = nullptr;
    AnimInstance* m_aboveSpheresAnim = nullptr;
    AnimInstance* m_aboveEverythingTintedAnim = nullptr;
    Texture* m_shadowTexture = nullptr;
    Vector2 m_shadowOffset;
    Vector2 m_primaryAmmoOffset;
    Vector2 m_secondaryAmmoOffsets[2];
    Vector2 m_size = Vector2::ZERO;
    float m_recoilOffset = 0.0f;
    float m_recoilVelocity = 0.0f;
    float m_tilt = 0.0f;
    double m_lastTimeStep = 0.0;
    StateMachine<ShooterVisualRepresentation, State, 2, StateEvent, 3> m_stateMachine;
};
