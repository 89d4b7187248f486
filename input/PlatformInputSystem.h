#pragma once
// The input system owns the input devices, polls them once a frame, and
// offers every event of the frame, in order, to the registered handlers:
// owner keys in ascending order, and within a key in registration order,
// until one handler takes the event (returns true). An event nobody takes is
// dropped. Everyone registers with a null owner, so in effect the order is
// the order of registration.
//
// The codes of one physical press (a remote button's own code and the key
// or mouse codes it stands for) are offered as one: each handler in turn
// sees all of them, and the first handler that takes any of them owns the
// press, so the UI taking a click keeps the game from acting on the same
// click through its other code.
//
// Handlers may be registered from any thread at any time after Startup (the
// game registers from the subsystem loading thread while frames run), so the
// registry is locked and each event is offered over a snapshot of it, taken
// under the lock and called outside it: a handler may register another
// handler, which then sees the next event.
//
// The platform class makes the devices in PlatformStartup.
#include "core/EventTrackable.h"
#include "core/IntVector2.h"
#include "core/Mutex.h"
#include "core/SubsystemImplementation.h"
#include "core/Vector2.h"
#include "input/InputDescription.h"

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class InputChannel;
class InputDevice;
class InputEvent;

class PlatformInputSystem : public SubsystemImplementation, public EventTrackable
{
public:
    using HandlerCallback = std::function<bool(const InputEvent&)>;
    // Names a registration, for its removal.
    using HandlerId = unsigned long long;

    // Any device.
    static constexpr unsigned int DEVICEID_UNKNOWN = 0xFFFFFFFF;

    PlatformInputSystem();
    ~PlatformInputSystem() override;
    PlatformInputSystem(const PlatformInputSystem&) = delete;
    PlatformInputSystem& operator=(const PlatformInputSystem&) = delete;

    void Startup() override;
    void ThreadedLoadAfterStartup() override {}
    void PrepareForShutdown() override {}
    void Shutdown() override;
    void Update() override;

    // With DEVICEID_UNKNOWN the first device in list order that supports the
    // input; otherwise that device's channel. InputChannel::NULL_PTR when the
    // device lacks the input or no device has that id.
    const std::shared_ptr<InputChannel>& GetInputChannel(InputDescription inputDescription,
                                                         unsigned int deviceId) const;
    // Whether any device's channel of the input reads non-zero: a key the
    // keyboard holds counts though the remote has a channel of that code too.
    bool IsInputHeldOnAnyDevice(InputDescription inputDescription) const;
    // Values from any device; a missing channel reads 0.
    IntVector2 GetIntVector2FromInputChannels(InputDescription x, InputDescription y) const;
    Vector2 GetVector2FromInputChannels(InputDescription x, InputDescription y) const;
    // Value minus previous value for each channel.
    IntVector2 GetIntVector2FromInputChannelsDelta(InputDescription x, InputDescription y) const;
    // Forces the channel of the first device that has it; an input no device
    // supports is ignored.
    void ForceSetInputChannelValue(InputDescription inputDescription, int value);

    // A handler stays until it is unregistered or the system goes; one whose
    // object goes first must be unregistered by it.
    HandlerId RegisterHandlerCallback(HandlerCallback handler, void* owner);
    // The handler is offered no event that comes after the call. An unknown
    // id does nothing. Needs no memory from the heaps, since destructors
    // call it: the entry is erased in place and the snapshot made anew for
    // the next event.
    void UnregisterHandlerCallback(HandlerId id) noexcept;
    // Offers one event; true when a handler took it.
    bool HandleInputEvent(const InputEvent& event);

    void AcquireAllDevices();
    void UnacquireAllDevices();

    const std::vector<InputDevice*>& GetDevices() const { return m_devices; }

protected:
    virtual void PlatformStartup() = 0;
    virtual void PlatformShutdown() = 0;
    virtual void PlatformUpdate() {}

    // Owned; in the order they were made.
    std::vector<InputDevice*> m_devices;

private:
    using HandlerList = std::vector<HandlerCallback>;

    // Makes the snapshot when a registration has changed since the last.
    std::shared_ptr<const HandlerList> GetHandlerSnapshot();
    // Offers every code of one press to each handler in turn, until a
    // handler has taken one of them.
    bool HandlePress(const std::vector<InputEvent>& codes);

    std::map<void*, std::vector<std::pair<HandlerId, HandlerCallback>>> m_handlers;
    HandlerId m_lastHandlerId = 0;
    // Every handler in offering order; made when an event is offered, never
    // changed, and let go (null) on a registration or a removal.
    std::shared_ptr<const HandlerList> m_handlerSnapshot;
    Mutex m_handlerMutex;
};
