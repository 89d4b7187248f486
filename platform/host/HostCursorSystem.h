#pragma once
#include "platform/wii/WiiCursorSystem.h"

// The console's cursors on a PC, whose own cursor is the system's arrow.
// The player sees one pointer at a time: over the window the arrow is
// hidden while the game draws a custom cursor, and shows while it draws
// none (an error screen, play with the window's focus elsewhere). A custom
// cursor is drawn only while the remote's pointer (the mouse) is on the
// picture, so that it is not left behind where the mouse left it.
class HostCursorSystem : public WiiCursorSystem
{
public:
    // Once a frame: shows or hides the arrow as above.
    void Update() override;
    bool ShouldDrawCustomCursor() const override;
};
