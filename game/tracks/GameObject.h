#pragma once
// The base of everything that lives in a level while it is played. The scene
// owns its game objects: each frame it updates every object by the game
// step, deletes those whose ShouldDestroy() answers true (at the start of
// its next update), lets each enqueue its draw commands into the scene's
// render queue, and moves the level on only while every object's
// CanGameProgress() agrees. Everything here runs on the main thread.
//
// Event handlers bound to a game object end when the object is destroyed
// (EventTrackable), so an object never hears an event after its death.
#include "core/EventTrackable.h"

class RenderQueue;

class GameObject : public EventTrackable
{
public:
    GameObject() = default;
    virtual ~GameObject() = 0;

    virtual void EnqueueDraw(RenderQueue& queue) const = 0;
    virtual void Update(double deltaSeconds) = 0;
    virtual bool ShouldDestroy() const { return false; }
    virtual bool CanGameProgress() const { return true; }
};
