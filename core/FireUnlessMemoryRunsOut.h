#pragma once
// An event fired where nothing may throw: a destructor, out of which a
// throw ends the game through terminate (also one that runs as a half-built
// level unwinds). A fire needs memory: the name and the bag are copied, the
// main thread's queue grows, the handlers do their work. With memory enough
// the event goes as ever; when the heaps have no room left, what remains of
// it is dropped where the memory ran out and the drop is told in red.
#include <new>

void TellEventDroppedForMemory(const char* eventName) noexcept;

// `fire` is given the event's name and fires it.
template <class Fire>
void FireUnlessMemoryRunsOut(const char* eventName, Fire fire) noexcept
{
    try {
        fire(eventName);
    } catch (const std::bad_alloc&) {
        TellEventDroppedForMemory(eventName);
    }
}
