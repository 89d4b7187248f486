#pragma once

class Sound2D;

// A linear ramp of the volume of every instance of one sound, from its
// volume when the ramp is set to a target over a time. The last step always
// applies the target exactly; a ramp of no length applies it at once.
class Sound2DFader
{
public:
    Sound2DFader(Sound2D& sound, float targetVolume, double seconds);

    // Aims the ramp anew from the sound's present volume.
    void Set(float targetVolume, double seconds);
    void AdvanceTime(double step);
    bool IsDone() const { return m_elapsed >= m_duration; }
    Sound2D* GetSound() const { return m_sound; }

private:
    Sound2D* m_sound;
    float m_startVolume = 0.0f;
    float m_targetVolume = 0.0f;
    double m_duration = 0.0;
    double m_elapsed = 0.0;
};
