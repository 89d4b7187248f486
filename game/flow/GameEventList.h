#pragma once
// The game events that scenery scripts may listen to. The game fires more
// events than these; the rest are its own business and stay out of reach of
// the map folders' data.
#include <string>

// Compared without regard to ASCII case; the empty name is none.
bool IsGameEvent(const std::string& name);
