#pragma once
#include "input/PlatformInputSystem.h"

class WiiInputSystem : public PlatformInputSystem
{
};
