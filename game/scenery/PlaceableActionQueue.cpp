/*
 * Drives a list of actions as an endless cycle, with the index of the running one as its only
 * progress.
 */
#include "game/scenery/PlaceableActionQueue.h"

#include "game/scenery/PlaceableAction.h"

PlaceableActionQueue::PlaceableActionQueue(const std::vector<PlaceableAction*>& actions) : m_actions(actions)
{
    if (!m_actions.empty())
        m_actions.front()->Begin();
}

PlaceableActionQueue::~PlaceableActionQueue()
{
    for (PlaceableAction* action : m_actions)
        delete action;
}

void PlaceableActionQueue::Update(double deltaSeconds)
{
    if (m_actions.empty())
        return;
    m_actions[m_index]->Update(deltaSeconds);
    if (m_actions[m_index]->IsComplete()) {
        // With three actions, index 2 wraps to 0; a lone action begins again.
        m_index = (m_index + 1) % m_actions.size();
        m_actions[m_index]->Begin();
    }
}
