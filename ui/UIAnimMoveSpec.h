#pragma once
#include <cstdint>

// How a position written in a UI animation is meant: from where it counts
// and in which units.
struct UIAnimMoveSpec
{
    enum Relativity : int32_t
    {
        UIAMR_ABSOLUTE = 0,
        UIAMR_RELATIVE = 1,
        // A word the scripts may write; moves cannot carry it out.
        UIAMR_FROM_CURRENT = 2,
    };

    enum Units : int32_t
    {
        UIAMU_VIRTUAL = 0,
        // The value is a fraction of the virtual screen's size.
        UIAMU_SCREEN_FRACTION = 1,
    };

    int32_t m_relativity = UIAMR_RELATIVE;
    int32_t m_units = UIAMU_VIRTUAL;
};
