// The golden-picture comparison is shared with the graphics tests.
#include "tests/graphics/GoldenImage.cpp"
