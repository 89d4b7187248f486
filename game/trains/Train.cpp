/*
 * Runs one train as a list of owned pieces, the pusher at index 0 and the head at the back, cut
 * into sub-chains by each piece's coupled-to-previous flag. Move sets velocities, pushes the
 * sub-chains along the track, grows inserted balls, resolves the matches those steps queued and
 * prepares the velocities of detached parts for the next frame. Pushing claims and gives up switch
 * locks, and a push that cannot be recovered raises m_shouldCrush. Pieces are removed through
 * DestroyPiece, which leaves null slots that its callers compact.
 */
#include "game/trains/Train.h"

#include "console/GameVarStreamableType.h"
#include "core/AABB2.h"
#include "core/AssertionFailure.h"
#include "core/Collision2d.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"
#include "core/Random.h"
#include "game/powerups/Treasures.h"
#include "game/shooter/BallProjectile.h"
#include "game/powerups/PowerupEffectTrainBlocker.h"
#include "game/scenery/Scorpion.h"
#include "game/scenes/Scene.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackBlocker.h"
#include "game/tracks/TrackSection.h"
#include "game/tracks/TrackSwitch.h"
#include "game/tracks/TrackVert.h"
#include "game/trains/GamePieceFlavor.h"
#include "game/trains/TrainBall.h"
#include "game/trains/TrainBuildingStrategy.h"
#include "game/trains/TrainPiece.h"
#include "sound/SoundSystem2D.h"

#include <algorithm>
#include <cmath>

GameVarFloat gv_reverseTargetVelocity("ReverseTargetVelocity", 100.0f, GameVar::ARCHIVE, "(No description)");
GameVarFloat gv_trainAcceleration("TrainAcceleration", 200.0f, GameVar::ARCHIVE, "(No description)");
GameVarFloat gv_trainHighAcceleration("TrainHighAcceleration", 800.0f, GameVar::ARCHIVE, "(No description)");
GameVarFloat gv_losingTargetVelocity("LosingTargetVelocity", 1000.0f, GameVar::ARCHIVE, "(No description)");
GameVarFloat gv_chainReactionPullbackAcceleration("ChainReactionPullbackAcceleration", 700.0f, GameVar::ARCHIVE,
                                                  "(No description)");
GameVarFloat gv_chainReactionPullbackVelocityPerMatch("ChainReactionPullbackVelocityPerMatch", 340.0f,
                                                      GameVar::ARCHIVE, "(No description)");
GameVarFloat gv_chainReactionMaxPullbackVelocity("ChainReactionMaxPullbackVelocity", 1000.0f, GameVar::ARCHIVE,
                                                 "(No description)");
GameVarFloat gv_piecesComeToRestAcceleration("PiecesComeToRestAcceleration", 200.0f, GameVar::ARCHIVE,
                                             "(No description)");
GameVarFloat gv_crushBonusChancePerBall("CrushBonusChancePerBall", 0.1f, GameVar::ARCHIVE, "(No description)");
GameVarInt gv_powerupPointsPerPiece("PowerupPointsPerPiece", 100, GameVar::ARCHIVE, "(No description)");

namespace
{
constexpr TrackPos::SearchHint SEARCH_HINT = TrackPos::SEARCH_HINT_AHEAD;
constexpr TrackPos::SearchSwitchSetting SEARCH_SWITCHES = TrackPos::SEARCH_RESPECT_SWITCHES;

// Squared, so callers compare it with radius * radius and need no root.
float DistanceSquared(const Vector2& first, const Vector2& second)
{
    const Vector2 between = first - second;
    return between.x * between.x + between.y * between.y;
}

// Sets the given piece whatever its flag, then every piece ahead up to the first uncoupled one.
// The iterator must point at a piece, not at the end.
void SetPieceChainVelocityForward(TrainPieceIterator from, TrainPieceIterator end, float velocity)
{
    (*from)->SetVelocity(velocity);
    for (TrainPieceIterator it = from + 1; it != end && (*it)->IsCoupledToPrevious(); ++it)
        (*it)->SetVelocity(velocity);
}

// The flag sits on the later piece of a pair, so the piece at hand is asked before the one behind
// it is written. That is why this loop tests it and writes it - 1, unlike the forward one.
void SetPieceChainVelocityBackward(TrainPieceIterator from, TrainPieceIterator begin, float velocity)
{
    (*from)->SetVelocity(velocity);
    for (TrainPieceIterator it = from; it != begin && (*it)->IsCoupledToPrevious(); --it)
        (*(it - 1))->SetVelocity(velocity);
}
}

void SetPieceChainVelocity(TrainPieceIterator it, TrainPieceIterator begin, TrainPieceIterator end, float velocity)
{
    SetPieceChainVelocityForward(it, end, velocity);
    SetPieceChainVelocityBackward(it, begin, velocity);
}

// The strategy must return at least one piece, since the head is read at once. Switches are
// claimed only after the pieces are laid, because the claim walks from tail to head.
Train::Train(Track& track, const TrainBuildingStrategy& strategy) : m_track(&track)
{
    theLog->Printf(LogSystem::VERBOSE_CHANNEL, "Creating a train.");
    m_pieces = strategy.CreatePieces(track);
    ClaimSwitchesLaidAcross();
    const float lengthToEnd = GetHeadPiece()->GetTrackPos().GetLengthToEnd();
    // A head laid at or past the end would give zero or less. The 1 keeps the later division for
    // the remaining fraction defined and its sign right.
    m_initialHeadLengthToEnd = lengthToEnd > 0.0f ? lengthToEnd : 1.0f;
    theEventSystem->Register("HighlightPotentialMatches",
                             EventSlot(*this, [this](const NamedParams& params) { HighlightPotentialMatches(params); }));
    theEventSystem->Register("ClearMatchHighlighting",
                             EventSlot(*this, [this](const NamedParams& params) { OnRemoveAllPieceHighlighting(params); }));
}

Train::~Train()
{
    if (!m_track)
        return;
    theLog->Printf(LogSystem::VERBOSE_CHANNEL, "Destroying a train.");
    // Locks are held in this train's name, so they are given up before the train is gone.
    m_track->ReleaseAllSwitchLocks(*this);
    for (TrainPiece* piece : m_pieces)
        delete piece;
}

// The order matters. Moving and inserting queue possible matches by index, and those indices hold
// only while the list keeps its shape, so CheckForMatches must run before anything else inserts or
// erases. The chain counter and the sub-chain velocities come after it because a match opens the
// gaps they look at.
void Train::Move(float deltaSeconds)
{
    // The steps below index the last piece as size() - 1, which would wrap on an empty list.
    if (m_pieces.empty())
        return;
    UpdatePieceMoveVelocities(deltaSeconds);
    ClampTrainPieceChainVelocities();
    MoveSubChains(deltaSeconds);
    UpdateInsertingBalls(deltaSeconds);
    CheckForMatches();
    UpdateChainReactionMatches();
    UpdateSubPieceChainVelocities(deltaSeconds);
    UpdateOrphanConditions();
    for (TrainPiece* piece : m_pieces)
        piece->Update(deltaSeconds);
    UpdateMatchHighlighting();
}

void Train::Draw(RenderQueue& queue, const Vector2& offset) const
{
    const bool isOffset = offset.x != 0.0f || offset.y != 0.0f;
    for (TrainPiece* piece : m_pieces) {
        if (isOffset)
            piece->SetDrawOffset(offset);
        piece->EnqueueDraw(queue);
    }
}

TrackPos Train::GetHeadPieceTrackPos() const
{
    return GetHeadPiece()->GetTrackPos();
}

TrackPos Train::GetTailPieceTrackPos() const
{
    return GetTailPiece()->GetTrackPos();
}

// Sweeps the shot's disc against each visible, shootable piece, which is taken as standing still,
// and keeps the earliest contact. On a hit deltaSeconds is cut to the time of contact: 0.02 with
// contact at a quarter of the move becomes 0.005. Without a hit it stays as it was.
TrainPiece* Train::TestCollision(const ShooterAmmo* shot, float* deltaSeconds) const
{
    const Vector2 move = shot->GetVelocity() * *deltaSeconds;
    float best = 1.0f;
    TrainPiece* hit = nullptr;
    for (TrainPiece* piece : m_pieces) {
        if (!piece->IsShootable() || piece->IsHidden())
            continue;
        const float fraction = TraceMovingDiscsCollide2d(piece->GetPos(), Vector2::ZERO, piece->GetRadius(),
                                                         shot->GetPosition(), move, shot->GetRadius());
        if (fraction < best) {
            best = fraction;
            hit = piece;
        }
    }
    if (hit)
        *deltaSeconds *= best;
    return hit;
}

// Places a new ball next to the piece that was hit, on the side the shot came from. The ball
// starts close to that piece, and UpdateInsertingBalls makes room for it over the following
// frames.
void Train::InsertBallFromProjectile(const BallProjectile* shot, const TrainPiece* hitPiece)
{
    const Vector2 direction = hitPiece->GetTrackPos().GetOrientationDirection();
    Vector2 toShot = shot->GetPosition() - hitPiece->GetPos();
    toShot = toShot * (1.0f / toShot.CalcLength());
    // The sign of the dot product with the track direction tells front from back. A pusher takes
    // the ball in front whatever the angle, so nothing gets in behind it and index stays at 1 or
    // more.
    const bool isAhead = hitPiece->IsPusher() || direction.x * toShot.x + direction.y * toShot.y > 0.0f;

    std::size_t index = static_cast<std::size_t>(std::find(m_pieces.begin(), m_pieces.end(), hitPiece) -
                                                 m_pieces.begin());
    QUIL_ASSERT(index < m_pieces.size(), "Train", "The hit piece belongs to another train.");
    // The index is where the ball will stand. A hit on piece 4 from ahead gives 5; from behind it
    // gives 4, and the hit piece itself moves up to 5.
    if (isAhead)
        ++index;
    TrackPos start = hitPiece->GetTrackPos();
    start.Move(isAhead ? hitPiece->GetRadius() : -hitPiece->GetRadius());
    // A new head may not run into a switch someone else holds.
    if (index == m_pieces.size())
        m_track->SweepPosThroughSwitches(*this, hitPiece->GetTrackPos(), start, Track::SWEEP_TRY_LOCK);

    TrainBall* ball = new TrainBall(*shot, start, shot->GetNumReflectorsHit());
    // The ball takes the hit piece's velocity, so it travels along with the sub-chain it joins.
    ball->SetVelocity(hitPiece->GetVelocity());
    // Called before the insert, while index - 1 and index are still the two neighbours. At the
    // front of the train there is no next piece and null is passed.
    OnPieceInsertion(*m_pieces[index - 1], *ball, index < m_pieces.size() ? m_pieces[index] : nullptr, isAhead);
    m_pieces.insert(m_pieces.begin() + static_cast<std::ptrdiff_t>(index), ball);
    m_isDirty = true;
}

// Keeps existing gaps where they were. Ahead of the hit piece, the ball couples to it and the next
// piece keeps its own flag. Behind it, next is the hit piece and so not null: the ball inherits
// its flag, leaving any gap behind the ball, and next is then coupled to the ball.
void Train::OnPieceInsertion(TrainPiece& previous, TrainPiece& ball, TrainPiece* next, bool isAhead)
{
    if (isAhead) {
        ball.SetIsCoupledToPrevious(true);
    } else {
        ball.SetIsCoupledToPrevious(next->IsCoupledToPrevious());
        next->SetIsCoupledToPrevious(true);
        next->NoLongerOrphanedFromPusher();
    }
    const std::string postfix = GamePieceFlavor::GetCurrentSetSoundPostfix();
    // Judged by touching colour alone, not by a run of three: a shot beside one ball of its colour
    // sounds as a hit and fires no miss.
    if (previous.DoesMatch(ball) || (next && next->DoesMatch(ball))) {
        theSoundSystem2D->Play("CollideSpheresShotHit" + postfix);
    } else {
        theSoundSystem2D->Play("CollideSpheresShotMissed" + postfix);
        theEventSystem->Fire("OnShotAccuracyMiss", nullptr);
    }
}

// Grows each unfinished ball by one step and respaces what lies ahead of it. A ball is queued for
// matching in the frame it finishes; later frames skip it at the top, so it is queued once.
void Train::UpdateInsertingBalls(float deltaSeconds)
{
    for (std::size_t index = 0; index < m_pieces.size(); ++index) {
        // Only balls insert; the cast is dearer than asking.
        if (m_pieces[index]->IsDoneInserting())
            continue;
        TrainBall* ball = dynamic_cast<TrainBall*>(m_pieces[index]);
        if (!ball)
            continue;
        ball->AdvanceInsertion(deltaSeconds);
        // Nothing moves by itself: the pieces ahead are set at their spacing
        // to the grown ball.
        const std::size_t from = ball->IsCoupledToPrevious() ? index - 1 : index;
        // With a distance of 0 the piece at from stays put and the others are set from it. For a
        // coupled ball that is the piece behind, so the ball itself is respaced too; an uncoupled
        // ball is its own base.
        if (!PushSubChainForward(from, SubChainLast(index), 0.0f, true))
            m_shouldCrush = true;
        if (ball->IsDoneInserting())
            m_potentialMatches.push_back({index, true});
    }
}

bool Train::AreAnyBallsInserting() const
{
    return std::any_of(m_pieces.begin(), m_pieces.end(), [](const TrainPiece* piece) {
        return dynamic_cast<const TrainBall*>(piece) && !piece->IsDoneInserting();
    });
}

// Handles the whole queue first and destroys afterwards, so the indices in every entry stay good.
// A piece listed twice is harmless, because DestroyPiece returns on an emptied slot.
void Train::CheckForMatches()
{
    // Each entry stands alone: pieces matched are only listed here, so a
    // later entry in the same run finds it again.
    const std::vector<PiecePotentialMatch> matches = std::move(m_potentialMatches);
    m_potentialMatches.clear();
    for (const PiecePotentialMatch& match : matches)
        HandlePossibleMatch(match);
    if (m_piecesToDestroy.empty())
        return;

    const std::size_t count = std::min<std::size_t>(m_piecesToDestroy.size(), 7);
    // At least three pieces are listed here, as shorter runs add none. Three give Collapse1, and
    // seven or more give Collapse5.
    theSoundSystem2D->Play("Collapse" + std::to_string(count - 2));
    for (const std::size_t index : m_piecesToDestroy)
        DestroyPiece(index, "", false, true);
    m_piecesToDestroy.clear();
    m_pieces.erase(std::remove(m_pieces.begin(), m_pieces.end(), nullptr), m_pieces.end());
}

// Widens from the queued piece in both directions over coupled neighbours of matching colour. With
// matching pieces at 3 to 6 and the queued one at 5, first becomes 3 and last 6. A gap ends the
// run even when the colour goes on beyond it.
void Train::HandlePossibleMatch(PiecePotentialMatch match)
{
    const std::size_t start = match.m_piece;
    std::size_t first = start;
    // Stopping at 1 keeps the pusher out of the run.
    while (first > 1 && m_pieces[first]->IsCoupledToPrevious() &&
           m_pieces[first - 1]->DoesMatch(*m_pieces[first]))
        --first;
    std::size_t last = start;
    while (last + 1 < m_pieces.size() && m_pieces[last + 1]->IsCoupledToPrevious() &&
           m_pieces[last]->DoesMatch(*m_pieces[last + 1]))
        ++last;

    // Asked before the size test: it frees the ends of short runs too.
    const bool isAllowed = ShouldCauseMatch(first, last);
    if (last - first + 1 < 3) {
        if (match.m_isFromShot)
            theEventSystem->Fire("OnShotNoMatch", nullptr);
        return;
    }
    if (!isAllowed)
        return;
    // Lists the pieces outwards from the queued one, first towards the tail and then towards the
    // head: 4, 3, 5, 6 for a run of 3 to 6 queued at 5. Effects and events follow this order.
    for (std::size_t index = start; index-- > first;)
        m_piecesToDestroy.push_back(index);
    for (std::size_t index = start; index <= last; ++index)
        m_piecesToDestroy.push_back(index);
    const TrainBall* ball = dynamic_cast<const TrainBall*>(m_pieces[start]);
    QUIL_ASSERT(ball, "Train", "Only balls match.");
    HandleMatch(first, last, *ball, match.m_isFromShot);
}

// Refuses a run while either of its edges is being pulled: its first piece by the one before, or
// the piece after it by its last. Both pieces at such an edge lose their orphan mark. The two
// edges are tested independently, so a refusal at one does not keep the marks at the other.
bool Train::ShouldCauseMatch(std::size_t first, std::size_t last)
{
    bool result = true;
    if (first > 0) {
        TrainPiece& before = *m_pieces[first - 1];
        if (!before.IsPusher() && m_pieces[first]->IsBeingPulled(before)) {
            before.NoLongerOrphanedFromPusher();
            m_pieces[first]->NoLongerOrphanedFromPusher();
            result = false;
        }
    }
    if (last + 1 < m_pieces.size()) {
        TrainPiece& after = *m_pieces[last + 1];
        if (after.IsBeingPulled(*m_pieces[last])) {
            after.NoLongerOrphanedFromPusher();
            m_pieces[last]->NoLongerOrphanedFromPusher();
            result = false;
        }
    }
    return result;
}

// Opens the gap that the run will leave and reports the match. The pieces are still alive here,
// since CheckForMatches destroys them later, so the ball's colour and position can be read.
void Train::HandleMatch(std::size_t first, std::size_t last, const TrainBall& ball, bool isFromShot)
{
    // Both values are negative, so max picks the weaker knock and the second one acts as the cap.
    // The defaults give -340; 1200 per match would be held to -1000.
    const float knock =
        std::max(-gv_chainReactionPullbackVelocityPerMatch.Get(), -gv_chainReactionMaxPullbackVelocity.Get());
    const std::size_t after = last + 1;
    if (after < m_pieces.size() && m_pieces[after]->IsCoupledToPrevious()) {
        // Without this cut the piece would count as coupled to whatever stands before it once the
        // run is erased, and the space of the run would be closed in one step.
        m_pieces[after]->SetIsCoupledToPrevious(false);
        if (m_numChainReactions > 0)
            SetPieceChainVelocityForward(m_pieces.begin() + static_cast<std::ptrdiff_t>(after), m_pieces.end(), knock);
    }
    if (m_numChainReactions > 0 && first > 0 && m_pieces[first]->IsCoupledToPrevious())
        SetPieceChainVelocityBackward(m_pieces.begin() + static_cast<std::ptrdiff_t>(first - 1), m_pieces.begin(),
                                      knock);
    // Raised after the knocks and before the event: the first match of a chain knocks nothing back
    // and is reported as 1, the second knocks and is reported as 2.
    ++m_numChainReactions;

    NamedParams params;
    params.SetParam("Train", this);
    params.SetParam("NumChainReactions", static_cast<unsigned int>(m_numChainReactions));
    params.SetParam("NumPieces", static_cast<int>(last - first + 1));
    params.SetParam("Flavor", ball.GetFlavor());
    params.SetParam("Position", ball.GetPos());
    params.SetParam("NumReflectorsHit", ball.GetNumReflectorsHit());
    theEventSystem->Fire("OnChainReactionMatch", &params);
    // Runs completed by a collision end here; only a shot also reports the match as its own.
    if (!isFromShot)
        return;
    theEventSystem->Fire("OnShotMatch", &params);
    if (ball.GetNumReflectorsHit() > 0)
        theEventSystem->Fire("OnShotMatchFromReflector", nullptr);
}

// Keeps the chain count as long as one gap in the train is still being pulled shut, since closing
// it may cause the next match. When no gap pulls, the chain is over.
void Train::UpdateChainReactionMatches()
{
    for (std::size_t index = 1; index < m_pieces.size(); ++index) {
        if (m_pieces[index]->IsCoupledToPrevious())
            continue;
        const TrainBall* ball = dynamic_cast<const TrainBall*>(m_pieces[index]);
        if (ball && m_pieces[index - 1]->DoesPullBall(*ball))
            return;
    }
    m_numChainReactions = 0;
}

// Takes the orphan mark from a ball whose neighbour behind is a ball of another colour. Balls
// behind the pusher or in front of a matching ball keep it.
void Train::UpdateOrphanConditions()
{
    for (std::size_t index = m_pieces.size(); index-- > 1;) {
        TrainPiece& piece = *m_pieces[index];
        if (!piece.IsOrphanedFromPusher())
            continue;
        const TrainBall* previous = dynamic_cast<const TrainBall*>(m_pieces[index - 1]);
        if (previous && dynamic_cast<const TrainBall*>(&piece) && !piece.DoesMatch(previous->GetFlavor()))
            piece.NoLongerOrphanedFromPusher();
    }
}

// Walks towards the tail to the piece that is uncoupled, or to index 0. With seven pieces and only
// piece 4 uncoupled, asking for 6 gives 4.
std::size_t Train::SubChainFirst(std::size_t index) const
{
    while (index > 0 && m_pieces[index]->IsCoupledToPrevious())
        --index;
    return index;
}

// Looks at the flag of the piece ahead, because that piece says whether it hangs on this one. With
// seven pieces and only piece 4 uncoupled, asking for 0 gives 3.
std::size_t Train::SubChainLast(std::size_t index) const
{
    while (index + 1 < m_pieces.size() && m_pieces[index + 1]->IsCoupledToPrevious())
        ++index;
    return index;
}

void Train::SetSubChainVelocity(std::size_t index, float velocity)
{
    SetPieceChainVelocity(m_pieces.begin() + index, m_pieces.begin(), m_pieces.end(), velocity);
}

// Accelerates the one sub-chain that drives the train: the pusher's, or in reverse the head's. The
// other parts get their velocity from UpdateSubPieceChainVelocities or from being struck.
void Train::UpdatePieceMoveVelocities(float deltaSeconds)
{
    const bool reverse = m_track->IsInReverse();
    const bool lost = m_track->IsGameLost();
    const std::size_t reference = reverse ? SubChainFirst(m_pieces.size() - 1) : SubChainLast(0);
    const TrainPiece& piece = *m_pieces[reference];

    // The forward target is the track's speed under the driving part's front piece, times the
    // train's own scale and, unless the level is lost, the track's modifier: 50 * 1.2 * 0.5 = 30.
    float target = reverse ? -gv_reverseTargetVelocity.Get() : piece.GetTrackPos().GetSpeed() * m_speedScale;
    float acceleration = reverse ? -gv_trainAcceleration.Get() : gv_trainAcceleration.Get();
    // A train knocked backwards recovers at the high rate: from -40, a step of 0.05 seconds at 800
    // brings it to 0.
    if (!reverse && piece.GetVelocity() < 0.0f)
        acceleration = gv_trainHighAcceleration.Get();
    if (lost) {
        acceleration = gv_trainHighAcceleration.Get();
        target = gv_losingTargetVelocity.Get();
    } else {
        target *= m_track->GetSpeedModifier();
    }

    float velocity = piece.GetVelocity() + acceleration * deltaSeconds;
    // A lost level races to the end at the high acceleration, in reverse
    // too: the reverse clamp below would jump straight to the target.
    if (!reverse || lost) {
        // Only the rise is gradual. A velocity above the target, say after entering a slower
        // stretch, drops to it at once.
        velocity = std::min(velocity, target);
    } else {
        const float headCap = GetHeadPiece()->GetTrackPos().GetSpeed() * m_speedScale;
        const TrainBall* ball = dynamic_cast<const TrainBall*>(&piece);
        // A head part pulled back across its gap keeps accelerating backwards.
        const bool isPulledBack = reference > 0 && ball && !ball->IsCoupledToPrevious() &&
                                  m_pieces[reference - 1]->DoesPullBall(*ball);
        // In reverse the target is the most negative velocity allowed, so a value beyond it is
        // raised back to it. The other branch only stops the part from running forwards faster
        // than the track allows at the head.
        if (velocity < target && !isPulledBack)
            velocity = target;
        else
            velocity = std::min(velocity, headCap);
    }
    SetSubChainVelocity(reference, velocity);
}

// Caps each sub-chain at the track speed under its own front piece, so parts on different
// stretches have different caps. Only forward speed is limited; parts being pulled back pass
// through unchanged.
void Train::ClampTrainPieceChainVelocities()
{
    // A lost level drives the train far above track speed, which this cap would undo.
    if (m_track->IsGameLost())
        return;
    const float modifier = m_track->GetSpeedModifier();
    for (std::size_t last = m_pieces.size(); last-- > 0;) {
        const std::size_t first = SubChainFirst(last);
        const TrainPiece& front = *m_pieces[last];
        const float cap = modifier * (front.GetTrackPos().GetSpeed() * m_speedScale);
        if (front.GetVelocity() > cap)
            SetSubChainVelocity(last, cap);
        // The loop's own decrement then lands on the front piece of the sub-chain behind.
        last = first;
    }
}

// Moves forward-going parts from the head down, then backward-going parts from the tail up. A part
// ahead thus clears its place before the one behind moves into it, and no strike is seen against a
// position that is about to be left. Sub-chains are looked up again in the second pass, because
// strikes in the first may have joined some.
void Train::MoveSubChains(float deltaSeconds)
{
    for (std::size_t last = m_pieces.size(); last-- > 0;) {
        const std::size_t first = SubChainFirst(last);
        const float distance = deltaSeconds * m_pieces[last]->GetVelocity();
        if (distance > 0.0f && !PushSubChainForward(first, last, distance, true))
            m_shouldCrush = true;
        last = first;
    }
    for (std::size_t first = 0; first < m_pieces.size();) {
        const std::size_t last = SubChainLast(first);
        const float distance = deltaSeconds * m_pieces[last]->GetVelocity();
        if (distance < 0.0f && !PushSubChainBackward(first, last, -distance, true))
            m_shouldCrush = true;
        first = last + 1;
    }
}

// Moves one piece and sets everything ahead of it at touching distance, one after another. Coupled
// pieces always follow; an uncoupled one only when reached, and then it is struck and carried
// along. The push can therefore run past its own sub-chain, which is why the last index is not
// used. Returns whether every switch on the way could be passed.
bool Train::PushSubChainForward(std::size_t first, std::size_t, float distance, bool allowRecovery)
{
    TrainPiece& mover = *m_pieces[first];
    const TrackPos oldPos = mover.GetTrackPos();
    TrackPos newPos = oldPos;
    newPos.Move(distance);
    // The sweep takes newPos by reference and may change it, so the piece is placed only
    // afterwards.
    bool ok = m_track->SweepPosThroughSwitches(*this, oldPos, newPos, Track::SWEEP_TRY_LOCK);
    mover.SetTrackPos(newPos);
    if (first == 0)
        OnTailPieceMove(oldPos, newPos);

    std::size_t lastMoved = first;
    TrackPos lastMovedOldPos = oldPos;
    for (std::size_t index = first + 1; index < m_pieces.size(); ++index) {
        const TrainPiece& previous = *m_pieces[index - 1];
        TrainPiece& piece = *m_pieces[index];
        const float spacing = previous.GetRadius() + piece.GetRadius();
        const bool isStruck = !piece.IsCoupledToPrevious();
        // With radii of 16 and 16 the spacing is 32. An uncoupled piece 33 ahead ends the push; at
        // 32 or less it counts as struck and is set to 32.
        if (isStruck &&
            previous.GetTrackPos().GetLengthFrom(piece.GetTrackPos(), SEARCH_HINT, SEARCH_SWITCHES) > spacing)
            break;
        TrackPos target = previous.GetTrackPos();
        target.Move(spacing);
        // The sweep stands before && ok so that it still runs for every later piece after one has
        // failed.
        ok = m_track->SweepPosThroughSwitches(*this, piece.GetTrackPos(), target, Track::SWEEP_TRY_LOCK) && ok;
        lastMoved = index;
        lastMovedOldPos = piece.GetTrackPos();
        piece.SetTrackPos(target);
        if (isStruck)
            OnPiecesCollide(index - 1, index);
    }
    // A lone pusher has reported its move as the train's rear already.
    if (lastMoved == m_pieces.size() - 1 && lastMoved != 0)
        OnEndPieceMove(lastMoved, lastMovedOldPos, m_pieces[lastMoved]->GetTrackPos());

    // A blocked push is answered by respacing from the head backwards, with no distance of its
    // own. Recovery is switched off in that call, or the two pushes could call each other without
    // end.
    if (!ok && allowRecovery)
        return PushSubChainBackward(0, m_pieces.size() - 1, 0.0f, false);
    return ok;
}

// Mirrors PushSubChainForward: the front piece moves back and the ones behind are set at their
// spacing, striking any uncoupled part they reach. Here the first index is not used.
bool Train::PushSubChainBackward(std::size_t, std::size_t last, float distance, bool allowRecovery)
{
    TrainPiece& mover = *m_pieces[last];
    const TrackPos oldPos = mover.GetTrackPos();
    TrackPos newPos = oldPos;
    newPos.Move(-distance);
    bool ok = m_track->SweepPosThroughSwitches(*this, oldPos, newPos, Track::SWEEP_TRY_LOCK);
    mover.SetTrackPos(newPos);
    // A lone pusher takes the rear's rules only, below.
    if (last == m_pieces.size() - 1 && last != 0)
        OnTailPieceMove(oldPos, newPos);

    std::size_t lastMoved = last;
    TrackPos lastMovedOldPos = oldPos;
    for (std::size_t index = last; index-- > 0;) {
        const TrainPiece& next = *m_pieces[index + 1];
        TrainPiece& piece = *m_pieces[index];
        const float spacing = piece.GetRadius() + next.GetRadius();
        const bool isStruck = !next.IsCoupledToPrevious();
        if (isStruck && piece.GetTrackPos().GetLengthFrom(next.GetTrackPos(), SEARCH_HINT, SEARCH_SWITCHES) > spacing)
            break;
        TrackPos target = next.GetTrackPos();
        target.Move(-spacing);
        ok = m_track->SweepPosThroughSwitches(*this, piece.GetTrackPos(), target, Track::SWEEP_TRY_LOCK) && ok;
        lastMoved = index;
        lastMovedOldPos = piece.GetTrackPos();
        piece.SetTrackPos(target);
        if (isStruck)
            OnPiecesCollide(index, index + 1);
    }
    if (lastMoved == 0)
        OnEndPieceMove(0, lastMovedOldPos, m_pieces[0]->GetTrackPos());

    if (!ok && allowRecovery)
        return PushSubChainForward(0, m_pieces.size() - 1, 0.0f, false);
    return ok;
}

// Run once from the constructor, as the strategy puts pieces down without passing any switch. A
// train lying within one section has crossed none and claims nothing.
void Train::ClaimSwitchesLaidAcross()
{
    if (m_pieces.empty())
        return;
    const TrackPos tail = GetTailPieceTrackPos();
    TrackPos head = GetHeadPieceTrackPos();
    const TrackSection* section = tail.GetTrackSection();
    if (section == nullptr || head.GetTrackSection() == section)
        return;
    // The walk claims a switch on entering its first section; the one the
    // tail stands in (a fork right after the start) it never enters. Left
    // unclaimed, its gate could turn under the train and send the pieces
    // behind the turn down the other leg.
    if (TrackSwitch* trackSwitch = section->GetTrackSwitch())
        trackSwitch->SwitchLockerTryToAcquireLock(*this, *section);
    m_track->SweepPosThroughSwitches(*this, tail, head, Track::SWEEP_TRY_LOCK);
}

// Joins two parts that have met. Matching colours queue a possible match marked as not from a
// shot; other colours end the orphan state of the struck piece, since the run it was drawn to is
// not there.
void Train::OnPiecesCollide(std::size_t previous, std::size_t next)
{
    TrainPiece& earlier = *m_pieces[previous];
    TrainPiece& later = *m_pieces[next];
    later.SetIsCoupledToPrevious(true);
    if (earlier.DoesMatch(later))
        m_potentialMatches.push_back({next, false});
    else
        later.NoLongerOrphanedFromPusher();
    // A part striking while it moves backwards keeps its velocity.
    if (later.GetVelocity() >= 0.0f)
        SetSubChainVelocity(next, earlier.GetVelocity());
    theSoundSystem2D->Play("CollideSpheresPath" + GamePieceFlavor::GetCurrentSetSoundPostfix());
}

// Serves whichever end is leaving track, so the head as well when it backs up. The sweep works on
// a copy, and the exit event is tested against the full move.
void Train::OnTailPieceMove(const TrackPos& oldPos, const TrackPos& newPos)
{
    TrackPos swept = newPos;
    m_track->SweepPosThroughSwitches(*this, oldPos, swept, Track::SWEEP_LEAVE_UNLOCK);
    CheckTrackPosMoveForEvent(nullptr, "OnTrainExit", oldPos, newPos);
}

// Claims what the advancing end enters. The enter event is tested against the swept position, not
// the requested one, so a shortened move announces only what it covered.
void Train::OnFrontPieceAdvance(const TrackPos& oldPos, const TrackPos& newPos)
{
    TrackPos swept = newPos;
    m_track->SweepPosThroughSwitches(*this, oldPos, swept, Track::SWEEP_TRY_LOCK);
    CheckTrackPosMoveForEvent("OnTrainEnter", nullptr, oldPos, swept);
}

void Train::OnEndPieceMove(std::size_t index, const TrackPos& oldPos, const TrackPos& newPos)
{
    const float distance = oldPos.GetLengthFrom(newPos, SEARCH_HINT, TrackPos::SEARCH_IGNORE_SWITCHES);
    // An end that stayed put or whose positions have no measurable way between them changes no
    // lock and fires no event.
    if (distance == 0.0f || distance == TrackPos::NOT_FOUND_LENGTH)
        return;
    // The rear gives up what it leaves and claims what it backs into; the
    // front mirrors it.
    const bool isRear = index == 0;
    if ((distance > 0.0f) == isRear)
        OnTailPieceMove(oldPos, newPos);
    else
        OnFrontPieceAdvance(oldPos, newPos);
}

// Walks from tail to head and settles every part the main drive does not move. A part is pulled
// back if the piece behind its gap pulls its first ball, and otherwise slows down to rest.
void Train::UpdateSubPieceChainVelocities(float deltaSeconds)
{
    const bool reverse = m_track->IsInReverse();
    const std::size_t head = m_pieces.size() - 1;
    const auto isDriven = [&](std::size_t first, std::size_t last) {
        return reverse ? last == head : first == 0;
    };

    bool pulled = false;
    std::size_t first = 0;
    std::size_t last = SubChainLast(0);
    while (last < head) {
        // Here pulled still speaks of the current part, having been set when the walk looked
        // across the gap behind it. It is cleared only after this test.
        if (!pulled && !isDriven(first, last))
            ComeToRest(first, last, deltaSeconds);
        pulled = false;
        const std::size_t nextFirst = last + 1;
        TrainPiece& front = *m_pieces[nextFirst];
        const TrainBall* ball = dynamic_cast<const TrainBall*>(&front);
        if (ball && m_pieces[last]->DoesPullBall(*ball)) {
            float velocity = front.GetVelocity() - gv_chainReactionPullbackAcceleration.Get() * deltaSeconds;
            const int matches = m_numChainReactions == 0 ? 1 : m_numChainReactions;
            // Each match in the chain allows a faster pull: -340 for none or one, -1020 for three.
            // An orphaned ball is not held to this limit and goes on accelerating.
            const float limit = -gv_chainReactionPullbackVelocityPerMatch.Get() * static_cast<float>(matches);
            if (velocity < limit && !ball->IsOrphanedFromPusher())
                velocity = limit;
            SetSubChainVelocity(nextFirst, velocity);
            pulled = true;
        }
        first = nextFirst;
        last = SubChainLast(nextFirst);
    }
    // The head part has no gap ahead and so never passes through the loop's test; it is settled
    // here.
    if (!pulled && !isDriven(first, last))
        ComeToRest(first, last, deltaSeconds);
}

void Train::ComeToRest(std::size_t first, std::size_t last, float deltaSeconds)
{
    const float velocity = m_pieces[last]->GetVelocity();
    if (velocity == 0.0f)
        return;
    const float sign = velocity < 0.0f ? -1.0f : 1.0f;
    float slowed = velocity - sign * gv_piecesComeToRestAcceleration.Get() * deltaSeconds;
    if (slowed * sign < 0.0f)
        slowed = 0.0f;
    SetSubChainVelocity(first, slowed);
}

// Asks for fresh highlighting once a frame, however many changes set the flag.
void Train::UpdateMatchHighlighting()
{
    if (!m_isDirty)
        return;
    theEventSystem->Fire("RefreshPotentialMatchHighlighting", nullptr);
    m_isDirty = false;
}

void Train::DoCrush(Scene& scene)
{
    DoCrush([&scene](GameObjectCollideable& coin) { scene.AddGameObjectCollideable(coin); });
}

// Destroys everything but the pusher, starting next to it. Each piece is erased at once, so index
// 1 is the next one and no null slot is met. The coin is spawned before the piece goes, because it
// needs its position.
void Train::DoCrush(const std::function<void(GameObjectCollideable&)>& takeCoin)
{
    while (m_pieces.size() > 1) {
        const TrainPiece& piece = *m_pieces[1];
        if (RandomFloat() < gv_crushBonusChancePerBall.Get())
            takeCoin(*theTreasures.SpawnAnkhCoin(piece.GetPos()));
        DestroyPiece(1, "", false, true);
        m_pieces.erase(m_pieces.begin() + 1);
    }
}

// Deletes the piece and leaves its slot null, so callers can go on using their indices; they must
// erase the null slots before the list is walked by code that does not test for them.
void Train::DestroyPiece(std::size_t index, const std::string& effectName, bool awardPoints, bool fireDestroyedEvent)
{
    TrainPiece*& slot = m_pieces[index];
    if (!slot)
        return;
    TrainPiece& piece = *slot;
    if (&piece == GetHeadPiece()) {
        // With the head gone, the next piece behind becomes the front. The track between them is
        // handed to the leaving rules so that switches there are released; slots emptied earlier
        // in the same pass are skipped.
        for (std::size_t before = index; before-- > 0;) {
            if (m_pieces[before]) {
                OnTailPieceMove(piece.GetTrackPos(), m_pieces[before]->GetTrackPos());
                break;
            }
        }
    }

    const GamePieceFlavor flavor = piece.GetFlavor();
    NamedParams variables;
    variables.SetParam("Tint", flavor.GetTint());
    NamedParams params;
    params.SetParam("Position", piece.GetPos());
    // An empty name stands for the burst of the piece's own colour.
    params.SetParam("EffectName", effectName.empty() ? "ball_burst_" + flavor.GetName() : effectName);
    params.SetParam("EffectVariables", variables);
    theEventSystem->Fire("PlayEffect", &params);
    if (fireDestroyedEvent)
        theEventSystem->Fire("OnDestroyedBall", nullptr);
    if (awardPoints) {
        // The effect's parameters are used again, so the points event carries the position as
        // well.
        params.SetParam("Points", gv_powerupPointsPerPiece.Get());
        params.SetParam("Tint", flavor.GetTint());
        theEventSystem->Fire("AddToPoints", &params);
    }
    SetTrainIsDirty();
    // The reference piece is dead from here on; everything read from it was taken above.
    delete slot;
    slot = nullptr;
}

// Destroys each chosen piece from first on and returns how many went. The first survivor after
// every removed run is uncoupled: if 3 and 4 go, 5 starts a new part and the space stays open
// until movement closes it. With award set, each piece gives points and fires the destroyed event.
int Train::DestroyPiecesWhere(std::size_t first, const std::function<bool(const TrainPiece&)>& isChosen,
                              const std::string& effectName, bool award)
{
    int count = 0;
    bool follows = false;
    for (std::size_t index = first; index < m_pieces.size(); ++index) {
        if (isChosen(*m_pieces[index])) {
            DestroyPiece(index, effectName, award, award);
            ++count;
            follows = true;
        } else if (follows) {
            m_pieces[index]->SetIsCoupledToPrevious(false);
            follows = false;
        }
    }
    m_pieces.erase(std::remove(m_pieces.begin(), m_pieces.end(), nullptr), m_pieces.end());
    return count;
}

void Train::DestroyAllPiecesMatching(GamePieceFlavor flavor)
{
    DestroyPiecesWhere(0, [&flavor](const TrainPiece& piece) { return piece.DoesMatch(flavor); }, "Color_Bomb_Burst",
                       true);
}

// Tests the square around each piece against the box, so a piece near a corner can count without
// its disc touching. With radius 16 at x 90, a box starting at x 100 is reached, as 90 + 16 is
// more than 100. Starting at 1 spares the pusher.
int Train::DestroyAllPiecesInBoxUsingEffect(const AABB2& box, const std::string& effectName, bool award)
{
    return DestroyPiecesWhere(
        1,
        [&box](const TrainPiece& piece) {
            const Vector2 pos = piece.GetPos();
            const float radius = piece.GetRadius();
            return !(box.mins.x > pos.x + radius || box.maxs.x < pos.x - radius || box.mins.y > pos.y + radius ||
                     box.maxs.y < pos.y - radius);
        },
        effectName, award);
}

int Train::DestroyAllPiecesInBox(const AABB2& box)
{
    return DestroyAllPiecesInBoxUsingEffect(box, "", true);
}

// Goes by the centre of the piece: its own radius is not added, and a centre exactly at the radius
// is left alone.
int Train::DestroyAllPiecesAroundPointRadius(const Vector2& point, float radius)
{
    return DestroyPiecesWhere(
        1, [&](const TrainPiece& piece) { return DistanceSquared(piece.GetPos(), point) < radius * radius; }, "",
        true);
}

// A piece straddling two sections belongs to the one its track position names.
void Train::DestroyAllPiecesInTrackSection(const TrackSection* section)
{
    DestroyPiecesWhere(
        1, [section](const TrainPiece& piece) { return piece.GetTrackPos().GetTrackSection() == section; }, "", true);
}

// Eats from the head towards the tail and stops at the first piece out of reach, since those
// behind it are farther still. The pusher is never eaten. The appetite is asked before each piece,
// so a mover that is already full takes none.
template <class Mover>
void Train::EatFromHead(Mover& mover, float reach)
{
    for (std::size_t index = m_pieces.size(); index-- > 1;) {
        if (mover.ShouldStopEating())
            break;
        const TrainPiece& piece = *m_pieces[index];
        const float distance =
            piece.GetTrackPos().GetLengthFrom(mover.GetTrackPos(), SEARCH_HINT, SEARCH_SWITCHES);
        // The length runs from the piece to the mover, so a piece that has gone past it gives a
        // negative value and is eaten as well.
        if (distance > piece.GetRadius() + reach)
            break;
        DestroyPiece(index, "", true, true);
        mover.OnBallDestroyed();
    }
    m_pieces.erase(std::remove(m_pieces.begin(), m_pieces.end(), nullptr), m_pieces.end());
}

namespace
{
// What each eater calls having had its fill.
struct ScorpionEater
{
    Scorpion& m_scorpion;
    bool ShouldStopEating() const { return m_scorpion.GetNumBallsDestroyed() >= m_scorpion.GetMaxBallsToDestroy(); }
    const TrackPos& GetTrackPos() const { return m_scorpion.GetTrackPos(); }
    void OnBallDestroyed() { m_scorpion.OnBallDestroyed(); }
};

struct BlockerEater
{
    TrackBlocker& m_blocker;
    bool ShouldStopEating() const { return m_blocker.ShouldDestroy(); }
    const TrackPos& GetTrackPos() const { return m_blocker.GetTrackPos(); }
    void OnBallDestroyed() { m_blocker.OnBallDestroyed(); }
};
}

void Train::HandleScorpion(Scorpion& scorpion)
{
    ScorpionEater eater{scorpion};
    EatFromHead(eater, 0.0f);
    // With only the pusher left there is nothing more to eat, so the count is set to its maximum
    // and the scorpion is done.
    if (m_pieces.size() == 1)
        scorpion.SetNumBallsDestroyed(scorpion.GetMaxBallsToDestroy());
}

void Train::HandleTrackBlocker(TrackBlocker& blocker)
{
    BlockerEater eater{blocker};
    // The blocker has a width of its own, so its radius is added to the reach; the scorpion passes
    // 0.
    EatFromHead(eater, blocker.GetRadius());
}

// Changes colours in place and queues no match here: a run of three made this way is not tested by
// this call. Positions and couplings stay as they are.
void Train::ConvertAllPiecesAroundPointRadius(const GamePieceFlavor& flavor, const Vector2& point, float radius)
{
    for (std::size_t index = 1; index < m_pieces.size(); ++index) {
        TrainBall* ball = dynamic_cast<TrainBall*>(m_pieces[index]);
        if (ball && DistanceSquared(ball->GetPos(), point) < radius * radius)
            ball->SetFlavor(flavor);
    }
    SetTrainIsDirty();
}

void Train::ConvertAllPiecesOfColor(const GamePieceFlavor& from, const GamePieceFlavor& to)
{
    for (std::size_t index = 1; index < m_pieces.size(); ++index) {
        TrainBall* ball = dynamic_cast<TrainBall*>(m_pieces[index]);
        // Compares with ==, not DoesMatch, so the colour itself decides and not what it could be
        // matched with.
        if (!ball || !(ball->GetFlavor() == from))
            continue;
        ball->SetFlavor(to);
        NamedParams variables;
        variables.SetParam("tint", to.GetTint());
        NamedParams params;
        params.SetParam("EffectName", std::string("Color_Replacer_Hit"));
        params.SetParam("Position", ball->GetPos());
        params.SetParam("EffectVariables", variables);
        theEventSystem->Fire("PlayEffect", &params);
    }
    SetTrainIsDirty();
}

// Groups colours by swapping them between balls while the pieces keep their places, so the number
// of each colour is unchanged. For R, B, R, B the second ball swaps with the third and the result
// is R, R, B, B. If no later ball matches, the next colour starts there.
void Train::SortAllPiecesByFlavor()
{
    for (std::size_t index = 1; index + 1 < m_pieces.size(); ++index) {
        const TrainPiece& piece = *m_pieces[index];
        TrainBall* next = dynamic_cast<TrainBall*>(m_pieces[index + 1]);
        if (!next || next->DoesMatch(piece))
            continue;
        for (std::size_t later = index + 2; later < m_pieces.size(); ++later) {
            TrainBall* found = dynamic_cast<TrainBall*>(m_pieces[later]);
            if (found && found->DoesMatch(piece)) {
                const GamePieceFlavor flavor = found->GetFlavor();
                found->SetFlavor(next->GetFlavor());
                next->SetFlavor(flavor);
                break;
            }
        }
    }
    SetTrainIsDirty();
}

void Train::DestroyHeadPiece()
{
    QUIL_ASSERT(!m_pieces.empty(), "Train", "The train has no pieces.");
    // A null slot beyond it stands as the head, so its going does no switch
    // work.
    m_pieces.push_back(nullptr);
    // With the null slot added, size() - 2 is the real head. From five pieces, slot 4 of six is
    // emptied, and the resize to 4 drops both empty slots.
    DestroyPiece(m_pieces.size() - 2, "PuzzleQueueRemovePiece", false, true);
    m_pieces.resize(m_pieces.size() - 2);
}

// Takes the last piece off the list, which is the pusher only once the balls are gone. The caller
// owns it from then on, as the destructor no longer sees it.
TrainPiece* Train::ReleasePusher()
{
    QUIL_ASSERT(!m_pieces.empty(), "Train", "The train has no pieces.");
    TrainPiece* piece = m_pieces.back();
    m_pieces.pop_back();
    piece->Die();
    return piece;
}

void Train::HideAllPieces()
{
    for (TrainPiece* piece : m_pieces)
        piece->Hide();
}

void Train::ShowPiecesRandomlyWithEffect(const std::string& effectName, float minSeconds, float maxSeconds)
{
    // Each piece draws its own delay between the two limits, so they do not appear together.
    for (TrainPiece* piece : m_pieces)
        piece->ShowAfterSecondsWithEffect(minSeconds + (maxSeconds - minSeconds) * RandomFloat(), effectName);
}

Vector2 Train::OnDestroyed(float& fraction)
{
    QUIL_ASSERT(!m_pieces.empty(), "Train", "The train has no pieces.");
    theSoundSystem2D->Play("CollapseScarab");
    // The share of the way still ahead: with 2000 at the start and 500 left this is 0.25. A head
    // past the end can make it negative.
    fraction = GetHeadPiece()->GetTrackPos().GetLengthToEnd() / m_initialHeadLengthToEnd;
    return GetHeadPiece()->GetPos();
}

Vector2 Train::OnDestroyed()
{
    float fraction = 0.0f;
    return OnDestroyed(fraction);
}

// Answers 2 when the other train's head meets this one's tail, 1 when this one's head meets the
// other's tail, and 0 otherwise, leaving overlap unset. The rear is tested first and wins if both
// hold.
int Train::CollideWith(const Train& other, float& overlap) const
{
    if (m_pieces.empty() || other.m_pieces.empty())
        return 0;
    constexpr float TOLERANCE = 0.001f;
    const auto lengthFrom = [](const TrainPiece& from, const TrainPiece& to) {
        return from.GetTrackPos().GetLengthFrom(to.GetTrackPos(), SEARCH_HINT, TrackPos::SEARCH_IGNORE_SWITCHES);
    };
    const TrainPiece& first = *GetTailPiece();
    const TrainPiece& head = *GetHeadPiece();
    // From the first centre to the far edge of the head. It bounds how far one end may have run
    // past the other and still count as a meeting.
    const float own =
        (m_pieces.size() > 1 ? lengthFrom(first, head) : first.GetRadius()) + head.GetRadius();
    const auto touch = [&](const TrainPiece& from, const TrainPiece& to, int answer) {
        const float distance = lengthFrom(from, to);
        const float contact = from.GetRadius() + to.GetRadius();
        // Radii of 16 and 16 at a distance of 30 give an overlap of 2. The tolerance lets trains
        // that just touch count despite rounding, which can make the overlap slightly negative.
        if (distance >= 0.0f && distance <= contact + TOLERANCE) {
            overlap = contact - distance;
            return answer;
        }
        if (distance < 0.0f && -distance <= own) {
            // A value of -1 marks ends that have already passed each other, where no overlap is
            // measured.
            overlap = -1.0f;
            return answer;
        }
        return 0;
    };
    if (const int answer = touch(*other.GetHeadPiece(), first, 2))
        return answer;
    return touch(head, *other.GetTailPiece(), 1);
}

// Takes the balls of the train ahead and puts them after this head. The other train keeps its
// pusher, and one that has nothing else is left untouched.
void Train::Merge(Train& other, bool)
{
    if (other.m_pieces.size() <= 1)
        return;
    if (m_track)
        m_track->TransferSwitchLocks(*this, other);
    TrainPiece& meeting = *other.m_pieces[1];
    // Matching colours at the seam mark the meeting ball as an orphan, which frees its pull from
    // the speed limit in UpdateSubPieceChainVelocities.
    if (!m_pieces.empty() && GetHeadPiece()->DoesMatch(meeting))
        meeting.OrphanFromPusher();
    m_numChainReactions += other.m_numChainReactions;
    // The two parts join only when movement brings them together, so the strike can then queue a
    // match.
    meeting.SetIsCoupledToPrevious(false);
    m_pieces.insert(m_pieces.end(), other.m_pieces.begin() + 1, other.m_pieces.end());
    // Only the pointers are dropped. The balls now belong to this train, and deleting them with
    // the other one would leave this list dangling.
    other.m_pieces.resize(1);
    SetTrainIsDirty();
    other.OnDestroyed();
}

// Sets from to the head and to to the end of its way, then really claims the switches between
// them. The result tells whether the sweep got through.
bool Train::OnLastTrainDestroyed(TrackPos& from, TrackPos& to, float& fraction)
{
    fraction = GetHeadPieceTrackPos().GetLengthToEnd() / m_initialHeadLengthToEnd;
    from = GetHeadPieceTrackPos();
    to = from;
    to.Move(from.GetLengthToEnd());
    return m_track->SweepPosThroughSwitches(*this, from, to, Track::SWEEP_TRY_LOCK);
}

// Asks the same question as OnLastTrainDestroyed but takes no lock, so it can be called at any
// time without changing a switch.
bool Train::DoesHaveClearPathToEndSections() const
{
    const TrackPos from = GetHeadPieceTrackPos();
    TrackPos to = from;
    to.Move(from.GetLengthToEnd());
    if (PowerupEffectTrainBlocker::IsTrackBlocked() && to.GetTrackSection()) {
        const TrackSection* section = to.GetTrackSection();
        // With a blocker effect active, only the way up to two sections before the last has to be
        // clear, or fewer where no previous section exists.
        for (int step = 0; step < 2 && section->GetPrevTrackSection(); ++step)
            section = section->GetPrevTrackSection();
        to = TrackPos(section);
    }
    return m_track->SweepPosThroughSwitches(*this, from, to, Track::SWEEP_TEST_ONLY);
}

bool Train::IsSameFlavor(std::size_t index, std::size_t other) const
{
    return m_pieces[index]->GetFlavor().DoesMatch(m_pieces[other]->GetFlavor());
}

// Counts the balls by colour, leaving out wild ones and those listed for destruction. The null
// test matters because events fired by DestroyPiece can lead here while emptied slots are still in
// the list.
FlavorCounts Train::GetAvailableFlavorFrequencies(bool onlyOnTrack) const
{
    FlavorCounts counts;
    for (std::size_t index = 1; index < m_pieces.size(); ++index) {
        const TrainPiece* piece = m_pieces[index];
        if (!piece || piece->GetFlavor().IsWild() ||
            std::find(m_piecesToDestroy.begin(), m_piecesToDestroy.end(), index) != m_piecesToDestroy.end())
            continue;
        const TrackPos& pos = piece->GetTrackPos();
        if (onlyOnTrack && (pos.IsOffStart() || pos.IsOffEnd()))
            continue;
        ++counts[piece->GetFlavor()];
    }
    return counts;
}

FlavorWeights Train::GetAvailableFlavorsWithEndWeights() const
{
    FlavorWeights weights;
    for (std::size_t index = 1; index < m_pieces.size(); ++index) {
        const TrainPiece* piece = m_pieces[index];
        if (!piece || piece->GetFlavor().IsWild() || IsAboutToBeMatched(index))
            continue;
        // Each ball adds its index, so colours near the head weigh more: red at 2 and 5 gets 7,
        // blue at 6 alone gets 6.
        weights[piece->GetFlavor()] += static_cast<int>(index);
    }
    return weights;
}

bool Train::IsAboutToBeMatched(TrainPieceConstIterator it) const
{
    return IsAboutToBeMatched(static_cast<std::size_t>(it - m_pieces.begin()));
}

// True when the piece is in a run of three or more of its colour of which at least one ball is
// still inserting. Coupling is not looked at, so a run may stretch across a gap. An index past the
// end answers false.
bool Train::IsAboutToBeMatched(std::size_t index) const
{
    if (index >= m_pieces.size())
        return false;
    std::size_t end = index + 1;
    while (end < m_pieces.size() && IsSameFlavor(end, index))
        ++end;
    int count = 0;
    bool isInserting = false;
    for (std::size_t back = end; back-- > 0 && IsSameFlavor(back, index);) {
        ++count;
        isInserting = isInserting || !m_pieces[back]->IsDoneInserting();
    }
    return count >= 3 && isInserting;
}

// Counts how many matches would follow if the run around fwd and back vanished. It finds the
// pieces on both sides of the run; if they match, they meet, and the search goes on outwards from
// them with depth + 1. For pusher, B, R, R, B, B, starting on the reds, the blues meet and the
// answer is 1.
int Train::FindNumChainReactions(std::size_t fwd, std::size_t back, int depth) const
{
    std::size_t p = fwd;
    while (p < m_pieces.size() && IsSameFlavor(p, fwd))
        ++p;
    std::size_t q = back;
    while (q > 0 && IsSameFlavor(q - 1, back))
        --q;
    // At the head or at the pusher's end there is nothing on one side to close the gap.
    if (p == m_pieces.size() || q == 0)
        return depth;
    if (depth > 0) {
        const std::size_t forwardCount = p - fwd;
        const std::size_t backwardCount = back - q + 1;
        // Two single balls meeting make no match of three, and a run a shot
        // already completes is counted by that shot.
        if ((forwardCount == 1 && backwardCount == 1) || (forwardCount >= 3 && IsAboutToBeMatched(fwd)) ||
            (backwardCount >= 3 && IsAboutToBeMatched(back)))
            return depth - 1;
    }
    if (!m_pieces[p]->DoesMatch(*m_pieces[q - 1]))
        return depth;
    return FindNumChainReactions(p, q - 1, depth + 1);
}

GamePieceFlavor Train::FindFlavorThatCausesBiggestChainReaction(int count) const
{
    if (m_pieces.size() < 2)
        return GamePieceFlavor();
    std::size_t start = 1;
    // A positive count limits the search to that many pieces at the head: 12 pieces and a count of
    // 5 start at 7.
    if (count > 0 && static_cast<std::size_t>(count) < m_pieces.size() - 2)
        start = m_pieces.size() - static_cast<std::size_t>(count);
    int best = 1;
    GamePieceFlavor result;
    for (std::size_t run = start; run < m_pieces.size();) {
        if (!IsAboutToBeMatched(run)) {
            const int reactions = FindNumChainReactions(run, run, 0);
            // Starting from 1 with >= has two effects: a colour that sets off no reaction is never
            // chosen, and of equal ones the run nearest the head wins. Without any, the default
            // flavour is returned.
            if (reactions >= best) {
                best = reactions;
                result = m_pieces[run]->GetFlavor();
            }
        }
        std::size_t next = run + 1;
        while (next < m_pieces.size() && IsSameFlavor(next, run))
            ++next;
        run = next;
    }
    return result;
}

// Null for the head and for a piece of another train.
TrainPiece* Train::FindNextPiece(const TrainPiece* piece) const
{
    for (std::size_t index = 0; index + 1 < m_pieces.size(); ++index) {
        if (m_pieces[index] == piece)
            return m_pieces[index + 1];
    }
    return nullptr;
}

// Measures from the first centre to the last, as if all pieces touched: three of radius 16 give 16
// + 32 + 16 = 64. Open gaps are not included.
float Train::GetLengthOfAllPieces() const
{
    if (m_pieces.size() == 1)
        return m_pieces.front()->GetRadius();
    float length = 0.0f;
    for (std::size_t index = 0; index < m_pieces.size(); ++index) {
        const bool isEnd = index == 0 || index + 1 == m_pieces.size();
        length += m_pieces[index]->GetRadius() * (isEnd ? 1.0f : 2.0f);
    }
    return length;
}

bool Train::IsResolving() const
{
    for (const TrainPiece* piece : m_pieces) {
        if (dynamic_cast<const TrainBall*>(piece) && !piece->IsDoneInserting())
            return true;
    }
    // A head past the end drifts on at the end's speed as the drive scales
    // it (the train's own scale, the difficulty and any slowing): that is
    // rest, not resolving. Against the bare end speed, a train driven faster
    // than 1.0 drained into the end for as long as it lasted. The drive
    // reads the speed past the end extrapolated from the last segment, which
    // rounds apart from the vertex's own: a thousandth more is still rest.
    float rest = 0.0f;
    const TrackPos& head = GetHeadPiece()->GetTrackPos();
    if (head.GetTrackSection() && head.IsOffEnd()) {
        const float endSpeed = head.GetTrackSection()->GetEndTrackVert()->GetSpeed();
        rest = m_track->GetSpeedModifier() * (endSpeed * m_speedScale) * 1.001f;
    }
    for (const TrainPiece* piece : m_pieces) {
        // While the head is still on the track rest is 0, so any movement at all counts. Past an
        // end of speed 50 with scale 1.2 and modifier 1, velocities up to 60.06 are at rest.
        if (std::abs(piece->GetVelocity()) > rest)
            return true;
    }
    return false;
}

// Clears the old marks first, then lights pieces of the given colour that have a matching
// neighbour, where one more ball would make three. Neighbours are taken by list position, so a
// pair split by a gap is lit too.
void Train::HighlightPotentialMatches(const NamedParams& params)
{
    OnRemoveAllPieceHighlighting(params);
    GamePieceFlavor flavor;
    params.GetParam("Flavor", &flavor);
    for (std::size_t index = 0; index < m_pieces.size(); ++index) {
        TrainPiece& piece = *m_pieces[index];
        if (!piece.DoesMatch(flavor))
            continue;
        const bool matchesBefore = index > 0 && piece.DoesMatch(*m_pieces[index - 1]);
        const bool matchesAfter = index + 1 < m_pieces.size() && piece.DoesMatch(*m_pieces[index + 1]);
        if (matchesBefore || matchesAfter)
            piece.SetHighlighted(true);
    }
}

void Train::OnRemoveAllPieceHighlighting(const NamedParams&)
{
    for (TrainPiece* piece : m_pieces)
        piece->SetHighlighted(false);
}
