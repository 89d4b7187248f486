#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Exact comparison of a drawn picture with a committed PNG in tests/data/gx/.
// Run the tests with QUIL_UPDATE_GOLDEN=1 to write the pictures anew (then
// look at them before committing).
class GoldenImage
{
public:
    // rgb: width × height pixels, three bytes each, top row first.
    static ::testing::AssertionResult Matches(const std::string& name, const std::vector<uint8_t>& rgb, int width,
                                              int height);
};
