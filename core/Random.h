#pragma once
#include <functional>

// The engine's one random source. It has the 15-bit range the game's code
// assumes of the C library's generator (results 0..32767, scaled by 32767),
// which Linux's rand() does not have. Safe to call from any thread. Tests
// may replace the source to force the extremes.
class Random
{
public:
    static constexpr int MAX = 32767;

    static int Next();
    static void Seed(unsigned int seed);

    // Replaces the generator until called again with an empty function.
    static void SetSourceForTesting(std::function<int()> source);
};

// 0.0 to 1.0, both ends included: Random::Next() / 32767 in single precision.
float RandomFloat();
// The scale times RandomFloat().
float RandomFloat(float scale);
