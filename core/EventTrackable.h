#pragma once
#include <boost/smart_ptr/make_shared_object.hpp>
#include <boost/smart_ptr/shared_ptr.hpp>
#include <boost/smart_ptr/weak_ptr.hpp>

// Base of objects whose event handlers must end when the object dies. A
// handler registered with an EventSlot bound to such an object is skipped
// from the moment the object's destruction begins, also in a fire under way.
// A copy is a new object: it takes over none of the source's handlers.
class EventTrackable
{
public:
    EventTrackable() : m_lifeToken(boost::make_shared<char>()) {}
    EventTrackable(const EventTrackable&) : EventTrackable() {}
    EventTrackable& operator=(const EventTrackable&) { return *this; }

    // Expires when the object is destroyed; the event system tracks it. A
    // Boost pointer, which the event system locks for each call of a
    // handler without allocating (a standard one it would wrap on the heap).
    boost::weak_ptr<void> GetLifeToken() const { return m_lifeToken; }

protected:
    ~EventTrackable() = default;

private:
    boost::shared_ptr<char> m_lifeToken;
};
