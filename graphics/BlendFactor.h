#pragma once

// Blend factors; data files store them by these numbers. (BLEND_ONE,
// BLEND_ZERO) is no blending, (BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA) normal
// alpha blending.
enum BlendFactor
{
    BLEND_ZERO = 0,
    BLEND_ONE = 1,
    BLEND_SRC_COLOR = 2,
    BLEND_INV_SRC_COLOR = 3,
    BLEND_SRC_ALPHA = 4,
    BLEND_INV_SRC_ALPHA = 5,
    BLEND_DST_COLOR = 6,
    BLEND_INV_DST_COLOR = 7,
    BLEND_DST_ALPHA = 8,
    BLEND_INV_DST_ALPHA = 9,
};
