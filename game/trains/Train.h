#pragma once
// A chain of balls rolling along the track, pushed from behind. The pieces
// live in one vector: the pusher at index 0, the head (the piece nearest the
// track's end) last. A piece coupled to its previous one moves with it; a
// run of coupled pieces is a sub-chain, found by walking the coupling flags
// whenever it is needed and never stored, so a gap opens or closes by
// flipping one flag.
//
// Each step the driven sub-chain accelerates towards the track's speed,
// every sub-chain is capped by the track at its front, the sub-chains move
// by their velocities and push what they meet, and the parts cut off from
// the pusher either come to rest or are pulled back across their gap by a
// matching colour. A train locks every switch between its rear and its
// front, so two trains never share one; a refused lock that even a recovery
// push cannot mend marks the train to be crushed.
//
// Pieces are found by index. Operations that destroy several pieces null
// their slots as they go and compact the vector once; between steps the
// vector holds no null. Main thread only, but for the building of preset
// trains on the level-loading thread.
#include "core/EventTrackable.h"
#include "core/Vector2.h"
#include "game/tracks/TrackPos.h"
#include "game/tracks/TrackSwitchLocker.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class AABB2;
class BallProjectile;
class GamePieceFlavor;
class NamedParams;
class Scorpion;
class TrackBlocker;
class RenderQueue;
class GameObjectCollideable;
class Scene;
class ShooterAmmo;
class Track;
class TrackSection;
class TrainBall;
class TrainBuildingStrategy;
class TrainPiece;
template <class T>
class GameVarStreamableType;

extern GameVarStreamableType<float> gv_reverseTargetVelocity;
extern GameVarStreamableType<float> gv_trainAcceleration;
extern GameVarStreamableType<float> gv_trainHighAcceleration;
extern GameVarStreamableType<float> gv_losingTargetVelocity;
extern GameVarStreamableType<float> gv_chainReactionPullbackAcceleration;
extern GameVarStreamableType<float> gv_chainReactionPullbackVelocityPerMatch;
extern GameVarStreamableType<float> gv_chainReactionMaxPullbackVelocity;
extern GameVarStreamableType<float> gv_piecesComeToRestAcceleration;
extern GameVarStreamableType<float> gv_crushBonusChancePerBall;
extern GameVarStreamableType<int> gv_powerupPointsPerPiece;

using TrainPieceIterator = std::vector<TrainPiece*>::iterator;
using TrainPieceConstIterator = std::vector<TrainPiece*>::const_iterator;
using FlavorCounts = std::map<GamePieceFlavor, std::uint32_t>;
using FlavorWeights = std::map<GamePieceFlavor, int>;

// Give one velocity to the whole sub-chain holding the piece at `it`,
// without moving anything; the walks stop at `begin` and `end`.
void SetPieceChainVelocity(TrainPieceIterator it, TrainPieceIterator begin, TrainPieceIterator end, float velocity);

class Train : public TrackSwitchLocker, public EventTrackable
{
public:
    struct PiecePotentialMatch
    {
        std::size_t m_piece;
        // A shot ball finished sliding in (rather than two pieces meeting).
        bool m_isFromShot;
    };

    // Takes the pieces the strategy places on the track; the strategy must
    // give at least one.
    Train(Track& track, const TrainBuildingStrategy& strategy);
    // Frees every switch the train holds and deletes its pieces.
    ~Train() override;
    Train(const Train&) = delete;
    Train& operator=(const Train&) = delete;

    // One step: velocities, moves and pushes, the shot balls sliding in,
    // matches, pull-back, then the pieces' own updates. Nothing on an empty
    // train.
    void Move(float deltaSeconds);

    // The shootable, visible piece the shot first touches within the step,
    // or null. A hit shortens the step to the moment of contact, so testing
    // every train in turn with one step finds the earliest hit among them.
    TrainPiece* TestCollision(const ShooterAmmo* shot, float* deltaSeconds) const;
    // Puts a ball of the shot's flavour next to the hit piece of this train:
    // in front of the pusher or of a ball struck on its front half, behind
    // a ball struck on its rear half or exactly on its side. The ball grows
    // in over the next steps and is tested for a match when it arrives.
    void InsertBallFromProjectile(const BallProjectile* shot, const TrainPiece* hitPiece);
    bool AreAnyBallsInserting() const;
    // An offset of exactly (0, 0) leaves the pieces' own draw offsets (a
    // ball sliding in) alone.
    void Draw(RenderQueue& queue, const Vector2& offset) const;

    TrainPiece* GetHeadPiece() const { return m_pieces.back(); }
    TrainPiece* GetTailPiece() const { return m_pieces.front(); }
    TrackPos GetHeadPieceTrackPos() const;
    TrackPos GetTailPieceTrackPos() const;
    const std::vector<TrainPiece*>& GetPieces() const { return m_pieces; }
    void SetTrainIsDirty() { m_isDirty = true; }
    void SetSpeedScale(float scale) { m_speedScale = scale; }
    float GetSpeedScale() const { return m_speedScale; }
    int GetNumChainReactions() const { return m_numChainReactions; }
    float GetInitialHeadLengthToEnd() const { return m_initialHeadLengthToEnd; }
    const std::vector<PiecePotentialMatch>& GetPotentialMatches() const { return m_potentialMatches; }

    // Set once a push was refused by a switch and the recovery too; the
    // scene then crushes the train.
    bool ShouldCrush() const { return m_shouldCrush; }
    // Destroys every ball, each with its chance of leaving an ankh coin in
    // the scene; the pusher stays.
    void DoCrush(Scene& scene);
    // The same, handing each coin to the taker (tests take them without a
    // scene).
    void DoCrush(const std::function<void(GameObjectCollideable&)>& takeCoin);

    // The destroying operations null each chosen slot, uncouple the first
    // survivor after each run of destroyed pieces (a gap opens there) and
    // compact once. Every ball matching the flavour, wild either way.
    void DestroyAllPiecesMatching(GamePieceFlavor flavor);
    // Balls whose square (position plus or minus the radius) overlaps or
    // touches the box. Counted even when destroyed silently.
    int DestroyAllPiecesInBoxUsingEffect(const AABB2& box, const std::string& effectName, bool award);
    int DestroyAllPiecesInBox(const AABB2& box);
    // Balls whose centre lies strictly within the radius.
    virtual int DestroyAllPiecesAroundPointRadius(const Vector2& point, float radius);
    // Every ball lying on the section.
    virtual void DestroyAllPiecesInTrackSection(const TrackSection* section);
    // From the head backwards, eats each ball that touches the mover until
    // one is out of reach or the mover has had its fill. No gap opens.
    void HandleScorpion(Scorpion& scorpion);
    virtual void HandleTrackBlocker(TrackBlocker& blocker);

    // Recolouring queues no match test: runs it forms wait for the next
    // collision or insertion.
    void ConvertAllPiecesAroundPointRadius(const GamePieceFlavor& flavor, const Vector2& point, float radius);
    void ConvertAllPiecesOfColor(const GamePieceFlavor& from, const GamePieceFlavor& to);
    // Gathers equal colours by swapping flavours; nothing moves or vanishes.
    void SortAllPiecesByFlavor();

    // What the ammo strategies and scenes read. Wild balls, the pusher and
    // balls matched in the check under way are never counted; with
    // onlyOnTrack, balls queued before the start or past the end neither.
    FlavorCounts GetAvailableFlavorFrequencies(bool onlyOnTrack) const;
    // Each ball adds its index (1 for the first ball), so colours near the
    // head weigh more; balls about to be matched are left out.
    FlavorWeights GetAvailableFlavorsWithEndWeights() const;
    // The piece's colour run, by colour alone, holds three or more with one
    // still sliding in: a shot on its way will complete a match. The pusher
    // takes part with the invalid flavour.
    bool IsAboutToBeMatched(TrainPieceConstIterator it) const;
    // Looks at the count pieces nearest the head (all of them for 0 or a
    // count beyond the train); the later run wins a tie, and the invalid
    // flavour comes back when no run would set off a chain reaction.
    GamePieceFlavor FindFlavorThatCausesBiggestChainReaction(int count) const;
    // The piece behind the given one towards the head; null for the head or
    // a stranger.
    TrainPiece* FindNextPiece(const TrainPiece* piece) const;
    float GetLengthOfAllPieces() const;
    // Balls still sliding in, or pieces moving faster than the track lets a
    // head at its end rest.
    bool IsResolving() const;
    // The handlers of "HighlightPotentialMatches" and "ClearMatchHighlighting":
    // only balls of a neighbouring pair of the colour glow.
    void HighlightPotentialMatches(const NamedParams& params);
    void OnRemoveAllPieceHighlighting(const NamedParams& params);

    // 0 without contact; 1 when this head meets the other's rear, 2 when
    // this rear meets the other's head. The overlap is the depth of a
    // touch, or -1 when one train's end already lies inside the other.
    int CollideWith(const Train& other, float& overlap) const;
    // Takes over the other train's balls and switch locks behind this
    // head, leaving the other with its pusher only. The meeting ball is
    // uncoupled, and orphaned when it matches this head so that the two
    // ends do not match at once.
    void Merge(Train& other, bool unused = false);
    // Sweeps from the head to the track's end, locking its switches; false
    // with `to` short of the refusing switch.
    bool OnLastTrainDestroyed(TrackPos& from, TrackPos& to, float& fraction);
    // The same sweep without locking; while a blocker stands on the track,
    // only to two sections before the end's (or the earliest that exists).
    bool DoesHaveClearPathToEndSections() const;
    // The front piece taken out first, so its going does no switch work.
    void DestroyHeadPiece();
    // The pusher, once it is the only piece, dying; the caller owns it.
    TrainPiece* ReleasePusher();
    void HideAllPieces();
    void ShowPiecesRandomlyWithEffect(const std::string& effectName, float minSeconds, float maxSeconds);
    // Plays the collapse and answers where the head is and how far along
    // the track it came (1 at its start position, 0 at the end).
    Vector2 OnDestroyed(float& fraction);
    Vector2 OnDestroyed();

    // Both push from one end of a sub-chain (forward: its first piece;
    // backward: its last) as far as pieces are touched: coupled ones at
    // exact spacing, loose ones within reach struck. False when a switch
    // refused and the recovery (a zero-distance push the other way over
    // the whole train, when allowed) was refused too.
    bool PushSubChainForward(std::size_t first, std::size_t last, float distance, bool allowRecovery);
    bool PushSubChainBackward(std::size_t first, std::size_t last, float distance, bool allowRecovery);

    // Deletes the piece and nulls its slot; the caller compacts. An empty
    // effect name plays the flavour's burst. A head first takes the train's
    // front back to the piece behind it.
    void DestroyPiece(std::size_t index, const std::string& effectName, bool awardPoints, bool fireDestroyedEvent);

protected:
    // A train without a track or pieces, for tests of what holds switches.
    Train() = default;

private:
    void UpdatePieceMoveVelocities(float deltaSeconds);
    void ClampTrainPieceChainVelocities();
    void MoveSubChains(float deltaSeconds);
    void UpdateSubPieceChainVelocities(float deltaSeconds);
    void UpdateMatchHighlighting();

    void OnPieceInsertion(TrainPiece& previous, TrainPiece& ball, TrainPiece* next, bool isAhead);
    void UpdateInsertingBalls(float deltaSeconds);

    void CheckForMatches();
    void HandlePossibleMatch(PiecePotentialMatch match);
    // False while a piece just beyond either end of the run attracts it
    // across a gap; the run then waits until the pieces meet.
    bool ShouldCauseMatch(std::size_t first, std::size_t last);
    void HandleMatch(std::size_t first, std::size_t last, const TrainBall& ball, bool isFromShot);
    void UpdateChainReactionMatches();
    void UpdateOrphanConditions();

    // Laid out at once from its starting section, the train never entered
    // the switches its pieces already span: it claims them as one that
    // rolled there would hold them.
    void ClaimSwitchesLaidAcross();
    void OnPiecesCollide(std::size_t previous, std::size_t next);
    void OnTailPieceMove(const TrackPos& oldPos, const TrackPos& newPos);
    void OnEndPieceMove(std::size_t index, const TrackPos& oldPos, const TrackPos& newPos);
    void OnFrontPieceAdvance(const TrackPos& oldPos, const TrackPos& newPos);

    std::size_t SubChainFirst(std::size_t index) const;
    std::size_t SubChainLast(std::size_t index) const;
    void SetSubChainVelocity(std::size_t index, float velocity);
    void ComeToRest(std::size_t first, std::size_t last, float deltaSeconds);
    bool IsAboutToBeMatched(std::size_t index) const;
    // How many chain reactions taking out the run through fwd (joined,
    // below the first level, to the run ending at back) would set off.
    int FindNumChainReactions(std::size_t fwd, std::size_t back, int depth) const;
    bool IsSameFlavor(std::size_t index, std::size_t other) const;
    int DestroyPiecesWhere(std::size_t first, const std::function<bool(const TrainPiece&)>& isChosen,
                           const std::string& effectName, bool award);
    template <class Mover>
    void EatFromHead(Mover& mover, float reach);

    std::vector<TrainPiece*> m_pieces;
    // The pieces matched during one match check, destroyed at its end.
    std::vector<std::size_t> m_piecesToDestroy;
    int m_numChainReactions = 0;
    Track* m_track = nullptr;
    float m_speedScale = 1.0f;
    float m_initialHeadLengthToEnd = 1.0f;
    bool m_shouldCrush = false;
    bool m_isDirty = true;
    std::vector<PiecePotentialMatch> m_potentialMatches;
};
