#pragma once
// The sound maker's building blocks: a fixed-seed noise, envelopes, simple
// filters, a plucked string and a bell. Everything here is deterministic, so
// the same call gives the same samples on every machine.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Synthesis
{
inline constexpr double TWO_PI = 6.283185307179586;

using Samples = std::vector<float>;

// A fixed-seed generator, the same on every machine.
class Noise
{
public:
    explicit Noise(uint32_t seed) : m_state(seed) {}
    float Next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<float>(m_state >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    }

private:
    uint32_t m_state;
};

inline double MidiToHertz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Attack, then exponential decay with the given time constant.
inline float Pluck(double t, double attack, double decay)
{
    if (t < 0.0)
        return 0.0f;
    const double rise = t < attack ? t / attack : 1.0;
    return static_cast<float>(rise * std::exp(-(t - std::min(t, attack)) / decay));
}

// Attack, hold, release; 0 outside.
inline float Swell(double t, double attack, double hold, double release)
{
    if (t < 0.0 || t > attack + hold + release)
        return 0.0f;
    if (t < attack)
        return static_cast<float>(0.5 - 0.5 * std::cos(M_PI * t / attack));
    if (t < attack + hold)
        return 1.0f;
    return static_cast<float>(0.5 + 0.5 * std::cos(M_PI * (t - attack - hold) / release));
}

class OnePoleLowPass
{
public:
    OnePoleLowPass(double hertz, int rate) : m_k(static_cast<float>(1.0 - std::exp(-TWO_PI * hertz / rate))) {}
    float operator()(float in) { return m_state += m_k * (in - m_state); }

private:
    float m_k;
    float m_state = 0.0f;
};

// A state-variable band pass. It is stable up to a sixth of the rate, where
// higher centres are held.
class BandPass
{
public:
    BandPass(double hertz, double q, int rate)
        : m_f(static_cast<float>(2.0 * std::sin(M_PI * std::min(hertz, rate / 6.0) / rate))),
          m_q(static_cast<float>(1.0 / q))
    {
    }
    float operator()(float in)
    {
        m_low += m_f * m_band;
        const float high = in - m_low - m_q * m_band;
        m_band += m_f * high;
        return m_band;
    }

private:
    float m_f;
    float m_q;
    float m_low = 0.0f;
    float m_band = 0.0f;
};

// A plucked string (Karplus-Strong): a burst of noise circulating in a
// delay line with a gentle low pass.
inline Samples PluckedString(double hertz, double seconds, int rate, uint32_t seed, float brightness = 0.5f,
                      float sustain = 0.996f)
{
    Noise noise(seed);
    const auto period = static_cast<size_t>(std::max(2.0, std::round(rate / hertz)));
    std::vector<float> line(period);
    OnePoleLowPass soften(rate * 0.15 * (0.5 + brightness), rate);
    for (float& value : line)
        value = soften(noise.Next());
    Samples out(static_cast<size_t>(seconds * rate));
    size_t at = 0;
    float previous = 0.0f;
    for (float& sample : out) {
        const float current = line[at];
        sample = current;
        line[at] = sustain * (brightness * current + (1.0f - brightness) * 0.5f * (current + previous));
        previous = current;
        at = (at + 1) % period;
    }
    // A short fade at the end so nothing clicks.
    const size_t fade = std::min<size_t>(out.size(), static_cast<size_t>(0.02 * rate));
    for (size_t i = 0; i < fade; ++i)
        out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    return out;
}

// A bell: inharmonic partials, each decaying at its own rate.
inline float Bell(double t, double hertz, double decay)
{
    static const double ratios[] = {1.0, 2.0, 2.76, 5.4, 8.93};
    static const double levels[] = {1.0, 0.5, 0.35, 0.2, 0.1};
    double sum = 0.0;
    for (int i = 0; i < 5; ++i)
        sum += levels[i] * std::sin(TWO_PI * hertz * ratios[i] * t) * std::exp(-t * (1.0 + i) / decay);
    return t < 0.0 ? 0.0f : static_cast<float>(sum * std::min(1.0, t / 0.002) * 0.45);
}

inline void Normalise(Samples& samples, float peak)
{
    float highest = 0.0f;
    for (float value : samples)
        highest = std::max(highest, std::fabs(value));
    if (highest > 0.0f) {
        for (float& value : samples)
            value *= peak / highest;
    }
}
}
