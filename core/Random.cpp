/*
 * Produces random numbers from one generator state, or from a substitute test source, with both
 * guarded by one mutex; the float helpers draw through Random::Next.
 */
#include "core/Random.h"

#include <mutex>

namespace
{
std::mutex& RandomMutex()
{
    static std::mutex s_mutex;
    return s_mutex;
}

// The classic linear congruential generator with a 15-bit result.
unsigned long s_state = 1;
std::function<int()>* s_testSource = nullptr;
}

int Random::Next()
{
    // The lock is held while a test source runs, so that source must not call back into Random.
    std::lock_guard<std::mutex> lock(RandomMutex());
    if (s_testSource)
        return (*s_testSource)();
    // From state 1 the next state is 1103527590, and dividing by 65536 gives 16838.
    s_state = s_state * 1103515245ul + 12345ul;
    return static_cast<int>((s_state / 65536ul) % 32768ul);
}

void Random::Seed(unsigned int seed)
{
    std::lock_guard<std::mutex> lock(RandomMutex());
    s_state = seed;
}

void Random::SetSourceForTesting(std::function<int()> source)
{
    std::lock_guard<std::mutex> lock(RandomMutex());
    delete s_testSource;
    s_testSource = source ? new std::function<int()>(std::move(source)) : nullptr;
}

float RandomFloat()
{
    return static_cast<float>(Random::Next()) / static_cast<float>(Random::MAX);
}

float RandomFloat(float scale)
{
    return scale * RandomFloat();
}
