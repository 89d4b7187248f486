#pragma once
#include "input/InputDescription.h"

#include <functional>
#include <memory>

// The state of one input, shared by the device that writes it and any
// reader. The device's own writes (InputDevice::SetInputChannelValue) store
// the value; a forced value (rumble, pointer warp) goes out through the
// output callback and is stored only when there is one.
class InputChannel
{
public:
    using OutputCallback = std::function<void(int)>;

    InputChannel(InputDescription inputDescription, OutputCallback outputCallback);

    // Without an output callback nothing happens.
    void ForceSetValue(int value);

    InputDescription GetInputDescription() const { return m_inputDescription; }
    int GetValue() const { return m_value; }
    int GetPreviousValue() const { return m_previousValue; }
    // The raw range that VirtualInputChannel maps from; empty (0, 0) unless
    // the device gives one.
    int GetMinimum() const { return m_minimum; }
    int GetMaximum() const { return m_maximum; }

    // Returned wherever no channel exists.
    static const std::shared_ptr<InputChannel> NULL_PTR;

private:
    friend class InputDevice;

    void StoreValue(int value);

    InputDescription m_inputDescription;
    int m_value = 0;
    int m_previousValue = 0;
    int m_minimum = 0;
    int m_maximum = 0;
    OutputCallback m_outputCallback;
};
