#pragma once
// The program's one register of named events, reached through theEventSystem
// (made on first use, alive until exit). Any code fires an event by name with
// a parameter bag; every handler registered for that name is called
// synchronously on the firing thread, in ascending group order and, within a
// group, in registration order. Names compare without regard to ASCII case.
// Each fire writes the name, spelled as the firing code spelled it, into the
// bag's "EventName" parameter.
//
// Register, Fire and EventConnection::Disconnect may be called on any thread,
// also on the same event at once, and from inside handlers. The lock guards
// only the name map; handlers run outside it.
//
// Receivers that draw (the UI's widgets) must not change while the main
// thread draws them, so events meant for them are fired with
// FireOnMainThread: a worker's fire (a level built on the loading thread
// announces its name, score and statistics) waits, with a copy of its bag,
// for the main thread's next FireQueuedEvents, in the order fired.
#include "console/QuilCommand.h"
#include "core/BasicCaseInsensitiveString.h"
#include "core/EventConnection.h"
#include "core/EventSlot.h"
#include "core/ImplicitSingleton.h"
#include "core/Mutex.h"

#include <map>
#include <string>
#include <vector>

class NamedParams;

class EventSystem
{
public:
    EventSystem();
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // Registers in group 0.
    EventConnection Register(const std::string& name, const EventSlot& slot);
    EventConnection Register(const std::string& name, int group, const EventSlot& slot);

    // A name nobody ever registered for does nothing and leaves the bag as it
    // was. A null bag gives the handlers a bag holding only "EventName".
    void Fire(const std::string& name, NamedParams* params);
    // Fires at once on the main thread (and wherever the thread system is
    // not running); on any other thread queues the event for the main thread.
    void FireOnMainThread(const std::string& name, const NamedParams* params);
    // Main thread, once a frame before anything is drawn: fires the queued
    // events in order, each with its own bag.
    void FireQueuedEvents();

    void Command_EventList();

private:
    class Signal;

    struct QueuedEvent;

    Signal* FindOrCreateSignalForName(const std::string& name);
    Signal* FindSignal(const std::string& name);

    // One entry per name ever registered; signals are never removed while the
    // event system lives, so a pointer read under the lock stays valid.
    std::map<BasicCaseInsensitiveString<char>, Signal*, CaseInsensitiveLess> m_signals;
    Mutex m_mutex;
    std::vector<QueuedEvent> m_mainThreadQueue;
    Mutex m_mainThreadQueueMutex;
    QuilCommand m_eventListCommand;
};

extern ImplicitSingleton<EventSystem> theEventSystem;
