#pragma once
// A small timed step of scripted scenery: move, turn, wait, change the
// animation or set off an effect, on one placeable that the action does not
// own. Its runner begins it each time it becomes the running action (each
// Begin draws its random values afresh), updates it once a step and asks
// after each update whether it is complete. Actions are made on the scene
// loading thread and run on the main thread.
//
// Random values are Random's 0..32767 scaled to 0.0..1.0, one new draw each
// time, in the order each Begin lists them.
class Placeable;

class PlaceableAction
{
public:
    explicit PlaceableAction(Placeable& placeable) : m_placeable(placeable) {}
    virtual ~PlaceableAction() = default;
    PlaceableAction(const PlaceableAction&) = delete;
    PlaceableAction& operator=(const PlaceableAction&) = delete;

    virtual void Begin() = 0;
    virtual void Update(double deltaSeconds) = 0;
    virtual bool IsComplete() const = 0;

protected:
    Placeable& m_placeable;
};
