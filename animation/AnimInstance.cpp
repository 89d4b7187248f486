#include "animation/AnimInstance.h"

#include "animation/AnimSequence.h"
#include "core/AssertionFailure.h"
#include "core/Clock.h"
#include "core/Random.h"
#include "core/TimeSystem.h"

#include <cmath>
#include <limits>

AnimInstance::AnimInstance(const AnimSequence& sequence, Clock* clock) : m_sequence(&sequence), m_clock(clock)
{
    if (!m_clock && theTimeSystem.DoesExist())
        m_clock = theTimeSystem->GetApplicationClock();
    QUIL_ASSERT(m_clock, "AnimInstance", "No clock to play sequence '%s' on", sequence.GetName().c_str());
}

void AnimInstance::Update()
{
    if (m_sequence->HasFinishedPlaying(m_time))
        m_isPlaying = false;
    if (m_isPlaying)
        m_time += m_clock->GetLastDeltaSeconds();
}

void AnimInstance::PickRandomFrame()
{
    const unsigned count = m_sequence->GetFrameCount();
    if (count == 0)
        return;
    // Without a usable rate every time shows the first frame; dividing by it
    // would leave a time that is not a number.
    const float rate = m_sequence->GetPlaybackRate();
    if (!(rate > 0.0f) || !std::isfinite(rate)) {
        m_time = 0.0;
        return;
    }
    const unsigned frame = static_cast<unsigned>(Random::Next()) % count;
    // frame / rate may round to just below the frame's start, which would
    // show the frame before it; the next representable time is inside it.
    m_time = frame / static_cast<double>(rate);
    if (m_sequence->GetFrame(m_time) < frame)
        m_time = std::nextafter(m_time, std::numeric_limits<double>::infinity());
}

void AnimInstance::SetSequence(const AnimSequence& sequence)
{
    m_sequence = &sequence;
    m_time = 0.0;
}

Texture* AnimInstance::GetTexture() const
{
    return m_sequence->GetTexture(m_time);
}

Texture* AnimInstance::GetTextureAt(double time) const
{
    return m_sequence->GetTexture(time);
}

void AnimInstance::GetListOfAnimations(std::vector<AnimSequence*>& sequences) const
{
    // Sequences are never constant where they live (the animation system or
    // the object that built one); the instance only promises not to change it.
    sequences.push_back(const_cast<AnimSequence*>(m_sequence));
}

void AnimInstance::MarkRegistered() const
{
    m_sequence->MarkRegistered();
}
