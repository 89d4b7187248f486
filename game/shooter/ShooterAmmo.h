#pragma once
// The base of everything the shooter holds and fires: balls, power-up shots
// and the aim probe. While loaded an ammo belongs to the Shooter, which tells
// it when it becomes the next or the loaded shot and draws it beside the
// cannon with DrawAt; once fired, ShootFrom hands it to the scene, which
// moves, tests, draws and deletes it. The scene tells the kinds apart by
// their run-time type, so every kind is a class of its own.
#include "core/FiniteFloat.h"
#include "core/Rgba.h"
#include "core/Vector2.h"
#include "game/trains/GamePieceFlavor.h"
#include "game/tracks/GameObject.h"

#include <atomic>
#include <cstdint>
#include <string>

class AnimInstance;
class NamedParams;
class RenderQueue;
class Scene;

class ShooterAmmo : public GameObject
{
public:
    // Where a loaded ammo is shown; a shot in flight draws as the primary.
    enum DrawPass
    {
        DRAW_PASS_PRIMARY = 0,
        DRAW_PASS_SECONDARY_ONE = 1,
        DRAW_PASS_SECONDARY_TWO = 2,
    };

    enum ReticleDirection
    {
        RETICLE_DIRECTION_UP = 0,
        RETICLE_DIRECTION_LEFT = 1,
        RETICLE_DIRECTION_RIGHT = 2,
    };

    ShooterAmmo();
    // An empty name gives an ammo without an animation; the animation runs
    // on the application clock.
    explicit ShooterAmmo(const std::string& animName);
    ~ShooterAmmo() override;
    ShooterAmmo(const ShooterAmmo&) = delete;
    ShooterAmmo& operator=(const ShooterAmmo&) = delete;

    // One command in the scene pass after "AboveEverything", group "ShooterAmmo".
    void EnqueueDraw(RenderQueue& queue) const override;
    // True, after firing "OnShotMiss", "OnShotAccuracyMiss" and
    // "OnShotNoMatch", once the ammo's square lies wholly outside the
    // gameplay region; a square touching its edge is inside. Every caller
    // deletes the ammo at a true answer, so a miss is reported once.
    bool ShouldDestroy() const override;

    // Full size for the primary pass, half size for the secondary ones.
    virtual void DrawAt(const Vector2& position, DrawPass pass) const;
    virtual void OnMoveToPrimary() {}
    virtual void OnMoveToSecondary() {}
    // Places the ammo at the shooter's position and hands it to the scene.
    virtual void ShootFrom(const Vector2& position, Scene& scene) = 0;
    virtual Rgba GetTint() const = 0;
    // The sound the shooter plays when it fires this ammo.
    virtual std::string GetLaunchSound() const = 0;
    // Invalid for shots without a colour.
    virtual GamePieceFlavor GetFlavor() const { return GamePieceFlavor(); }
    // Null: the aim shows no reticle of the ammo's own.
    virtual const char* GetCustomReticleEffectNameForDirection(ReticleDirection) const { return nullptr; }
    virtual void GetCustomReticleEffectParams(NamedParams&) const {}
    // Whether the traced aim goes on past reflectors; the flight itself
    // bounces every shot.
    virtual bool DoesBounceOffReflectors() const { return true; }

    const Vector2& GetPosition() const { return m_position; }
    const Vector2& GetVelocity() const { return m_velocity; }
    float GetRadius() const { return m_radius; }
    // A shot sped up past the float's range (a speed power-up, mirror after
    // mirror) flies at the largest speed it can hold.
    void SetVelocity(const Vector2& velocity)
    {
        m_velocity = Vector2(FiniteFloat(velocity.x), FiniteFloat(velocity.y));
    }
    void IncrementNumReflectorsHit() { ++m_numReflectorsHit; }
    // Unique over the run: a new ammo made where a deleted one stood has the
    // same address but not the same serial.
    uint64_t GetSerial() const { return m_serial; }

    // Draws the ammo as a shot in flight.
    void DoDraw() const;
    // From an aim rotation in degrees, compared exactly: 0 up, -90 left,
    // 90 right, anything else up.
    ReticleDirection GetDirectionForRotationDegrees(float degrees) const;

protected:
    Vector2 m_position;
    Vector2 m_velocity;
    // Every concrete kind sets it in its constructor.
    float m_radius = 0.0f;
    AnimInstance* m_anim = nullptr;
    int m_numReflectorsHit = 0;

private:
    // Ammo is also made on the level-loading thread (the power-ups' preload).
    static std::atomic<uint64_t> s_lastSerial;
    const uint64_t m_serial = ++s_lastSerial;
};
