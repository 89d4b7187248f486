#include "core/Rgba.h"

const Rgba Rgba::WHITE(255, 255, 255);
const Rgba Rgba::BLACK(0, 0, 0);
const Rgba Rgba::RED(255, 0, 0);
const Rgba Rgba::GREEN(0, 255, 0);
const Rgba Rgba::BLUE(0, 0, 255);
const Rgba Rgba::YELLOW(255, 255, 0);
const Rgba Rgba::LIGHTGREY(192, 192, 192);
