#pragma once
// Shows where the loaded shot will land: an aim indicator at the target in
// the loaded ball's colour, a second one in the next ball's colour, a bounce
// indicator at every reflector on the way, and a reticle effect at the
// target that the loaded ammo may choose for itself.
//
// It holds no aiming logic: the scene traces the aim each step and writes
// the result in (a target x below 0 means the path meets nothing), then
// calls Update, and Draw after its sorted render queue. The reticle effect
// restarts only when the loaded ammo or the aim's rotation changes; moving
// the target only moves it.
#include "animation/EffectEmitter.h"
#include "core/Vector2.h"

#include <cstdint>
#include <vector>

class Shooter;
class ShooterAmmo;
class Texture;

class ShooterTargetingIndicator
{
public:
    struct BounceIndicator
    {
        Vector2 m_position;
        // Degrees: the direction the path arrives in.
        float m_rotation;
        // Turning clockwise on screen (up to right); otherwise drawn mirrored.
        bool m_turnsClockwise;
    };

    // The three textures join the open registration channel.
    explicit ShooterTargetingIndicator(const Shooter& shooter);
    ShooterTargetingIndicator(const ShooterTargetingIndicator&) = delete;
    ShooterTargetingIndicator& operator=(const ShooterTargetingIndicator&) = delete;

    void SetPosition(const Vector2& position);
    // Degrees, 0 up the screen; an unchanged value restarts nothing.
    void SetRotation(float degrees);
    void AddBounceIndicator(const Vector2& position, float rotationDegrees, bool turnsClockwise);
    void Update(double deltaSeconds);
    // Also records the primary it drew with, so a change of primary that
    // Draw sees first does not restart the reticle.
    void Draw() const;
    // The first bounce when the path bounces, else the target.
    Vector2 GetFirstTargetPosition() const;
    const EffectEmitter& GetReticleEmitter() const { return m_emitter; }

    // The scene empties it at the start of every trace and writes the scale
    // of what the path ends on.
    std::vector<BounceIndicator> m_bounceIndicators;
    float m_indicatorScale = 1.0f;

private:
    void UpdateEmitter();
    // The recorded primary may have been deleted since, and a new ammo made
    // at its address: the serial tells them apart, so the reticle follows
    // the ammo and not wherever the heap puts it.
    bool IsCurrentPrimary(const ShooterAmmo* primary) const;
    void RecordPrimary(const ShooterAmmo* primary) const;
    void DrawIndicators(const Vector2& point, float rotationDegrees) const;
    void DrawBounceIndicator(const BounceIndicator& indicator) const;

    Texture* m_indicatorTexture;
    Texture* m_nextBallTexture;
    Texture* m_reflectorTexture;
    EffectEmitter m_emitter;
    const Shooter& m_shooter;
    mutable const ShooterAmmo* m_currentPrimaryAmmo = nullptr;
    mutable uint64_t m_currentPrimarySerial = 0;
    Vector2 m_position;
    float m_rotation = 0.0f;
};
