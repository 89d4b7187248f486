#pragma once
// A coloured ball of a train. It decides the match rule between two balls
// (their flavours match and neither is cut off from its pusher) and which
// pieces pull it back after a match (any of a matching flavour, and every
// pusher). While it slides into the train after a hit, its insertion
// progress grows from 0 to 1, and with it the room it takes on the track.
// Moving, a visible ball fires "OnBallEnter" and "OnBallExit" (with
// "Reverse" backwards) for the sections it passes.
#include "game/trains/GamePieceFlavor.h"
#include "game/trains/TrainPiece.h"

class BallProjectile;

class TrainBall : public TrainPiece
{
public:
    // In its place at once, rolling with the flavour's animation.
    explicit TrainBall(const GamePieceFlavor& flavor);
    // Made where a shot struck: already at its place on the track but drawn
    // where the shot was, taking no room until it slides in.
    TrainBall(const BallProjectile& shot, const TrackPos& pos, int numReflectorsHit);

    // The insertion progress times the track's scale: a ball still sliding
    // in takes less room.
    float GetScale() const override;
    // From the size of a shot (1) to the track's scale as the ball slides in.
    float GetDrawScale() const override;
    // The section events first, then the move.
    void SetTrackPos(const TrackPos& pos) override;
    const Texture* GetReflectionTexture() const override { return GetDrawTexture(); }
    float GetAnimationRadiusMovementModifier() const override;
    // An orphaned ball shows a "1".
    void DebugDraw() const override;

    bool DoesMatch(const GamePieceFlavor& flavor) const override { return m_flavor.DoesMatch(flavor); }
    bool DoesMatch(const TrainPiece& other) const override { return other.DoesMatchBall(*this); }
    bool DoesMatchBall(const TrainBall& ball) const override;
    bool DoesPullBall(const TrainBall& ball) const override;
    bool IsBeingPulled(const TrainPiece& other) const override { return other.DoesPullBall(*this); }
    void OrphanFromPusher() override { m_isOrphanedFromPusher = true; }
    bool IsDoneInserting() const override { return m_insertionProgress >= 1.0f; }
    void NoLongerOrphanedFromPusher() override { m_isOrphanedFromPusher = false; }
    bool IsOrphanedFromPusher() const override { return m_isOrphanedFromPusher; }
    GamePieceFlavor GetFlavor() const override { return m_flavor; }
    Rgba GetHighlightColor() const override { return m_flavor.GetTint(); }

    // Changes the colour and its roll animation.
    void SetFlavor(const GamePieceFlavor& flavor);
    int GetNumReflectorsHit() const { return m_numReflectorsHit; }
    // Slides towards its place at 200 units a second; the progress stays 0
    // while the ball is more than a diameter away, then grows linearly to 1.
    void AdvanceInsertion(float deltaSeconds);

private:
    GamePieceFlavor m_flavor;
    float m_insertionProgress = 1.0f;
    int m_numReflectorsHit = 0;
    bool m_isOrphanedFromPusher = false;
};
