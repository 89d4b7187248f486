/*
 * Moves a sound's volume in a straight line over time, held at the target once the time is up.
 * From 0.8 to 0 over 2 seconds, 0.5 seconds in gives 0.6.
 */
#include "sound/Sound2DFader.h"

#include "core/Interpolate.h"
#include "core/ParametricShape.h"
#include "sound/Sound2D.h"

#include <algorithm>

Sound2DFader::Sound2DFader(Sound2D& sound, float targetVolume, double seconds) : m_sound(&sound)
{
    Set(targetVolume, seconds);
}

void Sound2DFader::Set(float targetVolume, double seconds)
{
    // Read at this moment, so a fade that is turned round continues without a jump.
    m_startVolume = m_sound->GetVolume();
    m_targetVolume = targetVolume;
    m_duration = seconds;
    m_elapsed = 0.0;
}

void Sound2DFader::AdvanceTime(double step)
{
    m_elapsed += step;
    // A ramp of no length would divide by zero: it is simply done.
    const double fraction = m_duration > 0.0 ? std::clamp(m_elapsed / m_duration, 0.0, 1.0) : 1.0;
    m_sound->SetVolume(InterpolateScalar(INTERPOLATION_TYPE_LINEAR, m_startVolume, m_targetVolume,
                                         static_cast<float>(fraction), PARAMETRIC_SHAPE_LINEAR));
}
