#pragma once
#include <cstdint>

// The settings of the options screen, in the order the profile stores them.
struct ProfileOptions
{
    float soundEffectsVolume = 1.0f;
    float musicVolume = 1.0f;
    bool fullScreen = false;
    bool highDetail = true;
    uint32_t width = 0;
    uint32_t height = 0;
    float safeRegionZoom = 0.5f;
};
