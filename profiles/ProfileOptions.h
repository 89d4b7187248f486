#pragma once
#include <cstdint>

// The settings of the options screen, in the order the profile stores them.
// A profile's values are taken within these ranges: volumes and the zoom
// from 0 to 1, the display's sides from 1 to MAXIMUM_DISPLAY_SIZE; a flag
// is true for any byte but 0.
struct ProfileOptions
{
    static constexpr uint32_t MAXIMUM_DISPLAY_SIZE = 16384;

    float soundEffectsVolume = 1.0f;
    float musicVolume = 1.0f;
    bool fullScreen = false;
    bool highDetail = true;
    uint32_t width = 0;
    uint32_t height = 0;
    float safeRegionZoom = 0.5f;
};
