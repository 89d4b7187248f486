#pragma once
// The runner of the Classic winning sequence: it races back along the track
// from beyond the last train's head to where that head was, dropping a
// reward every half second and a burst of treasures when it arrives. The
// scene polls HasReachedEnd and lets it go once its sequence moves on. A
// snake that can never reach its end (no way back along the links, or run
// off the track) counts as arrived, so the sequence cannot wait for ever.
#include "game/tracks/TrackMover.h"
#include "game/tracks/TrackPos.h"

#include <string>
#include <vector>

class SceneClassicBase;
class Track;
template <class T>
class GameVarStreamableType;

extern GameVarStreamableType<float> gv_turboSnakeEndScarabVelocity;

class TurboSnake : public TrackMover
{
public:
    // The flavour list must outlive the snake. It runs wherever the start
    // position's links lead, so needs no track of its own.
    TurboSnake(const TrackPos& start, const TrackPos& end, int numEndTreasures, SceneClassicBase& scene, Track& track,
               bool dropsAnkhCoins, const std::vector<std::string>& treasureFlavors);

    // Once arrived, nothing moves or drops again.
    void Update(double deltaSeconds) override;
    bool ShouldDestroy() const override { return m_shouldDestroy; }
    float GetAnimationRadiusMovementModifier() const override { return 1.0f; }
    // The picture faces the other way from the other movers'.
    float GetDrawRotation() const override { return m_rotation - 90.0f; }

    bool HasReachedEnd() const { return m_hasReachedEnd; }
    void SetShouldDestroy() { m_shouldDestroy = true; }
    double GetDropTimer() const { return m_dropTimer; }

private:
    void DropReward();
    void Arrive();

    SceneClassicBase& m_scene;
    TrackPos m_endPos;
    bool m_dropsAnkhCoins;
    const std::vector<std::string>& m_treasureFlavors;
    int m_numEndTreasures;
    bool m_hasReachedEnd = false;
    bool m_shouldDestroy = false;
    double m_dropTimer = 0.0;
};
