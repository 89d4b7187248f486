#pragma once
#include <string>

// Whether a name that data or the console gives stays inside the folder it
// is read under: no ".." part, no leading slash, no drive (":"). An empty
// name counts as confined.
bool IsConfinedRelativeName(const std::string& name);
