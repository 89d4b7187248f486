#pragma once

// Where text sits across its box; read from alignment words by
// PlatformRenderer::GetHorizontalAlignmentFromString.
enum HorizontalAlignment : int
{
    HALIGN_NONE = -1,
    HALIGN_LEFT = 0,
    HALIGN_CENTER = 1,
    HALIGN_RIGHT = 2,
};
