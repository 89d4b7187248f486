/*
 * Keeps a device's input channels in a map by input code and gives each device its id. An input is
 * declared first, which makes its channel; after that the device can write values and ranges to
 * it, and readers can share it. Lookups by readers tolerate an undeclared input, while the
 * device's own writes assert on it.
 */
#include "input/InputDevice.h"

#include "core/AssertionFailure.h"

std::atomic<unsigned int> InputDevice::s_nextDeviceId{0};

// The atomic post-increment gives each device its own id even when devices are made on different
// threads.
InputDevice::InputDevice() : m_deviceId(s_nextDeviceId++)
{
}

void InputDevice::SetInputChannelSupportFor(InputDescription inputDescription,
                                            InputChannel::OutputCallback outputCallback)
{
    QUIL_ASSERT(inputDescription != UNKNOWN_INPUT_DESCRIPTION, "InputDevice",
                "Trying to set input channel support for an unkown input channel");
    // Replacing the channel would leave readers that already share it with one the device no
    // longer writes.
    if (m_channels.count(inputDescription))
        return;
    m_channels.emplace(inputDescription, std::make_shared<InputChannel>(inputDescription, std::move(outputCallback)));
}

bool InputDevice::IsInputSupported(InputDescription inputDescription) const
{
    return m_channels.count(inputDescription) != 0;
}

const std::shared_ptr<InputChannel>& InputDevice::GetInputChannel(InputDescription inputDescription) const
{
    const auto found = m_channels.find(inputDescription);
    // Both branches are lasting objects, the static null pointer or the map's entry, so the
    // returned reference does not point to a temporary.
    return found == m_channels.end() ? InputChannel::NULL_PTR : found->second;
}

void InputDevice::SetInputChannelValue(InputDescription inputDescription, int value)
{
    // Writing the same value twice makes the previous value equal to it, so a change shows only
    // until the next write.
    GetDeclaredChannel(inputDescription).StoreValue(value);
}

void InputDevice::SetInputChannelRange(InputDescription inputDescription, int minimum, int maximum)
{
    InputChannel& channel = GetDeclaredChannel(inputDescription);
    channel.m_minimum = minimum;
    channel.m_maximum = maximum;
}

InputChannel& InputDevice::GetDeclaredChannel(InputDescription inputDescription) const
{
    const auto found = m_channels.find(inputDescription);
    QUIL_ASSERT(found != m_channels.end(), "InputDevice", "Input %d was never declared on device %u",
                inputDescription, m_deviceId);
    return *found->second;
}
