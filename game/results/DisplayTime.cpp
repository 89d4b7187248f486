/*
 * Splits the seconds into clock fields and picks the format by the largest nonzero one: 59 gives
 * "0:59", 75 gives "01:15" and 3725 gives "01:02:05".
 */
#include "game/results/DisplayTime.h"

#include <cstdio>

std::string GetDisplayTime(unsigned int seconds)
{
    const unsigned int hours = seconds / 3600;
    const unsigned int minutes = (seconds - hours * 3600) / 60;
    char text[32];
    if (hours != 0)
        std::snprintf(text, sizeof text, "%02u:%02u:%02u", hours, minutes, seconds % 60);
    else if (minutes != 0)
        std::snprintf(text, sizeof text, "%02u:%02u", minutes, seconds % 60);
    else
        std::snprintf(text, sizeof text, "0:%02u", seconds % 60);
    return text;
}
