#pragma once
#include "graphics/PlatformCursorSystem.h"

// The console has no cursor of its own: showing it selects the custom
// cursor "Crosshair" instead.
class WiiCursorSystem : public PlatformCursorSystem
{
public:
    static constexpr const char* PLATFORM_CURSOR_NAME = "Crosshair";

    ~WiiCursorSystem() override = default;

protected:
    void PlatformShowCursor(bool show) override;
};
