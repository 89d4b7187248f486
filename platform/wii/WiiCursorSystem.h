#pragma once
#include "graphics/PlatformCursorSystem.h"

class WiiCursorSystem : public PlatformCursorSystem
{
};
