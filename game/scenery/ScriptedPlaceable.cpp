/*
 * Plays scripted actions on a placeable, some in looping queues and some in lists that wait under
 * an event's name. An event comes in through OnGameEvent or the projectile collision handler, and
 * both hand its name to StartActionList, which copies the list's pointers to the end of
 * m_runningActions. DoUpdate works on the front action until it completes, then begins the next.
 * The event map keeps ownership throughout, so the running list must not delete what it drops.
 */
#include "game/scenery/ScriptedPlaceable.h"

#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "core/StringUtils.h"
#include "game/flow/GameEventList.h"
#include "game/scenery/PlaceableAction.h"
#include "game/scenery/PlaceableActionQueue.h"

namespace
{
const char* const SHOT_EVENT = "OnShotStartCollide";
const std::string POWERUP_COLOR_PREFIX = "OnCatchPowerupColor";

bool IsPowerupColorEvent(const std::string& name)
{
    return name.size() >= POWERUP_COLOR_PREFIX.size() &&
           stricmp(name.substr(0, POWERUP_COLOR_PREFIX.size()), POWERUP_COLOR_PREFIX) == 0;
}
}

bool IsValidScriptedPlaceableEventName(const std::string& name)
{
    return stricmp(name, SHOT_EVENT) == 0 || IsPowerupColorEvent(name) || IsGameEvent(name);
}

ScriptedPlaceable::ScriptedPlaceable(const Placeable::Data& data, std::vector<GameObjectCollideable::Disc> discs,
                                     const std::string& effectName)
    : Placeable(data, std::move(discs), effectName)
{
}

ScriptedPlaceable::~ScriptedPlaceable()
{
    // m_runningActions is not deleted through: its pointers repeat those in the event lists, and
    // an action waiting there twice would be freed twice.
    m_mainQueues.clear();
    for (const auto& [name, actions] : m_eventActions)
        for (PlaceableAction* action : actions)
            delete action;
}

void ScriptedPlaceable::AddMainActions(const std::vector<PlaceableAction*>& actions)
{
    MutexLock lock(m_scriptMutex);
    m_mainQueues.push_back(std::make_unique<PlaceableActionQueue>(actions));
}

void ScriptedPlaceable::AddEventActions(std::string name, const std::vector<PlaceableAction*>& actions)
{
    MutexLock lock(m_scriptMutex);
    const std::string key = LowerCase(name);
    auto found = m_eventActions.find(key);
    // Registering only with the first list of a key keeps one firing from calling OnGameEvent
    // twice and so starting the joined list twice.
    if (found == m_eventActions.end()) {
        found = m_eventActions.emplace(key, std::vector<PlaceableAction*>()).first;
        RegisterForGameEvent(key);
    }
    found->second.insert(found->second.end(), actions.begin(), actions.end());
}

void ScriptedPlaceable::RegisterForGameEvent(const std::string& name)
{
    if (IsPowerupColorEvent(name) || IsGameEvent(name))
        theEventSystem->Register(name, EventSlot(this, &ScriptedPlaceable::OnGameEvent));
}

void ScriptedPlaceable::OnGameEvent(const NamedParams& params)
{
    std::string name;
    params.GetParam("EventName", &name);
    std::string section;
    // An event that carries no section name passes this test and starts the list whatever the
    // placeable is linked to.
    if (params.GetParam("TrackSectionName", &section) == NamedParams::PARAM_FOUND &&
        stricmp(section, GetLinkedTrackSectionName()) != 0)
        return;
    StartActionList(name);
}

bool ScriptedPlaceable::OnShooterProjectileStartCollision(const ShooterAmmo&)
{
    StartActionList(SHOT_EVENT);
    return false;
}

void ScriptedPlaceable::StartActionList(const std::string& name)
{
    MutexLock lock(m_scriptMutex);
    const auto found = m_eventActions.find(LowerCase(name));
    if (found == m_eventActions.end())
        return;
    // Idleness has to be read before the insert. If A and B are running and C and D arrive, the
    // order becomes A, B, C, D and DoUpdate begins C later; on an idle placeable nothing else
    // would begin C, so it is begun here.
    const bool wasIdle = m_runningActions.empty();
    m_runningActions.insert(m_runningActions.end(), found->second.begin(), found->second.end());
    if (wasIdle && !m_runningActions.empty())
        m_runningActions.front()->Begin();
}

void ScriptedPlaceable::DoUpdate(double deltaSeconds)
{
    MutexLock lock(m_scriptMutex);
    for (const std::unique_ptr<PlaceableActionQueue>& queue : m_mainQueues)
        queue->Update(deltaSeconds);
    if (m_runningActions.empty())
        return;
    m_runningActions.front()->Update(deltaSeconds);
    // The next action begins in the same update that completes the last one, but gets its first
    // Update in the following one.
    if (m_runningActions.front()->IsComplete()) {
        m_runningActions.erase(m_runningActions.begin());
        if (!m_runningActions.empty())
            m_runningActions.front()->Begin();
    }
}
