/*
 * Startup adds one device, whose constructor already configures the display.
 */
#include "platform/wii/WiiVideoSystem.h"

#include "platform/wii/WiiVideoDevice.h"

void WiiVideoSystem::Startup()
{
    m_devices.push_back(new WiiVideoDevice);
}
