#pragma once
// An ankh coin dropped into the level for the shooter to catch. For now it
// only marks its place: it neither falls nor draws.
#include "core/Vector2.h"
#include "game/tracks/GameObjectCollideable.h"

class FallingCatchableAnkhCoin : public GameObjectCollideable
{
public:
    FallingCatchableAnkhCoin(const Vector2& position, const Vector2& velocity)
        : m_position(position), m_velocity(velocity)
    {
    }

    void EnqueueDraw(RenderQueue&) const override {}
    void Update(double) override {}
    Vector2 GetPosition() const override { return m_position; }
    Vector2 GetVelocity() const override { return m_velocity; }

private:
    Vector2 m_position;
    Vector2 m_velocity;
};
