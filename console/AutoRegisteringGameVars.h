#pragma once
#include <vector>

class GameVar;

// Game variables made before the manager has started wait here, in
// construction order; the manager takes them over at its start-up.
class AutoRegisteringGameVars
{
public:
    static void RegisterGameVar(GameVar* variable);
    static void UnregisterGameVar(GameVar* variable);
    static std::vector<GameVar*> GetAutoRegisteredGameVarsForRegistration();

private:
    static std::vector<GameVar*>* s_queue;
};
