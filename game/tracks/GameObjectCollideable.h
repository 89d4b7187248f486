#pragma once
// A game object with a collision shape: discs placed relative to the
// object's position. The scene and the power-ups trace its discs against the
// shooter's bounds, projectiles, the fireball's blast and the lightning
// bolt's column, once per step on the main thread, and call the matching
// reaction when a trace reports contact.
//
// Swept tests answer the earliest fraction 0.0 to 1.0 of the step at which a
// contact happens: 0.0 means touching at the start, 1.0 no contact during
// the step.
#include "core/AABB2.h"
#include "core/Vector2.h"
#include "game/tracks/GameObject.h"

#include <vector>

class ParseBuffer;
class ShooterAmmo;

class GameObjectCollideable : public GameObject
{
public:
    // Relative to the owner's GetPosition(). Where a Disc stands for the
    // other party of a trace, the offset holds that party's absolute centre.
    struct Disc
    {
        Disc(Vector2 offsetFromOwner, float discRadius) : offset(offsetFromOwner), radius(discRadius) {}

        Vector2 offset;
        float radius;
    };

    GameObjectCollideable() = default;
    ~GameObjectCollideable() override = 0;

    virtual Vector2 GetPosition() const = 0;
    virtual Vector2 GetVelocity() const { return Vector2::ZERO; }
    virtual bool ShouldBlockTargetingIndicator() const { return false; }
    // The box stands still while the discs move by GetVelocity() * dt.
    virtual float TraceCollisionWith(const AABB2& box, float deltaSeconds) const;
    virtual void OnShooterCollision() {}
    // True when the projectile counts as having hit (the scene deletes it).
    virtual bool OnShooterProjectileStartCollision(const ShooterAmmo& projectile) { return false; }
    virtual bool OnLightningBoltColumnCollide() { return false; }
    virtual bool OnFireballBlastRadiusCollide() { return false; }

    // Radius first, then the offset.
    void AddCollisionDisc(float radius, const Vector2& offset);
    void SetCollision(const std::vector<Disc>& discs);
    bool HasCollision() const { return !m_collisionDiscs.empty(); }
    // Inverted (minima at the largest float, maxima at its negation) when
    // there are no discs.
    AABB2 GetAABB2FromBounds() const;
    // The other disc's offset is its absolute centre.
    float TraceCollisionWith(const Disc& other, const Vector2& otherVelocity, float deltaSeconds) const;
    // Debug outline of every disc, in red.
    void DrawCollision() const;

private:
    std::vector<Disc> m_collisionDiscs;
};

// Reads one braced "Collision" block: one disc a line, "disc" followed on
// the same line by "offset=<x> <y>" and/or "radius=<r>". Unknown volumes and
// keys are logged in red and skipped; malformed text raises
// SyntaxErrorException. The buffer stands just before the "{".
std::vector<GameObjectCollideable::Disc> ParseCollisionBlock(ParseBuffer& buffer);
