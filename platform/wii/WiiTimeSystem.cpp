/*
 * Converts time base ticks to seconds, dividing as doubles so that fractions survive.
 */
#include "platform/wii/WiiTimeSystem.h"

#include "platform/host/HostTimeBase.h"

WiiTimeSystem::~WiiTimeSystem() = default;

double WiiTimeSystem::GetRealTimeSeconds() const
{
    return static_cast<double>(HostTimeBase::GetTicks()) / static_cast<double>(HostTimeBase::TICKS_PER_SECOND);
}
