#pragma once
#include "input/PlatformInputSystem.h"

// The console's input devices.
class WiiInputSystem : public PlatformInputSystem
{
};
