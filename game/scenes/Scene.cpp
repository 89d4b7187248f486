#include "game/scenes/Scene.h"

#include "game/tracks/GameObjectCollideable.h"

Scene::~Scene()
{
    for (GameObjectCollideable* object : m_pendingCollideables)
        delete object;
}

void Scene::AddGameObjectCollideable(GameObjectCollideable& object)
{
    m_pendingCollideables.push_back(&object);
}
