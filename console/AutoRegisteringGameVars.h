#pragma once
#include <vector>

class GameVar;

// Game variables made before the manager has started wait here, in
// construction order; the manager takes them over at its start-up. The
// queue is made by the first variable, so static initialisers in any order
// can queue; no lock, since only static construction and the main thread's
// start-up queue variables.
class AutoRegisteringGameVars
{
public:
    // Null is ignored.
    static void RegisterGameVar(GameVar* variable);
    // Takes a variable that dies while still queued out of the queue.
    static void UnregisterGameVar(GameVar* variable);
    // The queue in order; the queue itself is deleted.
    static std::vector<GameVar*> GetAutoRegisteredGameVarsForRegistration();

private:
    static std::vector<GameVar*>* s_queue;
};
