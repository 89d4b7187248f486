#pragma once
#include <string>

// The clock text of a number of seconds: "0:SS" under a minute, "MM:SS"
// under an hour, "HH:MM:SS" from there on, hours as wide as they need.
std::string GetDisplayTime(unsigned int seconds);
