#pragma once
#include <memory>

// Base of objects whose event handlers must end when the object dies. A
// handler registered with an EventSlot bound to such an object is skipped
// from the moment the object's destruction begins, also in a fire under way.
// A copy is a new object: it takes over none of the source's handlers.
class EventTrackable
{
public:
    EventTrackable() : m_lifeToken(std::make_shared<char>()) {}
    EventTrackable(const EventTrackable&) : EventTrackable() {}
    EventTrackable& operator=(const EventTrackable&) { return *this; }

    // Expires when the object is destroyed; the event system tracks it.
    std::weak_ptr<void> GetLifeToken() const { return m_lifeToken; }

protected:
    ~EventTrackable() = default;

private:
    std::shared_ptr<char> m_lifeToken;
};
