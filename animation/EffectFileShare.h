#pragma once
// What the playing copies of one effect file hold of the particles alive and
// have spent of the frame's particle budget, so that one file cannot take
// what every other effect needs (the shares are ParticleEffectInstance's and
// ParticleFrameBudget's). The definition makes it and its instances keep it:
// an emitter that left the register before a reload may drop its effects
// after their definition is gone.
#include <atomic>

struct EffectFileShare
{
    // A scene made on a loading thread may end its effects there.
    std::atomic<int> m_liveParticles = 0;
    std::atomic<int> m_liveSubEffects = 0;
    // What the frame numbered m_frame spent; main thread only.
    unsigned m_frame = 0;
    int m_spawns = 0;
    double m_drawnArea = 0.0;
    int m_signalEvents = 0;
};
