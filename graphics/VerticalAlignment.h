#pragma once

// Where text sits down its box; read from alignment words by
// PlatformRenderer::GetVerticalAlignmentFromString.
enum VerticalAlignment : int
{
    VALIGN_NONE = -1,
    VALIGN_TOP = 0,
    VALIGN_CENTER = 1,
    VALIGN_BOTTOM = 2,
};
