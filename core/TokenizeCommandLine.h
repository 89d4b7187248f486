#pragma once
#include <string>
#include <vector>

// Splits the program's arguments into option name, argument text, option
// name, argument text, and so on.
std::vector<std::string> TokenizeCommandLine(int argc, const char** argv);
