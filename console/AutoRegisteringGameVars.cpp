#include "console/AutoRegisteringGameVars.h"

#include <algorithm>

std::vector<GameVar*>* AutoRegisteringGameVars::s_queue = nullptr;

void AutoRegisteringGameVars::RegisterGameVar(GameVar* variable)
{
    if (!variable)
        return;
    if (!s_queue)
        s_queue = new std::vector<GameVar*>;
    s_queue->push_back(variable);
}

// A variable destroyed while still queued (a test's local variable, a static
// destroyed after the manager shut down) must not be left behind dangling.
void AutoRegisteringGameVars::UnregisterGameVar(GameVar* variable)
{
    if (!s_queue)
        return;
    auto it = std::find(s_queue->begin(), s_queue->end(), variable);
    if (it != s_queue->end())
        s_queue->erase(it);
}

std::vector<GameVar*> AutoRegisteringGameVars::GetAutoRegisteredGameVarsForRegistration()
{
    if (!s_queue)
        return {};
    std::vector<GameVar*> queued = *s_queue;
    delete s_queue;
    s_queue = nullptr;
    return queued;
}
