/*
 * Gives the scene a bare moving point with a radius, stepped in a straight line by velocity times
 * time.
 */
#include "game/shooter/DummyProjectile.h"

#include "game/scenes/Scene.h"

DummyProjectile::DummyProjectile(const Vector2& position, const Vector2& velocity, float radius)
{
    // Assigned in the body because inherited fields cannot go in the initialiser list.
    m_position = position;
    m_velocity = velocity;
    m_radius = radius;
}

void DummyProjectile::Update(double deltaSeconds)
{
    m_position = m_position + m_velocity * static_cast<float>(deltaSeconds);
}

void DummyProjectile::ShootFrom(const Vector2& position, Scene& scene)
{
    m_position = position;
    scene.TakeOwnershipOfProjectile(*this);
}
