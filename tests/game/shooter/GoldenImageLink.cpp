// The golden-picture comparison of the graphics tests, built into this
// program too.
#include "tests/graphics/GoldenImage.cpp"
