#include "tools/playrecorder/AimingPlayer.h"

#include "game/scenes/SceneWithTrains.h"
#include "game/shooter/ColorReplacerProjectile.h"
#include "game/shooter/Shooter.h"
#include "game/shooter/ShooterAmmo.h"
#include "game/tracks/TrackPos.h"
#include "game/trains/GamePieceFlavor.h"
#include "game/trains/Train.h"
#include "game/trains/TrainPiece.h"
#include "graphics/GameRenderWindowSubsystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// The shot's speed, the frames between choosing a spot and the shot
// leaving, and how near the spot the shooter must stand to fire.
constexpr float SHOT_SPEED = 800.0f;
constexpr float FRAMES_PER_SECOND = 59.94f;
constexpr float FRAMES_BEFORE_SHOT = 2.0f;
constexpr float FIRING_TOLERANCE = 2.5f;
// The shooter keeps this far from the gameplay region's sides.
constexpr float EDGE_MARGIN = 16.0f;
// A longer step in one frame is a jump (a ball inserted or pulled back),
// not motion to lead.
constexpr float MAXIMUM_STEP = 12.0f;
// Frames to wait after a swap, and after a shot has landed: a match closes
// its gap meanwhile.
constexpr int FRAMES_AFTER_SWAP = 6;
constexpr int FRAMES_AFTER_LANDING = 12;
}

void AimingPlayer::Begin(float pointerX)
{
    m_lastPositions.clear();
    m_pointerX = pointerX;
    m_lastShooterX = -1.0f;
    m_lastPointerMove = 0.0f;
    m_pendingRelease.clear();
    m_waitFrames = 0;
}

std::vector<std::string> AimingPlayer::Play(const SceneWithTrains& scene, const Train* onlyTrain, bool stillBalls)
{
    PredictBalls(scene);
    if (!m_pendingRelease.empty()) {
        const std::string release = "release " + m_pendingRelease;
        m_pendingRelease.clear();
        return {release};
    }
    const Shooter& shooter = scene.GetShooter();
    const float shooterX = shooter.GetPosition().x;
    if (m_lastPointerMove != 0.0f && m_lastShooterX >= 0.0f) {
        const float moved = shooterX - m_lastShooterX;
        // A move against the pointer's is no measure of the gain: the
        // pointer started elsewhere than assumed (where the last screen's
        // click left it). Taken as the smallest gain, it would make every
        // later move overshoot more, the shooter swinging from edge to edge.
        const float gain = moved / m_lastPointerMove;
        if (std::fabs(moved) > 10.0f && gain > 0.0f && IsReachable(shooterX + 1.0f) && IsReachable(shooterX - 1.0f))
            m_gain = std::clamp(gain, 50.0f, 500.0f);
        m_lastPointerMove = 0.0f;
    }
    if (m_waitFrames > 0) {
        --m_waitFrames;
        return {};
    }
    if (stillBalls && m_anyBallMoved)
        return {};
    const ShooterAmmo* primary = shooter.GetPrimaryAmmo();
    // With no ball in sight a player waits for the next caravan instead of
    // spending shots on an empty field.
    if (primary == nullptr || m_balls.empty())
        return {};

    Target target = FindTarget(scene, *primary, onlyTrain, stillBalls);
    const ShooterAmmo* secondary = shooter.GetSecondaryAmmo();
    // A colour changer that makes a match goes first: a wild ball or a
    // plain one can wait, but the changer's colours may not stay in reach.
    const bool changerNext = secondary != nullptr && IsChanger(*secondary) && !IsChanger(*primary);
    if (target.run == 0 || changerNext) {
        const int secondaryRun = secondary ? FindTarget(scene, *secondary, onlyTrain, stillBalls).run : 0;
        if (secondaryRun == 2 || (target.run == 0 && secondaryRun > 0)) {
            m_pendingRelease = "B";
            m_waitFrames = FRAMES_AFTER_SWAP;
            return {"press B"};
        }
    }
    if (target.run == 0) {
        target.x = FindEmptyColumn(scene, primary->GetRadius());
        target.y = shooter.GetPosition().y;
    }
    const float dx = target.x - shooterX;
    if (std::fabs(dx) <= FIRING_TOLERANCE) {
        m_pendingRelease = "A";
        const float flight = (shooter.GetPosition().y - target.y) / SHOT_SPEED * FRAMES_PER_SECOND;
        m_waitFrames = static_cast<int>(flight) + FRAMES_AFTER_LANDING;
        return {"press A"};
    }
    m_lastPointerMove = dx / m_gain;
    m_lastShooterX = shooterX;
    m_pointerX += m_lastPointerMove;
    char line[64];
    std::snprintf(line, sizeof line, "pointer %.4f 0", m_pointerX);
    return {line};
}

void AimingPlayer::PredictBalls(const SceneWithTrains& scene)
{
    m_balls.clear();
    m_anyBallMoved = false;
    const float shooterY = scene.GetShooter().GetPosition().y;
    std::unordered_map<const TrainPiece*, Vector2> positions;
    for (const Train* train : scene.GetTrains()) {
        const std::vector<TrainPiece*>& pieces = train->GetPieces();
        for (size_t i = 0; i < pieces.size(); ++i) {
            const TrainPiece* piece = pieces[i];
            const Vector2 position = piece->GetPos();
            positions[piece] = position;
            const auto last = m_lastPositions.find(piece);
            if (last == m_lastPositions.end() || !(last->second == position))
                m_anyBallMoved = true;
            // A pusher is no target, but a shot meets it all the same: a
            // ball spent through it lands in front of it and feeds the
            // caravan.
            // Nor is a ball the player cannot see yet, beyond the picture's
            // edge on its way in.
            if (!piece->IsShootable() || piece->IsHidden() ||
                piece->GetTrackPos().GetTrackSection() == nullptr || piece->GetTrackPos().IsOffStart() ||
                position.y >= shooterY || !IsInPicture(position, piece->GetRadius()))
                continue;
            Vector2 step(0.0f, 0.0f);
            if (last != m_lastPositions.end()) {
                step = position - last->second;
                if (std::fabs(step.x) > MAXIMUM_STEP || std::fabs(step.y) > MAXIMUM_STEP)
                    step = Vector2(0.0f, 0.0f);
            }
            const float frames = (shooterY - position.y) / SHOT_SPEED * FRAMES_PER_SECOND + FRAMES_BEFORE_SHOT;
            m_balls.push_back(Ball{&pieces, i, position + step * frames, piece->GetRadius()});
        }
    }
    m_lastPositions = std::move(positions);
}

bool AimingPlayer::IsChanger(const ShooterAmmo& ammo)
{
    return dynamic_cast<const ColorReplacerProjectile*>(&ammo) != nullptr;
}

AimingPlayer::Target AimingPlayer::FindTarget(const SceneWithTrains& scene, const ShooterAmmo& ammo,
                                              const Train* onlyTrain, bool aimAtSides) const
{
    const GamePieceFlavor flavor = ammo.GetFlavor();
    const bool changer = IsChanger(ammo);
    const Shooter& shooter = scene.GetShooter();
    const float shotRadius = ammo.GetRadius();
    const float shooterX = shooter.GetPosition().x;
    Target best;
    float bestDistance = 0.0f;
    for (const Ball& ball : m_balls) {
        const TrainPiece& piece = *(*ball.pieces)[ball.index];
        if (piece.IsPusher())
            continue;
        // A changer is aimed at the colours it would turn, a ball at its own.
        const bool aimed = changer ? !piece.DoesMatch(flavor) : !flavor.IsValid() || piece.DoesMatch(flavor);
        if (!aimed || (onlyTrain && ball.pieces != &onlyTrain->GetPieces()))
            continue;
        // A shot a little off a ball's middle still meets it, where another
        // ball covers the middle.
        const float side = (ball.radius + shotRadius) * 0.5f;
        bool middleMet = false;
        for (const float offset : {0.0f, -side, side}) {
            if (offset != 0.0f && (!aimAtSides || middleMet))
                break;
            const float x = ball.predicted.x + offset;
            if (!IsReachable(x))
                continue;
            const Ball* hit = FindFirstHit(x, shooter.GetPosition().y, shotRadius);
            if (hit == nullptr)
                continue;
            const TrainPiece& hitPiece = *(*hit->pieces)[hit->index];
            const bool hitAimed = changer ? hitPiece.GetFlavor().IsValid() && !hitPiece.DoesMatch(flavor)
                                          : !flavor.IsValid() || hitPiece.DoesMatch(flavor);
            if (!hitAimed || hitPiece.IsPusher())
                continue;
            middleMet = middleMet || offset == 0.0f;
            int run = 1;
            if (changer)
                run = LongestRunAfterChange(scene, hitPiece.GetFlavor(), flavor) >= 3 ? 2 : 1;
            else if (flavor.IsValid())
                run = std::min(CountRun(*hit, flavor), 2);
            const float distance = std::fabs(x - shooterX);
            if (run > best.run || (run == best.run && distance < bestDistance)) {
                best = Target{x, hit->predicted.y, run};
                bestDistance = distance;
            }
        }
    }
    return best;
}

const AimingPlayer::Ball* AimingPlayer::FindFirstHit(float x, float fromY, float shotRadius) const
{
    const Ball* first = nullptr;
    float firstContact = 0.0f;
    for (const Ball& ball : m_balls) {
        const float reach = ball.radius + shotRadius;
        const float dx = ball.predicted.x - x;
        if (std::fabs(dx) >= reach)
            continue;
        const float contact = ball.predicted.y + std::sqrt(reach * reach - dx * dx);
        if (contact < fromY && (first == nullptr || contact > firstContact)) {
            first = &ball;
            firstContact = contact;
        }
    }
    return first;
}

float AimingPlayer::FindEmptyColumn(const SceneWithTrains& scene, float shotRadius) const
{
    const float shooterX = scene.GetShooter().GetPosition().x;
    const float fromY = scene.GetShooter().GetPosition().y;
    const AABB2& region = theGameRenderWindow->GetGameplayRegionBounds();
    float best = shooterX;
    float bestDistance = -1.0f;
    for (float x = region.mins.x + EDGE_MARGIN; x <= region.maxs.x - EDGE_MARGIN; x += 4.0f) {
        // A margin on either side for balls that move meanwhile.
        if (FindFirstHit(x, fromY, shotRadius + 8.0f) != nullptr)
            continue;
        const float distance = std::fabs(x - shooterX);
        if (bestDistance < 0.0f || distance < bestDistance) {
            best = x;
            bestDistance = distance;
        }
    }
    return best;
}

bool AimingPlayer::IsInPicture(const Vector2& position, float radius)
{
    const AABB2& region = theGameRenderWindow->GetGameplayRegionBounds();
    return position.x + radius > region.mins.x && position.x - radius < region.maxs.x &&
           position.y + radius > region.mins.y && position.y - radius < region.maxs.y;
}

bool AimingPlayer::IsReachable(float x)
{
    const AABB2& region = theGameRenderWindow->GetGameplayRegionBounds();
    return x >= region.mins.x + EDGE_MARGIN && x <= region.maxs.x - EDGE_MARGIN;
}

int AimingPlayer::CountRun(const Ball& ball, const GamePieceFlavor& flavor)
{
    const std::vector<TrainPiece*>& pieces = *ball.pieces;
    int run = 1;
    for (size_t i = ball.index; i > 0 && pieces[i]->IsCoupledToPrevious() && pieces[i - 1]->DoesMatch(flavor); --i)
        ++run;
    for (size_t i = ball.index + 1; i < pieces.size() && pieces[i]->IsCoupledToPrevious() && pieces[i]->DoesMatch(flavor);
         ++i)
        ++run;
    return run;
}

int AimingPlayer::LongestRunAfterChange(const SceneWithTrains& scene, const GamePieceFlavor& from,
                                        const GamePieceFlavor& to)
{
    // Every ball of the hit colour takes the changer's, in every train; a
    // run of the two together is then one colour.
    int longest = 0;
    for (const Train* train : scene.GetTrains()) {
        int run = 0;
        for (const TrainPiece* piece : train->GetPieces()) {
            const GamePieceFlavor flavor = piece->GetFlavor();
            if (!flavor.IsValid() || !(flavor == from || piece->DoesMatch(to))) {
                run = 0;
                continue;
            }
            run = piece->IsCoupledToPrevious() ? run + 1 : 1;
            longest = std::max(longest, run);
        }
    }
    return longest;
}
