#pragma once
// The base of everything a train is made of: its balls and the creature
// that pushes it. The train moves its pieces along the track (they are track
// movers) and reasons about them only through the questions below, which
// each kind answers for itself; it never asks for a concrete type.
//
// A piece may be hidden: it then draws nothing and fires no section events
// until its show timer, armed by ShowAfterSecondsWithEffect, runs out and
// shows it with an effect. A visible piece enqueues its glow's command every
// frame; the glow itself draws only while the piece is highlighted, beneath
// the balls of its pass. Main thread only, but for the building of preset
// trains on the level-loading thread.
#include "core/Rgba.h"
#include "core/Vector2.h"
#include "files/QuilPath.h"
#include "game/tracks/TrackMover.h"
#include "game/trains/GamePieceFlavor.h"

#include <string>

class TrainBall;

class TrainPiece : public TrackMover
{
public:
    static const QuilPath HIGHLIGHT_TEXTURE;

    // Asks for the glow's texture with registration, so that a level being
    // loaded keeps it.
    TrainPiece();

    void EnqueueDraw(RenderQueue& queue) const override;
    // The mover's update, then the show timer, then the kind's own DoUpdate.
    void Update(double deltaSeconds) override;
    Vector2 GetDrawOffset() const override { return m_drawOffset; }
    // The puzzle queue's train draws its pieces at its widget.
    void SetDrawOffset(const Vector2& offset) { m_drawOffset = offset; }
    void SetIsShootable(bool isShootable) override { m_isShootable = isShootable; }

    virtual bool IsPusher() const { return false; }
    // Counts as that colour for the train's colour queries and power-ups.
    virtual bool DoesMatch(const GamePieceFlavor&) const { return false; }
    // The match rule between two pieces: dispatches to the other piece's
    // DoesMatchBall, so that two balls end in the ball's rule.
    virtual bool DoesMatch(const TrainPiece&) const { return false; }
    virtual bool DoesMatchBall(const TrainBall&) const { return false; }
    // Pulls the ball back towards itself after a match.
    virtual bool DoesPullBall(const TrainBall&) const { return false; }
    virtual bool IsBeingPulled(const TrainPiece&) const { return false; }
    // Only balls keep the flag of being cut off from their pusher.
    virtual void OrphanFromPusher() {}
    virtual bool IsDoneInserting() const { return true; }
    virtual void NoLongerOrphanedFromPusher() {}
    virtual bool IsOrphanedFromPusher() const { return false; }
    // The invalid flavour for pieces without a colour.
    virtual GamePieceFlavor GetFlavor() const { return GamePieceFlavor(); }
    // Only the pusher acts on it.
    virtual void Die() {}
    virtual Rgba GetHighlightColor() const { return Rgba::WHITE; }
    virtual void DoUpdate(double) {}

    void Hide() { m_isHidden = true; }
    bool IsHidden() const { return m_isHidden; }
    // Arms the show timer; a delay of 0 or less never shows the piece. It
    // does not hide the piece.
    void ShowAfterSecondsWithEffect(double seconds, const std::string& effectName);
    void UpdateShowTimer(double deltaSeconds);

    bool IsShootable() const { return m_isShootable; }
    void SetGapBall(bool isGapBall) { m_isGapBall = isGapBall; }
    bool IsGapBall() const { return m_isGapBall; }
    // Joined to the piece before it (nearer the pusher): matches and pushes
    // run only through joined pieces.
    void SetIsCoupledToPrevious(bool isCoupled) { m_isCoupledToPrevious = isCoupled; }
    bool IsCoupledToPrevious() const { return m_isCoupledToPrevious; }
    void SetHighlighted(bool isHighlighted) { m_isHighlighted = isHighlighted; }
    bool IsHighlighted() const { return m_isHighlighted; }

    // Called only through the glow's render command.
    void DrawHighlightEffect() const;

protected:
    // Where the piece is drawn relative to its place: a ball sliding into
    // the train after a hit.
    Vector2 m_drawOffset = Vector2::ZERO;

private:
    double m_showDelay = -1.0;
    std::string m_showEffectName;
    bool m_isCoupledToPrevious = false;
    bool m_isHighlighted = false;
    bool m_isGapBall = false;
    bool m_isShootable = true;
    bool m_isHidden = false;
};
