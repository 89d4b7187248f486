#pragma once
// One playing use of an AnimSequence: its own time, a playing flag and the
// clock whose last step advances it. It owns neither the sequence nor the
// clock, so copying it is plain. The animation system hands most instances
// out and advances them once a frame; others are made and updated by their
// holders.
#include <vector>

class AnimSequence;
class Clock;
class Texture;

class AnimInstance
{
public:
    // Starts playing at time 0; a null clock means the application clock.
    AnimInstance(const AnimSequence& sequence, Clock* clock);

    // Stops playing once a non-looping sequence shows its last frame, which
    // then stays on show; otherwise advances by the clock's last step.
    void Update();
    // Moves the time to the start of a random frame.
    void PickRandomFrame();

    // Neither touches the time.
    void Start(bool playing) { m_isPlaying = playing; }
    void Stop() { m_isPlaying = false; }
    void SetTime(double time) { m_time = time; }
    // Restarts at time 0; the playing flag stays as it was.
    void SetSequence(const AnimSequence& sequence);

    double GetTime() const { return m_time; }
    bool IsPlaying() const { return m_isPlaying; }
    const AnimSequence* GetSequence() const { return m_sequence; }
    Clock* GetClock() const { return m_clock; }
    Texture* GetTexture() const;
    Texture* GetTextureAt(double time) const;
    // Appends the sequence, so that objects built while a level loads can
    // mark every frame they will show as registered.
    void GetListOfAnimations(std::vector<AnimSequence*>& sequences) const;
    // Marks every frame it shows as registered with the open registration.
    void MarkRegistered() const;

private:
    double m_time = 0.0;
    const AnimSequence* m_sequence;
    bool m_isPlaying = true;
    Clock* m_clock;
};
