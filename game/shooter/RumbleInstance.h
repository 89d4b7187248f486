#pragma once
// One vibration of the controller: a strength that lasts a number of
// seconds. Instances order by strength alone, so a max-heap of them has the
// strongest in front whatever their times.
class RumbleInstance
{
public:
    RumbleInstance(float strength, double seconds) : m_strength(strength), m_secondsLeft(seconds) {}

    void Update(double deltaSeconds) { m_secondsLeft -= deltaSeconds; }
    bool IsDoneRumbling() const { return m_secondsLeft <= 0.0; }
    float GetStrength() const { return m_strength; }

    bool operator<(const RumbleInstance& other) const { return m_strength < other.m_strength; }

private:
    float m_strength;
    double m_secondsLeft;
};
