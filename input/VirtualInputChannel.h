#pragma once
#include "input/InputDescription.h"

#include <memory>

class InputChannel;

// A reader's view of one channel of theInputSystem, mapped from the
// channel's raw range to a float output range, with a dead zone around the
// output's rest value. Reading an input no device supports gives 0.
class VirtualInputChannel
{
public:
    VirtualInputChannel(InputDescription inputDescription, float outputMinimum, float outputMaximum,
                        unsigned int deviceId);

    // Mapped values from low to high, both included, read as 0.
    void SetDeadZone(float low, float high);
    float GetValue() const;
    // Forces the raw channel to this fraction of its raw range (not a value
    // of the output range).
    void SetValue(float fraction);
    // Reads the same input from another device instead.
    void SetNewDevice(unsigned int deviceId);

private:
    float m_deadZoneLow = 0.0f;
    float m_deadZoneHigh = 0.0f;
    float m_outputMinimum;
    float m_outputMaximum;
    // Kept apart from the channel, so that an input the first device lacks
    // can still be found on the next one.
    InputDescription m_inputDescription;
    std::shared_ptr<InputChannel> m_channel;
};
