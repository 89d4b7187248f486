/*
 * Runs the frame's input from devices to handlers and answers questions about channel values.
 * Update polls the devices, gathers their events into one list, groups the codes that belong to
 * one press and offers each group to the handlers until one takes it. Handlers live in a locked
 * registry, and offering works on a shared snapshot that is rebuilt after a change. Focus events
 * acquire and release the devices, and the channel queries go straight to the devices without
 * passing through the handlers.
 */
#include "input/PlatformInputSystem.h"

#include "console/GameVarBool.h"
#include "core/Application.h"
#include "core/AssertionFailure.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "input/InputChannel.h"
#include "input/InputDevice.h"
#include "input/InputEvent.h"

namespace
{
// Writes every event of a frame to the log before it is offered, so that a
// scripted run shows what reached the game and in which order.
GameVarBool gv_LogInputEvents("LogInputEvents", false, GameVar::DONT_ARCHIVE,
                              "Log every input event before the handlers are offered it");

// Each further code of a press joins the press of its control: the latest
// event of the same device and type that carries the control's own code.
// A quick tap read in one poll comes as the button's press and release and
// then each further code's press and release; it makes two presses.
std::vector<std::vector<InputEvent>> GroupByPress(const std::vector<InputEvent>& events)
{
    std::vector<std::vector<InputEvent>> presses;
    for (const InputEvent& event : events) {
        // An owner equal to the number of presses means that none was found, and the event then
        // starts a press of its own.
        size_t owner = presses.size();
        // An event with the control's own code skips the search, so it starts a new press even
        // when the same code came earlier in the frame.
        if (event.GetPhysicalInput() != event.GetData()) {
            // The search runs backwards to find the latest match. A tap sent as 136 pressed, 136
            // released, 5 pressed, 5 released, with 136 as the control of both 5s, becomes {136
            // pressed, 5 pressed} and {136 released, 5 released}.
            for (size_t i = presses.size(); i-- > 0;) {
                const InputEvent& first = presses[i].front();
                // Comparing the first event is enough, since a control's own code always opens its
                // press. A further code whose control sent no such event matches nothing and
                // stands alone.
                if (first.GetData() == event.GetPhysicalInput() && first.GetDeviceId() == event.GetDeviceId() &&
                    first.GetType() == event.GetType()) {
                    owner = i;
                    break;
                }
            }
        }
        if (owner == presses.size())
            presses.emplace_back();
        presses[owner].push_back(event);
    }
    return presses;
}

const char* GetTypeName(const InputEvent& event)
{
    if (event.IsType(InputEvent::PRESSED))
        return "pressed";
    if (event.IsType(InputEvent::RELEASED))
        return "released";
    return "character";
}
}

PlatformInputSystem::PlatformInputSystem() = default;

PlatformInputSystem::~PlatformInputSystem()
{
    for (InputDevice* device : m_devices)
        delete device;
}

void PlatformInputSystem::Startup()
{
    theEventSystem->Register("OnAppGainFocus", EventSlot(*this, [this](const NamedParams&) { AcquireAllDevices(); }));
    theEventSystem->Register("OnAppLoseFocus",
                             EventSlot(*this, [this](const NamedParams&) { UnacquireAllDevices(); }));
    PlatformStartup();
    // The devices are made in PlatformStartup, so this check has to follow it. An application
    // already in focus gets them acquired here without waiting for a focus event.
    if (theApplication->HasFocus())
        AcquireAllDevices();
}

void PlatformInputSystem::Shutdown()
{
    PlatformShutdown();
}

void PlatformInputSystem::Update()
{
    // Every device is polled before any handler runs, so a handler that reads channels finds this
    // frame's values on all devices.
    for (InputDevice* device : m_devices)
        device->PollDevice();
    std::vector<InputEvent> events;
    // Events are joined in device order, so the order between two devices is that of the list and
    // not of time.
    for (InputDevice* device : m_devices) {
        const std::vector<InputEvent> deviceEvents = device->GetDeviceEvents();
        events.insert(events.end(), deviceEvents.begin(), deviceEvents.end());
    }
    const bool logEvents = gv_LogInputEvents.Get();
    for (const std::vector<InputEvent>& press : GroupByPress(events)) {
        if (logEvents) {
            for (const InputEvent& event : press)
                theLog->Printf("Input event: %s %d (device %u)\n", GetTypeName(event), event.GetData(),
                               event.GetDeviceId());
        }
        HandlePress(press);
    }
    // Runs after the handlers have seen all presses of the frame.
    PlatformUpdate();
}

const std::shared_ptr<InputChannel>& PlatformInputSystem::GetInputChannel(InputDescription inputDescription,
                                                                          unsigned int deviceId) const
{
    for (const InputDevice* device : m_devices) {
        if (deviceId == DEVICEID_UNKNOWN) {
            if (device->IsInputSupported(inputDescription))
                return device->GetInputChannel(inputDescription);
        } else if (device->GetDeviceId() == deviceId) {
            // The named device's answer is final: if it lacks the input, the null channel is
            // returned and no other device is tried.
            return device->GetInputChannel(inputDescription);
        }
    }
    return InputChannel::NULL_PTR;
}

bool PlatformInputSystem::IsInputHeldOnAnyDevice(InputDescription inputDescription) const
{
    // The support test must come first, because GetInputChannel gives a null pointer for an input
    // the device lacks.
    for (const InputDevice* device : m_devices)
        if (device->IsInputSupported(inputDescription) && device->GetInputChannel(inputDescription)->GetValue() != 0)
            return true;
    return false;
}

IntVector2 PlatformInputSystem::GetIntVector2FromInputChannels(InputDescription x, InputDescription y) const
{
    // Each axis is looked up by itself, so x and y can come from different devices.
    const std::shared_ptr<InputChannel>& xChannel = GetInputChannel(x, DEVICEID_UNKNOWN);
    const std::shared_ptr<InputChannel>& yChannel = GetInputChannel(y, DEVICEID_UNKNOWN);
    return IntVector2(xChannel ? xChannel->GetValue() : 0, yChannel ? yChannel->GetValue() : 0);
}

Vector2 PlatformInputSystem::GetVector2FromInputChannels(InputDescription x, InputDescription y) const
{
    const IntVector2 value = GetIntVector2FromInputChannels(x, y);
    return Vector2(static_cast<float>(value.x), static_cast<float>(value.y));
}

IntVector2 PlatformInputSystem::GetIntVector2FromInputChannelsDelta(InputDescription x, InputDescription y) const
{
    const std::shared_ptr<InputChannel>& xChannel = GetInputChannel(x, DEVICEID_UNKNOWN);
    const std::shared_ptr<InputChannel>& yChannel = GetInputChannel(y, DEVICEID_UNKNOWN);
    // A channel that went from 90 to 100 gives 10. The difference stays until the channel is next
    // written, however often it is read.
    return IntVector2(xChannel ? xChannel->GetValue() - xChannel->GetPreviousValue() : 0,
                      yChannel ? yChannel->GetValue() - yChannel->GetPreviousValue() : 0);
}

void PlatformInputSystem::ForceSetInputChannelValue(InputDescription inputDescription, int value)
{
    // Channels without an output callback keep their value, as ForceSetValue then does nothing.
    if (const std::shared_ptr<InputChannel>& channel = GetInputChannel(inputDescription, DEVICEID_UNKNOWN))
        channel->ForceSetValue(value);
}

PlatformInputSystem::HandlerId PlatformInputSystem::RegisterHandlerCallback(HandlerCallback handler, void* owner)
{
    // Calling an empty std::function throws, so it is refused here rather than in the middle of a
    // later frame.
    QUIL_ASSERT(handler, "PlatformInputSystem", "An input handler must not be empty");
    MutexLock lock(m_handlerMutex);
    // Counting up before use makes the first id 1.
    const HandlerId id = ++m_lastHandlerId;
    m_handlers[owner].emplace_back(id, std::move(handler));
    // Only the registry's reference is dropped. A press being offered holds its own, so its list
    // of handlers stays whole while it is walked.
    m_handlerSnapshot.reset();
    return id;
}

void PlatformInputSystem::UnregisterHandlerCallback(HandlerId id) noexcept
{
    MutexLock lock(m_handlerMutex);
    // The id does not tell the owner, so every owner's list is searched.
    for (auto& [owner, handlers] : m_handlers)
        std::erase_if(handlers, [id](const auto& entry) { return entry.first == id; });
    m_handlerSnapshot.reset();
}

std::shared_ptr<const PlatformInputSystem::HandlerList> PlatformInputSystem::GetHandlerSnapshot()
{
    MutexLock lock(m_handlerMutex);
    // Callbacks are copied only on the first offer after a change; later offers share the same
    // list. The map's key order and each list's own order give the offering order.
    if (!m_handlerSnapshot) {
        auto snapshot = std::make_shared<HandlerList>();
        for (const auto& [owner, handlers] : m_handlers) {
            for (const auto& entry : handlers)
                snapshot->push_back(entry.second);
        }
        m_handlerSnapshot = std::move(snapshot);
    }
    return m_handlerSnapshot;
}

bool PlatformInputSystem::HandleInputEvent(const InputEvent& event)
{
    // A single event goes out as a press of one code, so it follows the same rules as the polled
    // ones.
    return HandlePress({event});
}

bool PlatformInputSystem::HandlePress(const std::vector<InputEvent>& codes)
{
    // The lock is already released here, so a handler can register another without waiting on
    // itself. The local pointer keeps the list alive if that resets the snapshot.
    const std::shared_ptr<const HandlerList> handlers = GetHandlerSnapshot();
    for (const HandlerCallback& handler : *handlers) {
        bool taken = false;
        for (const InputEvent& code : codes)
            taken = handler(code) || taken;
        if (taken)
            return true;
    }
    return false;
}

void PlatformInputSystem::AcquireAllDevices()
{
    for (InputDevice* device : m_devices)
        device->Acquire();
}

void PlatformInputSystem::UnacquireAllDevices()
{
    for (InputDevice* device : m_devices)
        device->Unacquire();
}
