#pragma once
// A player for the levels with trains, written for the play recorder: each
// frame it looks at the scene (the balls, their motion, the shooter and its
// ammo) and answers with the remote's actions of that frame, as input
// script lines without their times. It slides the shooter under a ball
// that a straight-up shot meets first, of the loaded colour and beside
// another of it where it can, leading moving balls by the shot's flight;
// a colour changer it aims at the colour whose change makes the longest
// run. It swaps the loaded ball when only the next one has such a target
// (or the next is a changer that makes a match), and spends a ball that
// has none where the shot meets nothing (a pusher is something: the ball
// would land in front of it). Main thread.
#include "core/Vector2.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

class GamePieceFlavor;
class SceneWithTrains;
class ShooterAmmo;
class Train;
class TrainPiece;

class AimingPlayer
{
public:
    // Forgets the last level's motion and pointer; the pointer is taken to
    // stand at x.
    void Begin(float pointerX);
    // With a train given, only its balls are aimed at: the others are in
    // the way. Where the balls stand still but for the moves a shot sets
    // off (a puzzle), stillBalls holds each shot until they have settled (a
    // ball closing a gap can't be led, and a puzzle's ammo has no ball to
    // spare for a miss) and aims at a ball's sides too: in a caravan lying
    // across the shooter's line the ball below covers a ball's middle.
    std::vector<std::string> Play(const SceneWithTrains& scene, const Train* onlyTrain = nullptr,
                                  bool stillBalls = false);

private:
    struct Ball
    {
        const std::vector<TrainPiece*>* pieces;
        size_t index;
        Vector2 predicted;
        float radius;
    };
    struct Target
    {
        float x = 0.0f;
        // Where the shot lands, for the wait until it has.
        float y = 0.0f;
        // The run of the colour the shot joins (a match from 2 on).
        int run = 0;
    };

    // Where each ball will be when a shot from the shooter reaches its
    // height.
    void PredictBalls(const SceneWithTrains& scene);
    // The best target for the ammo; run 0 when there is none. For a colour
    // changer, run 2 where its change makes a match.
    Target FindTarget(const SceneWithTrains& scene, const ShooterAmmo& ammo, const Train* onlyTrain,
                      bool aimAtSides) const;
    // The ball a straight-up shot from the shooter's height at x meets
    // first, or null.
    const Ball* FindFirstHit(float x, float fromY, float shotRadius) const;
    // An x where a shot meets nothing, nearest the shooter.
    float FindEmptyColumn(const SceneWithTrains& scene, float shotRadius) const;
    static int CountRun(const Ball& ball, const GamePieceFlavor& flavor);
    // The longest run of one colour in any train once every ball of one
    // colour has turned another.
    static int LongestRunAfterChange(const SceneWithTrains& scene, const GamePieceFlavor& from,
                                     const GamePieceFlavor& to);
    static bool IsChanger(const ShooterAmmo& ammo);
    // Some of a ball of that radius there shows on the picture.
    static bool IsInPicture(const Vector2& position, float radius);
    static bool IsReachable(float x);

    std::vector<Ball> m_balls;
    bool m_anyBallMoved = false;
    std::unordered_map<const TrainPiece*, Vector2> m_lastPositions;
    float m_pointerX = 0.0f;
    // Scene units the shooter moves for one pointer unit, measured.
    float m_gain = 175.0f;
    float m_lastShooterX = -1.0f;
    float m_lastPointerMove = 0.0f;
    std::string m_pendingRelease;
    int m_waitFrames = 0;
};
