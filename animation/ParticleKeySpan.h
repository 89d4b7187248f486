#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

// Where a lifespan fraction falls among a particle effect's keys (records
// with an m_age, ascending): between key m_low and key m_high, at m_fraction
// of the way. After the last key it holds the last key. Before the first key
// (when that key's age is above 0) the span runs from the last key through
// the first, so the value is extrapolated along that line rather than held.
struct ParticleKeySpan
{
    std::size_t m_low = 0;
    std::size_t m_high = 0;
    float m_fraction = 0.0f;

    // False when there are no keys.
    template <class Key>
    bool Find(const std::vector<Key>& keys, float fraction)
    {
        if (keys.empty())
            return false;
        std::size_t passed = 0;
        while (passed < keys.size() && keys[passed].m_age <= fraction)
            ++passed;
        const std::size_t last = keys.size() - 1;
        m_low = passed == 0 ? last : passed - 1;
        m_high = std::min(passed, last);
        const float ageSpan = keys[m_high].m_age - keys[m_low].m_age;
        // Keys that share one age (every key, before the first) have no
        // slope to follow: the lower key holds.
        m_fraction = m_low == m_high || ageSpan == 0.0f ? 0.0f : (fraction - keys[m_low].m_age) / ageSpan;
        return true;
    }
};
