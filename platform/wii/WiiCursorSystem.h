#pragma once
#include "graphics/PlatformCursorSystem.h"

// The console's cursor.
class WiiCursorSystem : public PlatformCursorSystem
{
};
