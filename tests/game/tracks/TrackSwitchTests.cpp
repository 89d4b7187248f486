/*
 * Builds one small yard with a fork, a merge and two exits that can be blocked, then sends heads
 * and tails through it to check who may hold a switch and when its gate turns. A head sweep claims
 * the switches it meets and has its target pulled back when one refuses; a tail sweep gives up
 * those it leaves behind. Recorded PlayEffect events tell a turn with its effect from a silent
 * one. The fork starts on leg 0, so tests that need the way through B set it first.
 */
#include "game/tracks/EndOfTrackBlockerSwitch.h"
#include "game/tracks/TrackPos.h"
#include "game/tracks/TrackSwitch.h"
#include "game/trains/Train.h"
#include "tests/core/HeapTestSupport.h"
#include "tests/game/tracks/TrackTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using TrackTestSupport::EventRecorder;
using TrackTestSupport::Locker;
using TrackTestSupport::Point;
using TrackTestSupport::Sections;
using TrackTestSupport::Verts;

namespace
{
// In -> J forks (F) into A and B; A -> Out0. CIn -> C; B and C merge (G)
// into M -> Out1. Out0 and Out1 carry end blockers.
const std::string YARD = Verts({"-100 0 0", "0 0 0", "100 0 0", "200 100 0", "200 -100 0", "300 100 0", "0 -200 0",
                                "100 -200 0", "300 -100 0", "400 -100 0"}) +
                         Sections({{"In", "0 1"}, {"J", "1 2"}, {"A", "2 3"}, {"B", "2 4"}, {"Out0", "3 5"},
                                   {"CIn", "6 7"}, {"C", "7 4"}, {"M", "4 8"}, {"Out1", "8 9"}});

// Remembers the sections whose balls it was told to destroy.
class DestroyRecordingTrain : public Train
{
public:
    void DestroyAllPiecesInTrackSection(const TrackSection* section) override
    {
        m_destroyedOn.push_back(section->GetName());
    }

    std::vector<std::string> m_destroyedOn;
};

// The switches come in the order fork, merge, end blockers, and the pointers kept here belong to
// the track built in SetUp. A test that calls Build again must fetch its switches anew.
class TrackSwitchTest : public TrackTestSupport::TrackTest
{
protected:
    void SetUp() override
    {
        TrackTest::SetUp();
        Build(YARD);
        m_fork = m_track->GetTrackSwitches()[0];
        m_merge = m_track->GetTrackSwitches()[1];
    }

    // A head running from one place to another, claiming what it meets.
    bool Head(const TrackSwitchLocker& locker, const std::string& from, const std::string& to,
              Track::SweepLockingMode mode = Track::SWEEP_TRY_LOCK)
    {
        // The sweep takes its target by reference and moves it back on a refusal, so m_limit then
        // tells where the head was stopped.
        m_limit = At(to, 10.0f);
        return m_track->SweepPosThroughSwitches(locker, At(from, 50.0f), m_limit, mode);
    }

    // A tail leaving everything behind it.
    void Tail(const TrackSwitchLocker& locker, const std::string& from, const std::string& to)
    {
        TrackPos target = At(to, 10.0f);
        EXPECT_TRUE(m_track->SweepPosThroughSwitches(locker, At(from, 10.0f), target, Track::SWEEP_LEAVE_UNLOCK));
    }

    std::string Toggle(const TrackSwitch& trackSwitch)
    {
        return "PlayEffect SwitchGate_Toggle at " + Point(trackSwitch.GetGate().m_pivot);
    }

    TrackSwitch* m_fork = nullptr;
    TrackSwitch* m_merge = nullptr;
    TrackPos m_limit;
};

TEST_F(TrackSwitchTest, TheReaderMakesAForkAndAMergeAndEndBlockersOnTheExits)
{
    EXPECT_TRUE(m_fork->IsFork());
    EXPECT_EQ(m_fork->GetJunction(), &Section("J"));
    EXPECT_FALSE(m_merge->IsFork());
    EXPECT_EQ(m_merge->GetJunction(), &Section("M"));
    // B belongs to both; it keeps the switch made last.
    EXPECT_EQ(Section("B").GetTrackSwitch(), m_merge);
    ASSERT_EQ(m_track->GetTrackSwitches().size(), 4u);
    EXPECT_EQ(Section("Out1").GetTrackSwitch(), m_track->GetTrackSwitches()[3]);
    EXPECT_FALSE(m_track->GetTrackSwitches()[3]->IsVisible());
}

TEST_F(TrackSwitchTest, TwoTrainsThroughAForkTurnTheGateWhenTheLastLeavesThroughALeg)
{
    EventRecorder events({"PlayEffect"});
    Locker first, second;
    EXPECT_TRUE(Head(first, "In", "A"));
    EXPECT_TRUE(Head(second, "In", "A"));
    EXPECT_EQ(m_fork->GetLockers().size(), 2u);
    EXPECT_TRUE(m_fork->TestCanEnterSwitch(Section("J")));
    // The fork is held from the J side, so J stays open to others while a way in from leg B is
    // refused.
    EXPECT_FALSE(m_fork->TestCanEnterSwitch(Section("B")));

    Tail(first, "J", "Out0");
    // The second train still holds the fork, so the gate must stay under it. Only the last one out
    // turns it and relinks J to B.
    EXPECT_EQ(m_fork->GetCurrentLeg(), 0);
    EXPECT_TRUE(events.Take().empty());
    Tail(second, "J", "Out0");
    EXPECT_EQ(m_fork->GetCurrentLeg(), 1);
    EXPECT_EQ(Section("J").GetNextTrackSection(), &Section("B"));
    EXPECT_EQ(events.Take(), (std::vector<std::string>{Toggle(*m_fork)}));
}

TEST_F(TrackSwitchTest, AHeldMergeRefusesTheOtherLegUntilItIsLeft)
{
    // J must lead into B, which is already a leg of the merge, so the first head claims the merge
    // at J's end, well before M.
    m_fork->SetLegToTravelOn(Section("B"));
    EventRecorder events({"PlayEffect"});
    Locker first, second;
    EXPECT_TRUE(Head(first, "J", "B"));
    EXPECT_FALSE(Head(second, "CIn", "C"));
    EXPECT_EQ(m_limit.GetTrackSection(), &Section("CIn"));
    // The file's y is negated, so CIn's end at 100 -200 reads (100, 200). The head stops there
    // because the merge begins with its legs, not at M.
    EXPECT_EQ(m_limit.GetPosition(), Vector2(100, 200));

    // Leaving through the junction does not turn a merge.
    Tail(first, "B", "Out1");
    EXPECT_FALSE(m_merge->IsLocked());
    EXPECT_TRUE(events.Take().empty());

    // The free merge swings to meet the newcomer.
    EXPECT_TRUE(Head(second, "CIn", "C"));
    EXPECT_EQ(m_merge->GetCurrentLeg(), 1);
    EXPECT_EQ(Section("M").GetPrevTrackSection(), &Section("C"));
    EXPECT_EQ(events.Take(), (std::vector<std::string>{Toggle(*m_merge)}));
}

TEST_F(TrackSwitchTest, ARefusedSweepStopsBeforeTheSwitchAndKeepsTheLocksTaken)
{
    m_fork->SetLegToTravelOn(Section("B"));
    Locker first, second;
    EXPECT_TRUE(Head(first, "CIn", "C"));
    // Entering J claims the fork, then the merge, held from C, refuses B. The head stops at J's
    // end and keeps the fork.
    EXPECT_FALSE(Head(second, "In", "M"));
    EXPECT_EQ(m_limit.GetTrackSection(), &Section("J"));
    EXPECT_EQ(m_limit.GetPosition(), Vector2(100, 0));
    EXPECT_TRUE(m_fork->IsLocked());

    // Out of reach along the links: nothing happens and `to` is `from`.
    TrackPos unreachable = At("B", 10.0f);
    EXPECT_TRUE(m_track->SweepPosThroughSwitches(second, At("A", 10.0f), unreachable, Track::SWEEP_TRY_LOCK));
    EXPECT_EQ(unreachable.GetPosition(), At("A", 10.0f).GetPosition());
}

TEST_F(TrackSwitchTest, AWalkBackUpTheOtherLegOfAMergeStopsAtTheTracksStart)
{
    // CIn lies behind M along the next links, but the merge's prev link
    // leads up B and J to In, and off the track.
    Locker locker;
    TrackPos otherLeg = At("CIn", 10.0f);
    // The walk runs M, B, J, In and finds nothing before In, so it has to end there, with the
    // target left as it was.
    EXPECT_TRUE(m_track->SweepPosThroughSwitches(locker, At("M", 10.0f), otherLeg, Track::SWEEP_LEAVE_UNLOCK));
    EXPECT_EQ(otherLeg.GetTrackSection(), &Section("CIn"));
}

TEST_F(TrackSwitchTest, WithoutToggleOnLeaveTheGateReturnsToItsIdealLeg)
{
    EventRecorder events({"PlayEffect"});
    Locker locker;
    m_fork->DisableToggleOnLockerLeave();
    m_fork->SoftChangeLegToTravelOn();  // free: turns at once, silently
    EXPECT_EQ(m_fork->GetCurrentLeg(), 1);
    EXPECT_EQ(m_fork->GetIdealLeg(), 1);
    m_fork->SetLegToTravelOn(Section("A"));

    m_fork->SwitchLockerTryToAcquireLock(locker, Section("J"));
    m_fork->SoftChangeLegToTravelOn();  // held: only the ideal leg changes
    EXPECT_EQ(m_fork->GetCurrentLeg(), 0);
    EXPECT_EQ(m_fork->GetIdealLeg(), 1);
    EXPECT_TRUE(events.Take().empty());
    // Leaving through the leg brings the gate from 0 to its ideal 1, this time with the effect.
    m_fork->SwitchLockerLeaveUnlock(locker, Section("A"));
    EXPECT_EQ(m_fork->GetCurrentLeg(), 1);
    EXPECT_EQ(events.Take(), (std::vector<std::string>{Toggle(*m_fork)}));

    m_fork->SwitchLockerTryToAcquireLock(locker, Section("J"));
    // The gate already stands on its ideal leg, so giving the lock back causes neither a turn nor
    // an effect.
    m_fork->ReleaseLock(locker);
    EXPECT_EQ(m_fork->GetCurrentLeg(), 1);
    EXPECT_TRUE(events.Take().empty());
}

#if QUIL_REPLACE_GLOBAL_NEW
// Trains and scorpions give their switches back from their destructors:
// with memory run out the gate still turns back to its ideal leg, and only
// its effect is dropped, without a throw.
TEST_F(TrackSwitchTest, AGateGivenBackWithoutMemoryTurnsWithoutItsEffect)
{
    EventRecorder events({"PlayEffect"});
    Locker locker;
    m_fork->DisableToggleOnLockerLeave();
    m_fork->SoftChangeLegToTravelOn();
    // This moves the current leg to 0 and leaves the ideal at 1, so the release below has a turn
    // to make.
    m_fork->SetLegToTravelOn(Section("A"));
    m_fork->SwitchLockerTryToAcquireLock(locker, Section("J"));
    ASSERT_EQ(m_fork->GetCurrentLeg(), 0);
    {
        HeapTestSupport::MemoryShortage shortage;
        shortage.Begin();
        EXPECT_NO_THROW(m_track->ReleaseAllSwitchLocks(locker));
    }
    EXPECT_FALSE(m_fork->IsLocked());
    EXPECT_EQ(m_fork->GetCurrentLeg(), 1);
    EXPECT_TRUE(events.Take().empty());
}
#endif

TEST_F(TrackSwitchTest, ReleasingNeverTurnsAToggleOnLeaveSwitchAndTransferMovesOneHold)
{
    Locker front, rear, stranger;
    m_fork->SwitchLockerTryToAcquireLock(front, Section("J"));
    m_fork->SwitchLockerTryToAcquireLock(rear, Section("J"));
    // The first argument receives and the second gives. The stranger holds nothing, so the holders
    // stay as they were.
    m_fork->TransferLock(front, stranger);
    EXPECT_EQ(m_fork->GetLockers(), (std::vector<const TrackSwitchLocker*>{&front, &rear}));
    // The rear already holds the fork, so taking over the front's hold leaves it listed once, not
    // twice.
    m_track->TransferSwitchLocks(rear, front);
    EXPECT_EQ(m_fork->GetLockers(), (std::vector<const TrackSwitchLocker*>{&rear}));
    m_track->ReleaseAllSwitchLocks(rear);
    EXPECT_FALSE(m_fork->IsLocked());
    // Giving a lock back is not leaving through a leg, so even the last holder's release keeps the
    // gate on leg 0.
    EXPECT_EQ(m_fork->GetCurrentLeg(), 0);
}

TEST_F(TrackSwitchTest, BlockedExitsRefuseEntryAndEmptyOnlyTheirTrainsSections)
{
    DestroyRecordingTrain train;
    Locker mushroom;
    // The cast to a reference throws if Out1 carries another kind of switch, which ends the test
    // at once.
    EndOfTrackBlockerSwitch& exit = dynamic_cast<EndOfTrackBlockerSwitch&>(*Section("Out1").GetTrackSwitch());
    EXPECT_TRUE(Head(train, "M", "Out1"));
    exit.SwitchLockerTryToAcquireLock(mushroom, Section("Out1"));
    m_track->BlockExits();
    // Train and mushroom both hold Out1, but only the train is told to destroy pieces. Nobody
    // holds Out0's blocker, so Out0 is not in the list.
    EXPECT_EQ(train.m_destroyedOn, (std::vector<std::string>{"Out1"}));
    EXPECT_FALSE(exit.TestCanEnterSwitch(Section("Out1")));
    EXPECT_FALSE(Head(mushroom, "A", "Out0", Track::SWEEP_TEST_ONLY));
    EXPECT_EQ(m_limit.GetTrackSection(), &Section("A"));

    m_track->UnblockExits();
    EXPECT_TRUE(Head(mushroom, "A", "Out0", Track::SWEEP_TEST_ONLY));
    EXPECT_EQ(train.m_destroyedOn.size(), 1u);
}

TEST_F(TrackSwitchTest, LegsLeavingInOppositeDirectionsPutThePivotBeyondTheJoint)
{
    // The legs run straight up and down from the joint at (100, 0), so the pivot is put 20 further
    // along J. Leg 0's tip lies 40 from it towards (100, -30), a point 30 along that leg, which
    // comes to about (97.8, -33.3).
    Build(Verts({"0 0 0", "100 0 0", "100 50 0", "100 -50 0"}) +
          Sections({{"J", "0 1"}, {"L0", "1 2"}, {"L1", "1 3"}}));
    const TrackSwitch& fork = *m_track->GetTrackSwitches()[0];
    EXPECT_EQ(fork.GetGate().m_pivot, Vector2(120, 0));
    EXPECT_EQ(fork.GetGate().m_leg0Tip, Vector2(120, 0) + Vector2(-20, -30) / Vector2(-20, -30).CalcLength() * 40.0f);
}

TEST_F(TrackSwitchTest, AMoveOfNoLengthOverABoundaryStillMeetsTheSwitchThere)
{
    m_fork->SetLegToTravelOn(Section("B"));
    Locker first, second;
    ASSERT_TRUE(Head(first, "J", "B"));
    TrackPos from = At("CIn", 0.0f);
    // Moving by the full length puts the start at CIn's far end, the same place as the start of C.
    // A sweep that skipped moves of length 0 would slip past the merge that the first locker
    // holds.
    from.MoveAlongSection(Section("CIn").GetLength());
    TrackPos to(&Section("C"));
    ASSERT_EQ(from.GetLengthFrom(to, TrackPos::SEARCH_HINT_AHEAD, TrackPos::SEARCH_IGNORE_SWITCHES), 0.0f);
    EXPECT_FALSE(m_track->SweepPosThroughSwitches(second, from, to, Track::SWEEP_TRY_LOCK));
    EXPECT_EQ(to.GetTrackSection(), &Section("CIn"));
}
}
