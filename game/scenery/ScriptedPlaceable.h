#pragma once
// A placeable that runs scripts: looping action queues that run side by side
// for the whole level, and one-shot action lists that named events start
// (game events, the catching of a coloured power-up, a shot touching the
// placeable). Started lists run one after another, oldest first; a list
// started while another runs waits behind it, and one event fired twice runs
// its list twice.
//
// It is made, filled and registered for its events on the scene loading
// thread while the main thread may already fire those events, and its
// updates and handlers run on the main thread. One lock guards its scripts
// and what its actions do to it, so a handler never meets a half-filled list.
#include "core/Mutex.h"
#include "game/scenery/Placeable.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class NamedParams;
class PlaceableAction;
class PlaceableActionQueue;

// "OnShotStartCollide", any name that starts with "OnCatchPowerupColor", and
// the game events; ASCII case does not matter.
bool IsValidScriptedPlaceableEventName(const std::string& name);

class ScriptedPlaceable : public Placeable
{
public:
    ScriptedPlaceable(const Placeable::Data& data, std::vector<GameObjectCollideable::Disc> discs,
                      const std::string& effectName);
    ~ScriptedPlaceable() override;

    // A new looping queue of the actions (which it owns), begun at once.
    void AddMainActions(const std::vector<PlaceableAction*>& actions);
    // Appended to the event's list (keyed in lower case), which owns them;
    // the first list of an event registers the placeable for it.
    void AddEventActions(std::string name, const std::vector<PlaceableAction*>& actions);
    // Only power-up catches and game events are fired by name; a shot's list
    // is started by the scene's collision test instead.
    void RegisterForGameEvent(const std::string& name);
    // A section event for another section than the placeable's link is not
    // its business.
    void OnGameEvent(const NamedParams& params);

    // Starts the shot's list; the shot flies on.
    bool OnShooterProjectileStartCollision(const ShooterAmmo& projectile) override;

protected:
    // The main queues, then the oldest running one-shot action.
    void DoUpdate(double deltaSeconds) override;

private:
    void StartActionList(const std::string& name);

    std::vector<std::unique_ptr<PlaceableActionQueue>> m_mainQueues;
    std::map<std::string, std::vector<PlaceableAction*>> m_eventActions;
    // Points into the event lists; an action may stand in it more than once.
    std::vector<PlaceableAction*> m_runningActions;
    Mutex m_scriptMutex;
};
