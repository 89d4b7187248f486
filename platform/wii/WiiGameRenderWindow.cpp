/*
 * Answers size questions from the current video mode at each call, so a mode change needs no
 * resize step here, and passes coordinates through unchanged.
 */
#include "platform/wii/WiiGameRenderWindow.h"

#include "graphics/VideoMode.h"

namespace
{
// Screen and client coordinates are one: the picture is the whole screen.
void CopyCoordinates(int x, int y, int* outX, int* outY)
{
    // Either pointer may be null when the caller wants one coordinate.
    if (outX)
        *outX = x;
    if (outY)
        *outY = y;
}
}

unsigned int WiiGameRenderWindow::GetWidth() const
{
    return GetCurrentVideoMode().GetWidth();
}

unsigned int WiiGameRenderWindow::GetHeight() const
{
    return GetCurrentVideoMode().GetHeight();
}

IntVector2 WiiGameRenderWindow::PlatformGetSafeRegionSize() const
{
    const float width = static_cast<float>(GetWidth());
    // The products are cut to whole pixels, not rounded: 640 by 480 gives 556 by 417 when
    // widescreen, otherwise 540 by 387.
    const float height = static_cast<float>(GetHeight());
    if (IsWidescreen())
        return IntVector2(static_cast<int>(0.87f * width), static_cast<int>(0.87f * height));
    return IntVector2(static_cast<int>(0.844f * width), static_cast<int>(0.808f * height));
}

void WiiGameRenderWindow::ConvertScreenCoordsToClientCoords(int x, int y, int* outX, int* outY)
{
    CopyCoordinates(x, y, outX, outY);
}

void WiiGameRenderWindow::ConvertClientCoordsToScreenCoords(int x, int y, int* outX, int* outY)
{
    CopyCoordinates(x, y, outX, outY);
}
