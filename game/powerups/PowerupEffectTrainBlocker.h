#pragma once
// The train-blocker power-up's effect, as far as the trains ask it: whether
// a blocker stands on the track now. The effect marks it while its blocker
// lives.
class PowerupEffectTrainBlocker
{
public:
    static bool IsTrackBlocked() { return s_isTrackBlocked; }
    static void SetIsTrackBlocked(bool isBlocked) { s_isTrackBlocked = isBlocked; }
    // Granted only while no blocker stands; the grant marks one as standing.
    static bool GetPermissionToCreateTrackBlocker()
    {
        if (s_isTrackBlocked)
            return false;
        s_isTrackBlocked = true;
        return true;
    }

private:
    static inline bool s_isTrackBlocked = false;
};
