#pragma once
#include "core/EventTrackable.h"

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

class NamedParams;

// A handler as it is handed to EventSystem::Register: a free function or
// callable, or a member function bound to its object. When that object
// derives from EventTrackable, the handler ends with the object.
class EventSlot
{
public:
    using Handler = std::function<void(const NamedParams&)>;

    template <class F, class = std::enable_if_t<std::is_invocable_v<F&, const NamedParams&> &&
                                                !std::is_same_v<std::decay_t<F>, EventSlot>>>
    EventSlot(F handler) : m_handler(std::move(handler))
    {
    }

    template <class Object, class C>
    EventSlot(Object* object, void (C::*method)(const NamedParams&))
        : m_handler([object, method](const NamedParams& params) { (object->*method)(params); })
    {
        if constexpr (std::is_base_of_v<EventTrackable, Object>)
            m_tracked = static_cast<const EventTrackable&>(*object).GetLifeToken();
    }

    // A callable that ends with the given object, such as a lambda that
    // captures it.
    EventSlot(const EventTrackable& owner, Handler handler)
        : m_handler(std::move(handler)), m_tracked(owner.GetLifeToken())
    {
    }

    const Handler& GetHandler() const { return m_handler; }
    const std::optional<boost::weak_ptr<void>>& GetTracked() const { return m_tracked; }

private:
    Handler m_handler;
    std::optional<boost::weak_ptr<void>> m_tracked;
};
