#pragma once
// Runs its actions one after another and starts over after the last, for
// as long as it lives. The first action begins when the queue is made; each
// following one begins in the step in which the one before completes, and
// gets its first update in the next step, so at most one action completes
// per step. The queue owns its actions.
#include <vector>

class PlaceableAction;

class PlaceableActionQueue
{
public:
    explicit PlaceableActionQueue(const std::vector<PlaceableAction*>& actions);
    ~PlaceableActionQueue();
    PlaceableActionQueue(const PlaceableActionQueue&) = delete;
    PlaceableActionQueue& operator=(const PlaceableActionQueue&) = delete;

    void Update(double deltaSeconds);

private:
    std::vector<PlaceableAction*> m_actions;
    std::size_t m_index = 0;
};
