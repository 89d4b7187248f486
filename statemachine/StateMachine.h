#pragma once
// A finite state machine whose actions are member functions of its owner.
// The owner holds the machine by value, declares the whole table in its own
// constructor, changes state only by firing events, and does each state's
// per-frame work in that state's update methods. The machine keeps no
// pointer to its owner: event and update take the owner to call.
//
// Rules owners rely on:
// - An event from state s runs, in order: the exit methods of s (only when
//   the event leads elsewhere), the event's methods for the state then
//   current, the change of state and the entry methods of the new state.
// - Any method may fire another event on the same machine. The nested event
//   runs to its end first; the outer event then takes its transition from
//   the state the nested one left.
// - A method list runs the methods it held when it began; methods appended
//   while it runs wait for its next run. Nothing is ever removed.
// - The first addEventMethod for an (event, state) pair that names another
//   state fixes that transition; later calls only add methods.
#include "core/AssertionFailure.h"
#include "core/LogSystem.h"

#include <array>
#include <string>
#include <vector>

template <class Owner, class STATE, int N, class EVENT, int M>
class StateMachine
{
public:
    using Method = void (Owner::*)();

    explicit StateMachine(STATE initial, const std::string& name = "<<Not Set>>")
        : m_currentState(initial), m_name(name)
    {
        CheckState(initial);
        for (int e = 0; e < M; ++e)
            for (int s = 0; s < N; ++s)
                m_transitions[e][s] = static_cast<STATE>(s);
        for (int s = 0; s < N; ++s)
            m_stateNames[s] = std::to_string(s);
        for (int e = 0; e < M; ++e)
            m_eventNames[e] = std::to_string(e);
    }

    void addEventMethod(EVENT e, STATE from, STATE to, Method method)
    {
        CheckEvent(e);
        CheckState(from);
        CheckState(to);
        if (method)
            m_eventMethods[e][from].push_back(method);
        if (m_transitions[e][from] == from)
            m_transitions[e][from] = to;
    }

    void addEntryMethod(STATE s, Method method) { AddTo(m_entryMethods, s, method); }
    void addExitMethod(STATE s, Method method) { AddTo(m_exitMethods, s, method); }
    void addUpdateMethod(STATE s, Method method) { AddTo(m_updateMethods, s, method); }

    void event(EVENT e, Owner* owner)
    {
        CheckEvent(e);
        const STATE leaving = m_currentState;
        if (m_transitions[e][leaving] != leaving)
            Run(m_exitMethods[leaving], owner);

        Run(m_eventMethods[e][m_currentState], owner);

        // Read again: an event method may have fired a nested event.
        const STATE old = m_currentState;
        const STATE next = m_transitions[e][old];
        if (next != old) {
            m_currentState = next;
            Run(m_entryMethods[next], owner);
        }

        if (m_loggingEnabled)
            theLog->Printf(LogSystem::VERBOSE_CHANNEL, ">>>STATEMACHINE: %s EVENT: %s OLD: %s NEW: %s\n",
                           m_name.c_str(), m_eventNames[e].c_str(), m_stateNames[old].c_str(),
                           m_stateNames[m_currentState].c_str());
    }

    // An update method that changes the state does not stop the others of
    // its state; the new state's methods run from the next call.
    void update(Owner* owner) { Run(m_updateMethods[m_currentState], owner); }

    void setStateName(STATE s, const std::string& name)
    {
        CheckState(s);
        m_stateNames[s] = name;
    }

    void setEventName(EVENT e, const std::string& name)
    {
        CheckEvent(e);
        m_eventNames[e] = name;
    }

    void enableLogging(bool on) { m_loggingEnabled = on; }

    // Read by the owner directly; only event changes it.
    STATE m_currentState;

private:
    using MethodList = std::vector<Method>;

    static void Run(const MethodList& methods, Owner* owner)
    {
        // Indexing, not iterators: a method may append to this very list,
        // which may move its storage.
        const size_t count = methods.size();
        for (size_t i = 0; i < count; ++i) {
            const Method method = methods[i];
            (owner->*method)();
        }
    }

    static void AddTo(std::array<MethodList, N>& lists, STATE s, Method method)
    {
        CheckState(s);
        if (method)
            lists[s].push_back(method);
    }

    static void CheckState(STATE s)
    {
        QUIL_ASSERT(static_cast<int>(s) >= 0 && static_cast<int>(s) < N, "StateMachine",
                    "State %d is outside the machine's %d states", static_cast<int>(s), N);
    }

    static void CheckEvent(EVENT e)
    {
        QUIL_ASSERT(static_cast<int>(e) >= 0 && static_cast<int>(e) < M, "StateMachine",
                    "Event %d is outside the machine's %d events", static_cast<int>(e), M);
    }

    std::array<std::array<STATE, N>, M> m_transitions;
    std::array<std::array<MethodList, N>, M> m_eventMethods;
    std::array<MethodList, N> m_entryMethods;
    std::array<MethodList, N> m_exitMethods;
    std::array<MethodList, N> m_updateMethods;
    std::string m_name;
    std::array<std::string, N> m_stateNames;
    std::array<std::string, M> m_eventNames;
    bool m_loggingEnabled = false;
};
