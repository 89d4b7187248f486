#pragma once
// The level in play: it owns the level's objects. What any code adds during
// a step waits in a pending list and joins the live objects at the start of
// the next step.
#include <vector>

class GameObjectCollideable;

class Scene
{
public:
    Scene() = default;
    // Deletes every object it owns.
    virtual ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene owns the object from now on.
    virtual void AddGameObjectCollideable(GameObjectCollideable& object);

private:
    std::vector<GameObjectCollideable*> m_pendingCollideables;
};
