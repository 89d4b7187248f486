#pragma once
#include "input/InputChannel.h"
#include "input/InputEvent.h"

#include <atomic>
#include <map>
#include <memory>
#include <vector>

// The base of every input device. A device declares the inputs it delivers
// (one channel each), polls its hardware once a frame, writes its channels
// and hands over the frame's events. Ids count up from 0 in the order
// devices are made.
class InputDevice
{
public:
    InputDevice();
    virtual ~InputDevice() = default;
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;

    virtual void PollDevice() = 0;
    virtual std::vector<InputEvent> GetDeviceEvents() = 0;
    virtual void Acquire() = 0;
    virtual void Unacquire() = 0;

    // A second declaration of a code keeps the first channel and callback.
    void SetInputChannelSupportFor(InputDescription inputDescription,
                                   InputChannel::OutputCallback outputCallback = {});
    bool IsInputSupported(InputDescription inputDescription) const;
    // InputChannel::NULL_PTR for an input the device does not deliver.
    const std::shared_ptr<InputChannel>& GetInputChannel(InputDescription inputDescription) const;
    unsigned int GetDeviceId() const { return m_deviceId; }

protected:
    // The device's own write: the value moves to the previous value. The
    // output callback is not called. The code must have been declared.
    void SetInputChannelValue(InputDescription inputDescription, int value);
    // The raw range of a declared channel, for devices whose channels have
    // one (an analogue stick); VirtualInputChannel maps from it.
    void SetInputChannelRange(InputDescription inputDescription, int minimum, int maximum);

private:
    InputChannel& GetDeclaredChannel(InputDescription inputDescription) const;

    std::map<InputDescription, std::shared_ptr<InputChannel>> m_channels;
    unsigned int m_deviceId;

    static std::atomic<unsigned int> s_nextDeviceId;
};
