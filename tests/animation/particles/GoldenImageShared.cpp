// The exact picture comparison of the graphics tests, shared with this program.
#include "tests/graphics/GoldenImage.cpp"
