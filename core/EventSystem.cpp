#include "core/EventSystem.h"

#include "core/LogSystem.h"
#include "core/NamedParams.h"
#include "core/ThreadImplementation.h"
#include "core/ThreadSystem.h"

#include <boost/signals2/signal.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

struct EventSystem::QueuedEvent
{
    std::string name;
    NamedParams params;
};

ImplicitSingleton<EventSystem> theEventSystem;

// A handler connected during a fire must still be called in that fire when
// the fire has not yet passed the end of its group. A Signals2 fire walks a
// snapshot of the handlers taken when it began, so a fire here runs in
// passes: a pass stops as soon as a handler has been connected since it
// began, and the next pass, over a fresh snapshot, skips every handler at or
// before the last one called. Handlers are ordered by (group, connection
// sequence), which is exactly the order in which Signals2 calls them.
namespace
{
using HandlerKey = std::pair<int, std::uint64_t>;

struct FireState
{
    const std::atomic<std::uint64_t>* connectCount = nullptr;
    std::uint64_t connectCountAtPassStart = 0;
    bool hasCalled = false;
    HandlerKey lastCalled;

    bool ConnectedSincePassStart() const { return connectCount->load() != connectCountAtPassStart; }
};

// The fire's result: true when the pass stopped early for a new handler.
struct PassCombiner
{
    using result_type = bool;

    template <class Iterator>
    bool operator()(Iterator first, Iterator last) const
    {
        for (; first != last; ++first)
            if (*first)
                return true;
        return false;
    }
};

struct HandlerCall
{
    EventSlot::Handler handler;
    HandlerKey key;

    bool operator()(const NamedParams& params, FireState& state) const
    {
        if (!state.hasCalled || state.lastCalled < key) {
            state.hasCalled = true;
            state.lastCalled = key;
            handler(params);
        }
        return state.ConnectedSincePassStart();
    }
};

using SignalType = boost::signals2::signal<bool(const NamedParams&, FireState&), PassCombiner, int, std::less<int>,
                                           std::function<bool(const NamedParams&, FireState&)>>;
}

class EventSystem::Signal
{
public:
    EventConnection Connect(int group, const EventSlot& slot)
    {
        // The sequence must grow in the order the handlers enter their group.
        std::lock_guard<std::mutex> lock(m_connectMutex);
        SignalType::slot_type call(HandlerCall{slot.GetHandler(), HandlerKey(group, m_nextSequence++)});
        if (slot.GetTracked())
            call.track(*slot.GetTracked());
        const EventConnection connection(m_signal.connect(group, call, boost::signals2::at_back));
        ++m_connectCount;
        return connection;
    }

    void Fire(const NamedParams& params)
    {
        FireState state;
        state.connectCount = &m_connectCount;
        bool stoppedForNewHandler;
        do {
            state.connectCountAtPassStart = m_connectCount.load();
            stoppedForNewHandler = m_signal(params, state);
        } while (stoppedForNewHandler);
    }

private:
    SignalType m_signal;
    std::mutex m_connectMutex;
    std::uint64_t m_nextSequence = 0;
    std::atomic<std::uint64_t> m_connectCount{0};
};

EventSystem::EventSystem()
    : m_eventListCommand("EventList", [this](const std::string&) { Command_EventList(); }, {}, "List events", "")
{
}

EventSystem::~EventSystem()
{
    // Deleting a signal disconnects its handlers, so connections still held
    // elsewhere no longer refer to it.
    MutexLock lock(m_mutex);
    for (auto& entry : m_signals)
        delete entry.second;
    m_signals.clear();
}

EventConnection EventSystem::Register(const std::string& name, const EventSlot& slot)
{
    return Register(name, 0, slot);
}

EventConnection EventSystem::Register(const std::string& name, int group, const EventSlot& slot)
{
    return FindOrCreateSignalForName(name)->Connect(group, slot);
}

void EventSystem::Fire(const std::string& name, NamedParams* params)
{
    Signal* signal = FindSignal(name);
    if (!signal)
        return;
    NamedParams localParams;
    NamedParams& bag = params ? *params : localParams;
    bag.SetParam<std::string>("EventName", name);
    signal->Fire(bag);
}

namespace
{
bool IsOnMainThread()
{
    if (!theThreadSystem.DoesExist())
        return true;
    const ThreadImplementation* implementation = theThreadSystem->GetImplementation();
    return !implementation || implementation->IsMainThread();
}
}

void EventSystem::FireOnMainThread(const std::string& name, const NamedParams* params)
{
    NamedParams bag = params ? *params : NamedParams();
    if (IsOnMainThread()) {
        Fire(name, &bag);
        return;
    }
    MutexLock lock(m_mainThreadQueueMutex);
    m_mainThreadQueue.push_back({name, std::move(bag)});
}

void EventSystem::FireQueuedEvents()
{
    std::vector<QueuedEvent> events;
    {
        MutexLock lock(m_mainThreadQueueMutex);
        events.swap(m_mainThreadQueue);
    }
    for (QueuedEvent& event : events)
        Fire(event.name, &event.params);
}

void EventSystem::Command_EventList()
{
    // The names are copied out so that the log, whose "Log" handlers run
    // under its own lock, is never called with the map's lock held.
    std::vector<std::string> names;
    {
        MutexLock lock(m_mutex);
        for (const auto& entry : m_signals)
            names.push_back(entry.first.GetAsString());
    }
    theLog->Printf("Total of %d registered events:\n", static_cast<int>(names.size()));
    for (const std::string& name : names)
        theLog->Printf(Rgba::WHITE, " %s\n", name.c_str());
}

EventSystem::Signal* EventSystem::FindOrCreateSignalForName(const std::string& name)
{
    MutexLock lock(m_mutex);
    const auto it = m_signals.find(name);
    if (it != m_signals.end())
        return it->second;
    // A failed allocation leaves the map as it was.
    auto signal = std::make_unique<Signal>();
    m_signals.emplace(BasicCaseInsensitiveString<char>(name), signal.get());
    return signal.release();
}

EventSystem::Signal* EventSystem::FindSignal(const std::string& name)
{
    MutexLock lock(m_mutex);
    const auto it = m_signals.find(name);
    return it == m_signals.end() ? nullptr : it->second;
}
