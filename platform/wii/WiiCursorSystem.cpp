/*
 * Turns showing the cursor into choosing a custom one; hiding does nothing.
 */
#include "platform/wii/WiiCursorSystem.h"

void WiiCursorSystem::PlatformShowCursor(bool show)
{
    if (show)
        UseCustomCursor(PLATFORM_CURSOR_NAME);
}
