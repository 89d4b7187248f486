#pragma once
// The creature of the scorpion power-up: it starts at the end of the track,
// runs back along the balls' path towards the start and eats every ball it
// reaches, up to a maximum. Before it starts it locks every switch between
// where it was sent from and the end, so that the gates stay set along its
// way back; it frees them when it dies. The trains do the eating (they tell
// it of each ball), the scene decides when it is finished.
#include "game/tracks/TrackMover.h"
#include "game/tracks/TrackSwitchLocker.h"

class Track;
class TrackPos;
template <class T>
class GameVarStreamableType;

// "ScorpionVelocity": signed distance per second along the track; negative
// runs towards the start.
extern GameVarStreamableType<float> gv_scorpionVelocity;

class Scorpion : public TrackMover, public TrackSwitchLocker
{
public:
    // The start position's section leads the way to the end; the scorpion
    // stands at the end of the track.
    Scorpion(int maxBallsToDestroy, const TrackPos& start, Track& track);
    // Stops its sound and frees every switch it holds.
    ~Scorpion() override;

    // Moves by the step times the velocity.
    void Update(double deltaSeconds) override;
    bool ShouldDestroy() const override { return m_isFinished; }
    float GetAnimationRadiusMovementModifier() const override { return 3.1415927f; }

    // A train tells of every ball it destroyed on the scorpion's account.
    void OnBallDestroyed();

    int GetNumBallsDestroyed() const { return m_numBallsDestroyed; }
    // A train left with a single piece has nothing more to give.
    void SetNumBallsDestroyed(int count) { m_numBallsDestroyed = count; }
    int GetMaxBallsToDestroy() const { return m_maxBallsToDestroy; }
    void SetFinished() { m_isFinished = true; }

private:
    Track& m_track;
    int m_numBallsDestroyed = 0;
    int m_maxBallsToDestroy;
    bool m_isFinished = false;
};
