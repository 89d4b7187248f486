#pragma once
#include "input/InputDevice.h"
#include "input/InputSubsystem.h"
#include "input/PlatformInputSystem.h"

#include <string>
#include <utility>
#include <vector>

namespace InputTestSupport
{
// A device whose frame is set by the test: the events it will hand over
// and the channels it declares. Every poll and hand-over is journalled.
class ScriptedDevice : public InputDevice
{
public:
    explicit ScriptedDevice(std::vector<std::string>* journal = nullptr) : m_journal(journal) {}

    using InputDevice::SetInputChannelRange;
    using InputDevice::SetInputChannelValue;

    void PollDevice() override { Note("poll"); }
    std::vector<InputEvent> GetDeviceEvents() override
    {
        Note("events");
        return std::exchange(pending, {});
    }
    void Acquire() override { Note("acquire"); }
    void Unacquire() override { Note("unacquire"); }

    std::vector<InputEvent> pending;

private:
    void Note(const std::string& what)
    {
        if (m_journal)
            m_journal->push_back(what + " " + std::to_string(GetDeviceId()));
    }

    std::vector<std::string>* m_journal;
};

// An input system whose devices the test adds.
class TestInputSystem : public PlatformInputSystem
{
public:
    void Add(InputDevice* device) { m_devices.push_back(device); }

    int platformUpdates = 0;

protected:
    void PlatformStartup() override {}
    void PlatformShutdown() override {}
    void PlatformUpdate() override { ++platformUpdates; }
};

// Puts an implementation behind theInputSystem for code that reaches the
// system through its holder; null takes it away again (the caller owns it).
struct InputHolderAccess : InputSubsystem
{
    static void Install(PlatformInputSystem* system)
    {
        theInputSystem.*(&InputHolderAccess::m_implementation) = system;
    }
};
}
