/*
 * Maps a raw channel value to a float range for one reader, and sends fractions of the raw range
 * back out. The channel is looked up when the object is made or given a new device, not on each
 * read, so theInputSystem needs its implementation and devices by then.
 */
#include "input/VirtualInputChannel.h"

#include "input/InputChannel.h"
#include "input/InputSubsystem.h"

VirtualInputChannel::VirtualInputChannel(InputDescription inputDescription, float outputMinimum, float outputMaximum,
                                         unsigned int deviceId)
    : m_outputMinimum(outputMinimum), m_outputMaximum(outputMaximum), m_inputDescription(inputDescription),
      m_channel(theInputSystem->GetInputChannel(inputDescription, deviceId))
{
}

void VirtualInputChannel::SetDeadZone(float low, float high)
{
    m_deadZoneLow = low;
    m_deadZoneHigh = high;
}

float VirtualInputChannel::GetValue() const
{
    if (!m_channel)
        return 0.0f;
    const int range = m_channel->GetMaximum() - m_channel->GetMinimum();
    // Without a raw range there is nothing to map from, and the division below would be by zero.
    if (range == 0)
        return 0.0f;
    // Worked in double and rounded once, so that a raw value that maps to a
    // dead zone's edge lands on the edge's float and not one step past it.
    const double offset = m_channel->GetValue() - m_channel->GetMinimum();
    // With a raw range of 0 to 200 and an output of -1 to 1, a raw 150 gives -1 + 2 * 150 / 200 =
    // 0.5.
    const float mapped =
        static_cast<float>(m_outputMinimum + (double(m_outputMaximum) - m_outputMinimum) * offset / range);
    if (m_deadZoneLow <= mapped && mapped <= m_deadZoneHigh)
        return 0.0f;
    return mapped;
}

void VirtualInputChannel::SetValue(float fraction)
{
    if (!m_channel)
        return;
    const int minimum = m_channel->GetMinimum();
    const int maximum = m_channel->GetMaximum();
    // The cast drops the fraction: half of a raw range of 0 to 255 is 127.5 and forces 127. The
    // fraction is not clamped, so one above 1 goes past the maximum.
    m_channel->ForceSetValue(static_cast<int>(minimum + fraction * (maximum - minimum)));
}

void VirtualInputChannel::SetNewDevice(unsigned int deviceId)
{
    // The raw range comes with the new channel, while the output range and dead zone stay as they
    // were.
    m_channel = theInputSystem->GetInputChannel(m_inputDescription, deviceId);
}
