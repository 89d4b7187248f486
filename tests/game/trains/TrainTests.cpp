/*
 * Checks how a Train drives, collides, holds switches, crushes and loses pieces, by comparing it
 * with numbers worked out from a known place and step count. The tests lay trains on the fixture's
 * track, where piece 0 is the pusher at the tail and the last piece is the head, so ball k of the
 * flavour list is piece k + 1. They then either call Move for whole frames or push one run of
 * pieces directly. Results are read from velocities, positions, switch lockers, and the recorded
 * sounds and events. Take empties those recorders, so each check sees only what happened since the
 * last one.
 */
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "core/Random.h"
#include "game/tracks/RenderQueue.h"
#include "tests/game/trains/TrainTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using TrackTestSupport::EventRecorder;
using TrackTestSupport::Locker;
using TrainTestSupport::STEP;
using TrainTestSupport::TRACK_SPEED;

namespace
{
// Has the same name as the shared fixture it extends, so inside this namespace TEST_F picks up the
// two helpers along with the track, sound and trains.
class TrainTest : public TrainTestSupport::TrainTest
{
protected:
    // The velocities of piece `index` after each of `steps` moves.
    std::vector<float> Run(Train& train, std::size_t index, int steps)
    {
        // Entry k is read after move k + 1, so a value that takes n moves to reach is found at n -
        // 1.
        std::vector<float> velocities;
        for (int i = 0; i < steps; ++i) {
            train.Move(STEP);
            velocities.push_back(V(train, index));
        }
        return velocities;
    }

    static void Fire(const std::string& name, const std::string& param = "", bool value = true)
    {
        // An empty parameter name still passes a parameter set, just one with nothing in it, never
        // a null pointer.
        NamedParams params;
        if (!param.empty())
            params.SetParam(param, value);
        theEventSystem->Fire(name, &params);
    }
};

TEST_F(TrainTest, TheBuiltTrainTouchesEndToEndAndRollsAtTheSpeedUnderItsHead)
{
    Train& train = MakeTrain(Balls(10));
    // Ten balls and the pusher make eleven pieces.
    ASSERT_EQ(train.GetPieces().size(), 11u);
    EXPECT_TRUE(train.GetTailPiece()->IsPusher());
    for (std::size_t i = 1; i < 11; ++i) {
        EXPECT_TRUE(train.GetPieces()[i]->IsCoupledToPrevious()) << i;
        EXPECT_FLOAT_EQ(X(train, i) - X(train, i - 1), 32.0f) << i;
        EXPECT_EQ(V(train, i), TRACK_SPEED) << i;
    }
    // The pusher stands at 200 and the head 10 * 32 further on at 520, which leaves 4580 to the
    // end.
    EXPECT_FLOAT_EQ(train.GetInitialHeadLengthToEnd(), 5100.0f - X(train, 10));

    // A head at or beyond the end of the track.
    EXPECT_EQ(MakeTrain(Balls(1), 5100.0f).GetInitialHeadLengthToEnd(), 1.0f);
}

// The drive gains 4 a step (200 per second squared at 0.02 s), so it goes from rest to 100 in
// exactly 25 steps, at index 24.
TEST_F(TrainTest, TheDriveRisesByTheAccelerationToTheTrackSpeedAndNoFurther)
{
    Train& train = MakeTrain(Balls(10));
    SetVelocity(train, 0.0f);
    const std::vector<float> velocities = Run(train, 10, 30);
    EXPECT_FLOAT_EQ(velocities[0], 4.0f);
    EXPECT_FLOAT_EQ(velocities[1], 8.0f);
    EXPECT_FLOAT_EQ(velocities[23], 96.0f);
    EXPECT_FLOAT_EQ(velocities[24], TRACK_SPEED);
    for (std::size_t i = 25; i < velocities.size(); ++i)
        EXPECT_FLOAT_EQ(velocities[i], TRACK_SPEED) << i;
    for (std::size_t i = 0; i < 11; ++i)
        EXPECT_EQ(V(train, i), TRACK_SPEED) << i;

    // Knocked backwards, the pusher's part recovers at the high acceleration.
    SetVelocity(train, -100.0f);
    // From -100 one step gives 16 back, four times the normal gain.
    EXPECT_FLOAT_EQ(Run(train, 0, 1)[0], -84.0f);
}

TEST_F(TrainTest, ACutOffPartComesToRestAtExactlyZero)
{
    // The front part's first ball is blue, the ball behind the gap red.
    std::vector<std::string> flavors = Balls(10);
    // Flavour 5 is piece 6, the first one ahead of the gap. Without the colour change it would
    // match piece 5 and be pulled back instead of coasting to rest.
    flavors[5] = "blue";
    Train& train = MakeTrain(flavors);
    OpenGap(train, 6, 300.0f);
    SetVelocity(train, 50.0f);
    const std::vector<float> velocities = Run(train, 10, 20);
    EXPECT_FLOAT_EQ(velocities[0], 46.0f);
    // Losing 4 a step, 50 is down to 2 after twelve steps. The thirteenth would overshoot to -2,
    // so the speed has to be cut off at zero instead of turning negative.
    EXPECT_FLOAT_EQ(velocities[11], 2.0f);
    for (std::size_t i = 12; i < velocities.size(); ++i)
        EXPECT_EQ(velocities[i], 0.0f) << i;
    EXPECT_EQ(V(train, 6), 0.0f);
    // The pusher's part drives on.
    EXPECT_EQ(V(train, 0), TRACK_SPEED);
}

// The pull adds -14 a step. A matching part passes 340 on step 25 (25 * 14 = 350) and is held
// there, while an orphaned one goes on to 30 * 14 = 420. The 600 gap is wide enough that the parts
// don't meet within the 30 steps and disturb the numbers.
TEST_F(TrainTest, AMatchingPartIsPulledBackToTheLimitAnOrphanedOnePastIt)
{
    for (const bool orphaned : {false, true}) {
        Train& train = MakeTrain(Balls(10));
        OpenGap(train, 6, 600.0f);
        SetVelocity(train, 0.0f);
        if (orphaned)
            train.GetPieces()[6]->OrphanFromPusher();
        const std::vector<float> velocities = Run(train, 6, 30);
        EXPECT_FLOAT_EQ(velocities[0], -14.0f) << orphaned;
        if (!orphaned) {
            for (std::size_t i = 24; i < velocities.size(); ++i)
                EXPECT_FLOAT_EQ(velocities[i], -340.0f) << i;
        } else {
            EXPECT_FLOAT_EQ(velocities[29], -420.0f);
        }
        // The pull acts on the whole front part: its head moves at the same speed as the piece at
        // the gap.
        EXPECT_EQ(V(train, 6), V(train, 10)) << orphaned;
    }

    // Just in front of the pusher, any colour is pulled.
    Train& train = MakeTrain({"blue", "blue"});
    // Piece 1 is the first ball, so the only piece behind the gap is the pusher, which has no
    // colour to match.
    OpenGap(train, 1, 600.0f);
    SetVelocity(train, 0.0f);
    EXPECT_FLOAT_EQ(Run(train, 1, 1)[0], -14.0f);
}

TEST_F(TrainTest, AfterTheGameIsLostTheTrainRacesPastTheTrackSpeed)
{
    // In reverse too it accelerates rather than jumping to the target.
    for (const bool reverse : {false, true}) {
        // Drops the previous train and track, so the second pass does not start with a train that
        // has already been through the first one's events.
        BuildTrack();
        Train& train = MakeTrain(Balls(10));
        Fire("SetTrackReverse", "Reverse", reverse);
        Fire("OnGameLostBegin");
        const std::vector<float> velocities = Run(train, 10, 60);
        EXPECT_FLOAT_EQ(velocities[0], TRACK_SPEED + 16.0f) << reverse;
        // At 16 a step the 900 from 100 to 1000 takes 57 steps, so 60 are enough to reach the
        // target and show that it is held there.
        EXPECT_EQ(velocities.back(), 1000.0f) << reverse;
    }
}

TEST_F(TrainTest, InReverseTheHeadsPartBacksUpAtTheReverseSpeedTimesTheModifier)
{
    Train& train = MakeTrain(Balls(10), 1000.0f);
    m_track->SetSpeedModifier(0.5f);
    SetVelocity(train, 0.0f);
    Fire("SetTrackReverse", "Reverse", true);
    const std::vector<float> velocities = Run(train, 10, 30);
    EXPECT_FLOAT_EQ(velocities[0], -4.0f);
    // The target is -50, half of a reverse speed of 100. At 4 a step the thirteenth move would
    // give -52, so from index 12 on the value must be held at -50.
    for (std::size_t i = 12; i < velocities.size(); ++i)
        EXPECT_FLOAT_EQ(velocities[i], -50.0f) << i;
    EXPECT_EQ(V(train, 0), V(train, 10));

    // A head part pulled back across its gap is not held to the reverse speed.
    Train& pulled = MakeTrain(Balls(10), 2000.0f);
    OpenGap(pulled, 6, 600.0f);
    SetVelocity(pulled, 0.0f);
    const std::vector<float> pulledVelocities = Run(pulled, 10, 30);
    // The reverse drive and the pull of the gap add up in the same step, -18 in all. The limit is
    // then the pull's 340, not the 50 of the reverse speed.
    EXPECT_FLOAT_EQ(pulledVelocities[0], -4.0f - 14.0f);
    EXPECT_FLOAT_EQ(pulledVelocities.back(), -340.0f);
    // Reverse drives the part with the head. Cut off from it by the gap, the pusher's part stays
    // at rest.
    EXPECT_EQ(V(pulled, 0), 0.0f);
}

TEST_F(TrainTest, ACollisionCouplesQueuesAMatchAndPlaysTheSetsSound)
{
    // The sound's name depends on the current set, so the expected one is built from the same
    // postfix.
    const std::string sound = "CollideSpheresPath" + GamePieceFlavor::GetCurrentSetSoundPostfix();
    for (const bool matching : {true, false}) {
        Train& train = MakeTrain({"red", "red", matching ? "red" : "blue", "blue"});
        OpenGap(train, 3, 10.0f);
        // An orphan does not match; meeting another colour takes it back.
        if (!matching)
            train.GetPieces()[3]->OrphanFromPusher();
        SetVelocity(train, 0.0f);
        for (std::size_t i = 0; i < 3; ++i)
            train.GetPieces()[i]->SetVelocity(TRACK_SPEED);
        // Clears anything noted so far, so that the check below sees the collision's sound alone.
        m_sound.Take();

        // Pushing 11 into a gap of 10 makes contact and shoves the struck part on by the remaining
        // 1.
        EXPECT_TRUE(train.PushSubChainForward(0, 2, 11.0f, true));
        EXPECT_TRUE(train.GetPieces()[3]->IsCoupledToPrevious());
        EXPECT_FLOAT_EQ(X(train, 3) - X(train, 2), 32.0f);
        // The struck part takes the striker's velocity.
        EXPECT_EQ(V(train, 4), TRACK_SPEED);
        EXPECT_EQ(m_sound.Take(), (std::vector<std::string>{sound}));
        EXPECT_EQ(train.GetPotentialMatches().size(), matching ? 1u : 0u);
        if (matching) {
            // The queued index is that of the struck piece, the one just ahead of the closed gap.
            EXPECT_EQ(train.GetPotentialMatches()[0].m_piece, 3u);
            EXPECT_FALSE(train.GetPotentialMatches()[0].m_isFromShot);
        }
        EXPECT_FALSE(train.GetPieces()[3]->IsOrphanedFromPusher());
    }
}

// Unlike a strike from behind, this contact does not share the velocity: the backing part stays at
// -200 and the standing one at 0, though it is moved.
TEST_F(TrainTest, APartBackingOntoAStandingOneKeepsItsVelocityAndPushesIt)
{
    Train& train = MakeTrain({"red", "blue", "red", "red"}, 1000.0f);
    OpenGap(train, 3, 10.0f);
    SetVelocity(train, 0.0f);
    train.GetPieces()[3]->SetVelocity(-200.0f);
    train.GetPieces()[4]->SetVelocity(-200.0f);
    const float pusherX = X(train, 0);

    EXPECT_TRUE(train.PushSubChainBackward(3, 4, 15.0f, true));
    EXPECT_TRUE(train.GetPieces()[3]->IsCoupledToPrevious());
    // Of the 15 backwards, 10 close the gap and the other 5 push the standing part, right down to
    // the pusher.
    EXPECT_FLOAT_EQ(X(train, 0), pusherX - 5.0f);
    EXPECT_EQ(V(train, 3), -200.0f);
    EXPECT_EQ(V(train, 2), 0.0f);
}

TEST_F(TrainTest, EndsReportTheSectionsTheTrainEntersAndLeaves)
{
    EventRecorder events({"OnTrainEnter", "OnTrainExit", "OnTrainEnterReverse", "OnTrainExitReverse"});
    // A head alone in front, 10 before "M".
    Train& train = MakeTrain(Balls(3), 4000.0f - 10.0f - 3 * 32.0f);
    // A distance of zero only uncouples the head, so that it can be pushed as a part of its own.
    OpenGap(train, 3, 0.0f);
    EXPECT_TRUE(train.PushSubChainForward(3, 3, 20.0f, true));
    // The front end reports the section it enters going forward and leaves in reverse. Leaving
    // "In" is not reported here, since the pusher is still on it.
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"OnTrainEnter M"}));
    EXPECT_TRUE(train.PushSubChainBackward(3, 3, 20.0f, true));
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"OnTrainExitReverse M"}));

    // A pusher alone reports each move once.
    Train& lone = MakeTrain({}, 3990.0f);
    EXPECT_TRUE(lone.PushSubChainForward(0, 0, 20.0f, true));
    // A lone pusher is head and tail at once, yet only the tail's event is fired: leaving "In"
    // forward, coming back onto it in reverse.
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"OnTrainExit In"}));
    EXPECT_TRUE(lone.PushSubChainBackward(0, 0, 20.0f, true));
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"OnTrainEnterReverse In"}));
}

TEST_F(TrainTest, ATrainHoldsTheMergeUntilItsPusherHasPassedIt)
{
    Train& train = MakeTrain(Balls(3), 3800.0f - 100.0f);
    // Each double step covers 4, so 25 of them take the head from 3796 to 3896, well onto the leg.
    for (int i = 0; i < 25; ++i)
        train.Move(STEP * 2.0f);
    ASSERT_GT(X(train, 3), 3800.0f);
    EXPECT_EQ(Merge().GetLockers(), (std::vector<const TrackSwitchLocker*>{&train}));
    Locker other;
    EXPECT_FALSE(OtherEnters(other));

    // The step limit keeps a stuck train from looping forever; the assertion after the loop then
    // fails instead.
    for (int i = 0; i < 200 && X(train, 0) <= 4200.0f; ++i)
        train.Move(STEP * 2.0f);
    ASSERT_GT(X(train, 0), 4200.0f);
    EXPECT_FALSE(Merge().IsLocked());
    EXPECT_FALSE(train.ShouldCrush());

    // Another train now takes it from the side.
    Train& second = MakeTrain(Balls(2), 0.0f, "SideStart");
    // The head starts at 64 on a section 100 long, and 80 more takes it onto "Side", the merge's
    // other leg.
    for (int i = 0; i < 20; ++i)
        second.Move(STEP * 2.0f);
    ASSERT_EQ(second.GetHeadPieceTrackPos().GetTrackSection(), &Section("Side"));
    EXPECT_EQ(Merge().GetLockers(), (std::vector<const TrackSwitchLocker*>{&second}));
}

TEST_F(TrainTest, AMergeHeldByAnotherStopsTheHeadAtItsBoundaryWithoutACrush)
{
    Locker other;
    // The other locker must hold the merge before the train moves, or the train would take it
    // first.
    ASSERT_TRUE(OtherEnters(other));
    Train& train = MakeTrain(Balls(3), 3800.0f - 150.0f);
    for (int i = 0; i < 60; ++i)
        train.Move(STEP * 2.0f);
    // The head has 54 to go and is given time for 240, so it waits at the boundary. A head exactly
    // on the boundary still counts as being on "Start".
    EXPECT_FLOAT_EQ(X(train, 3), 3800.0f);
    EXPECT_EQ(train.GetHeadPieceTrackPos().GetTrackSection(), &Section("Start"));
    EXPECT_FALSE(train.ShouldCrush());
    EXPECT_EQ(Merge().GetLockers(), (std::vector<const TrackSwitchLocker*>{&other}));
}

TEST_F(TrainTest, ATrainLaidAcrossAForkAtItsStartHoldsItUntilItsPusherHasLeft)
{
    // "Entry" starts the track and forks at 300 into "Up" and "Down": a
    // train laid out from the start already runs into a leg, a fork it never
    // entered. Unheld, its gate turned under the train when a mushroom on a
    // leg broke, and the pieces behind the turn went down the other leg.
    Build(TrackTestSupport::Verts({"0 0 0", "300 0 0", "600 -300 0", "600 300 0", "2000 -300 0", "2000 300 0"}) +
          TrackTestSupport::Sections({{"Entry", "0 1"}, {"Up", "1 2"}, {"Down", "1 3"}, {"UpOut", "2 4"},
                                      {"DownOut", "3 5"}}));
    for (const char* name : {"Entry", "Up", "Down", "UpOut", "DownOut"})
        m_track->SetTrackSectionConstantSpeed(name, TRACK_SPEED);
    TrackSwitch& fork = *Section("Entry").GetTrackSwitch();
    // Noted before the train is laid, since the gate may point elsewhere by the time the checks at
    // the end compare against this leg.
    const TrackSection& leg = *fork.GetLeg(fork.GetCurrentLeg());
    Train& train = MakeTrain(Balls(12), 0.0f, "Entry");
    // The pusher is at 0 and the head at 12 * 32 = 384, which is 84 past the fork.
    ASSERT_EQ(train.GetHeadPieceTrackPos().GetTrackSection(), &leg);
    EXPECT_EQ(fork.GetLockers(), (std::vector<const TrackSwitchLocker*>{&train}));
    // A mushroom growing on the train's leg would turn the gate away.
    Locker mushroom;
    // The fork has two legs, so 1 minus the current index names the one the train is not on.
    EXPECT_FALSE(fork.SwitchLockerTryToAcquireLock(mushroom, *fork.GetLeg(1 - fork.GetCurrentLeg())));

    for (int i = 0; i < 400 && train.GetTailPieceTrackPos().GetTrackSection() != leg.GetNextTrackSection(); ++i)
        train.Move(STEP * 2.0f);
    ASSERT_EQ(train.GetTailPieceTrackPos().GetTrackSection(), leg.GetNextTrackSection());
    for (const TrainPiece* piece : train.GetPieces())
        EXPECT_EQ(piece->GetTrackPos().GetTrackSection(), leg.GetNextTrackSection());
    EXPECT_FALSE(fork.IsLocked());
    // Once the fork is free the gate does turn, which shows that it was the train's hold that kept
    // it still.
    EXPECT_NE(fork.GetLeg(fork.GetCurrentLeg()), &leg);
}

TEST_F(TrainTest, ATrainAcrossAMergeHeldByAnotherIsCrushed)
{
    // Laid across the leg's start once the other holds the merge: it claims
    // nothing, and neither the push nor its recovery can pass.
    Locker other;
    ASSERT_TRUE(OtherEnters(other));
    Train& train = MakeTrain(Balls(3), 3800.0f - 80.0f);
    for (int i = 0; i < 20 && !train.ShouldCrush(); ++i)
        train.Move(STEP);
    EXPECT_TRUE(train.ShouldCrush());
    // Pieces start at 3784 and 3816, on either side of the boundary at 3800. Piece 2 advances 16
    // and is refused there. Unlike a head that can wait in front of the merge, this train is
    // already across it.
    EXPECT_FLOAT_EQ(X(train, 2), 3800.0f);
}

TEST_F(TrainTest, ACrushKeepsThePusherAndDropsCoinsForDrawsUpTo3276)
{
    // One draw is used for each ball, from the pusher forward: 3276 and 0 give a coin, 3277 and
    // 32767 do not. Coins are therefore expected at the first and third balls.
    const std::vector<int> draws{3276, 3277, 0, 32767};
    std::size_t next = 0;
    Random::SetSourceForTesting([&] { return draws[next++ % draws.size()]; });
    EventRecorder events({"PlayEffect", "OnDestroyedBall", "AddToPoints"});
    Train& train = MakeTrain({"red", "red", "blue", "red"});
    const Vector2 first = train.GetPieces()[1]->GetPos();
    const Vector2 third = train.GetPieces()[3]->GetPos();
    TrainTestSupport::CoinTaker scene;
    m_sound.Take();

    // Passed by reference because the taker owns its coins through unique pointers and cannot be
    // copied, and the checks below read this very object.
    train.DoCrush(std::ref(scene));
    ASSERT_EQ(train.GetPieces().size(), 1u);
    EXPECT_TRUE(train.GetTailPiece()->IsPusher());
    ASSERT_EQ(scene.m_added.size(), 2u);
    EXPECT_EQ(scene.m_added[0]->GetPosition(), first);
    EXPECT_EQ(scene.m_added[1]->GetPosition(), third);
    EXPECT_EQ(m_sound.Take(), (std::vector<std::string>{"SpawnCoin", "SpawnCoin"}));
    const std::vector<std::string> fired = events.Take();
    // Two events for each of the four balls. AddToPoints is recorded as well, so the count also
    // shows that a crush awards no points.
    ASSERT_EQ(fired.size(), 8u);
    EXPECT_EQ(fired[0], "PlayEffect ball_burst_red at " + TrackTestSupport::Point(first));
    EXPECT_EQ(fired[1], "OnDestroyedBall ");
    EXPECT_EQ(fired[4].substr(0, 26), "PlayEffect ball_burst_blue");

    // With just the pusher left, a second crush finds nothing to drop or report.
    train.DoCrush(std::ref(scene));
    EXPECT_EQ(scene.m_added.size(), 2u);
    EXPECT_TRUE(events.Take().empty());
}

TEST_F(TrainTest, DestroyingTheHeadTakesTheFrontBackAndAwardsPointsWhenAsked)
{
    EventRecorder events({"PlayEffect", "OnDestroyedBall", "AddToPoints", "OnTrainExitReverse"});
    // The head alone on the merge's leg.
    Train& train = MakeTrain(Balls(2), 3800.0f - 100.0f);
    // The head goes from 3764 to 3814 while the ball behind stops at 3782, so destroying the head
    // leaves no piece on the leg.
    ASSERT_TRUE(train.PushSubChainForward(0, 2, 50.0f, true));
    ASSERT_EQ(train.GetHeadPieceTrackPos().GetTrackSection(), &Section("In"));
    ASSERT_TRUE(Merge().IsLocked());
    // Must be read before the piece is destroyed, as its slot is null afterwards.
    const Vector2 head = train.GetHeadPiece()->GetPos();

    train.DestroyPiece(2, "Color_Bomb_Burst", true, false);
    EXPECT_EQ(train.GetPieces()[2], nullptr);
    EXPECT_FALSE(Merge().IsLocked());
    const std::string at = " at " + TrackTestSupport::Point(head);
    std::vector<std::string> fired = events.Take();
    // The released merge turns its gate.
    ASSERT_FALSE(fired.empty());
    // Only the effect's name is compared, not its place. It is then removed so that the rest can
    // be matched as a whole list, which would also expose an unexpected OnDestroyedBall.
    EXPECT_EQ(fired[0].substr(0, 28), "PlayEffect SwitchGate_Toggle");
    fired.erase(fired.begin());
    EXPECT_EQ(fired, (std::vector<std::string>{"OnTrainExitReverse In", "PlayEffect Color_Bomb_Burst" + at,
                                                        "AddToPoints Color_Bomb_Burst" + at}));
    // An emptied slot is left alone.
    train.DestroyPiece(2, "", true, true);
    EXPECT_TRUE(events.Take().empty());
}

TEST_F(TrainTest, DrawOffsetsAndTheHighlightRefresh)
{
    EventRecorder events({"RefreshPotentialMatchHighlighting"});
    Train& train = MakeTrain(Balls(2));
    RenderQueue queue;
    train.Draw(queue, Vector2::ZERO);
    EXPECT_EQ(train.GetPieces()[1]->GetDrawOffset(), Vector2::ZERO);
    train.Draw(queue, Vector2(5.0f, -3.0f));
    for (const TrainPiece* piece : train.GetPieces())
        EXPECT_EQ(piece->GetDrawOffset(), Vector2(5.0f, -3.0f));
    queue.Clear();

    train.Move(STEP);
    train.Move(STEP);
    // Two moves give a single refresh, so it is not repeated every frame; marking the train dirty
    // brings one more.
    EXPECT_EQ(events.Take().size(), 1u);
    train.SetTrainIsDirty();
    train.Move(STEP);
    EXPECT_EQ(events.Take().size(), 1u);
}

TEST_F(TrainTest, DestroyingATrainFreesItsSwitches)
{
    // Owned by the test itself instead of the fixture's list, so that it can be destroyed while
    // the track and its switch live on.
    auto train = std::make_unique<Train>(*m_track, TrainTestSupport::TestStrategy(Balls(3), "Start", 3700.0f));
    ASSERT_TRUE(train->PushSubChainForward(0, 3, 100.0f, true));
    ASSERT_TRUE(Merge().IsLocked());
    train.reset();
    EXPECT_FALSE(Merge().IsLocked());
}
}
