#pragma once
#include "core/Rgba.h"

#include <string>

// One line of the log's buffer, without its line break.
struct LogSystemLine
{
    Rgba m_colour;
    std::string m_text;
};
