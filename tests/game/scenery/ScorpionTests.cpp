#include "game/scenery/Scorpion.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackSwitch.h"
#include "tests/files/FileTestSupport.h"
#include "tests/game/scenery/ShootableTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using ShootableTestSupport::Journal;
using TrackTestSupport::Locker;
using TrackTestSupport::Sections;
using TrackTestSupport::Verts;

namespace
{
// In -> J forks into A (to Out0) and B; CIn -> C; B and C merge into M -> Out1.
const std::string YARD = Verts({"-100 0 0", "0 0 0", "100 0 0", "200 100 0", "200 -100 0", "300 100 0", "0 -200 0",
                                "100 -200 0", "300 -100 0", "400 -100 0"}) +
                         Sections({{"In", "0 1"}, {"J", "1 2"}, {"A", "2 3"}, {"B", "2 4"}, {"Out0", "3 5"},
                                   {"CIn", "6 7"}, {"C", "7 4"}, {"M", "4 8"}, {"Out1", "8 9"}});

class ScorpionTest : public ShootableTestSupport::JournalTest<MoverTestSupport::MoverTest>
{
protected:
    void SetUp() override
    {
        JournalTest::SetUp();
        AddRollingAnim("ScorpionMove");
        Build(YARD);
        m_fork = m_track->GetTrackSwitches()[0];
        m_merge = m_track->GetTrackSwitches()[1];
    }

    // A train's head claiming the switches between the two places.
    bool Claim(const TrackSwitchLocker& locker, const std::string& from, const std::string& to)
    {
        TrackPos limit = At(to, 10.0f);
        return m_track->SweepPosThroughSwitches(locker, At(from, 50.0f), limit, Track::SWEEP_TRY_LOCK);
    }

    TrackSwitch* m_fork = nullptr;
    TrackSwitch* m_merge = nullptr;
};
}

TEST_F(ScorpionTest, ItStartsAtTheEndHoldingTheSwitchesOnItsWayAndFreesThemWhenDestroyed)
{
    m_fork->SetLegToTravelOn(Section("A"));
    auto scorpion = std::make_unique<Scorpion>(5, At("In", 50.0f), *m_track);
    EXPECT_EQ(Take(), (Journal{"sound ScorpionMove"}));
    EXPECT_EQ(scorpion->GetTrackPos().GetTrackSection(), &Section("Out0"));
    EXPECT_NEAR(scorpion->GetTrackPos().GetLengthToEnd(), 0.0f, 1e-3f);
    EXPECT_EQ(scorpion->GetVelocity(), -1000.0f);
    EXPECT_FALSE(scorpion->ShouldDestroy());

    // The fork is held on its leg: a train bound for the other leg is refused.
    Locker train;
    EXPECT_TRUE(m_fork->IsLocked());
    EXPECT_FALSE(m_fork->SwitchLockerTryToAcquireLock(train, Section("B")));

    // A tenth of a second runs it 100 units back towards the start.
    scorpion->Update(0.1);
    EXPECT_NEAR(scorpion->GetTrackPos().GetLengthToEnd(), 100.0f, 1e-2f);

    scorpion.reset();
    EXPECT_EQ(Take(), (Journal{"stop ScorpionMove"}));
    EXPECT_FALSE(m_fork->IsLocked());
    EXPECT_TRUE(m_fork->SwitchLockerTryToAcquireLock(train, Section("B")));
}

TEST_F(ScorpionTest, ARefusedSweepIsLoggedInRedAndTheScorpionRunsAnyway)
{
    m_fork->SetLegToTravelOn(Section("B"));
    Locker train;
    ASSERT_TRUE(Claim(train, "CIn", "C"));
    FileTestSupport::LogCapture log;
    Scorpion scorpion(5, At("In", 50.0f), *m_track);
    EXPECT_NE(log.Take().find("Tried to start a scorpion from some place that wasn't the end"), std::string::npos);
    // The fork before the refused merge stays held.
    EXPECT_TRUE(m_fork->IsLocked());
    EXPECT_EQ(scorpion.GetTrackPos().GetTrackSection(), &Section("Out1"));
    scorpion.Update(0.05);
    EXPECT_NEAR(scorpion.GetTrackPos().GetLengthToEnd(), 50.0f, 1e-2f);
}

TEST_F(ScorpionTest, EachBallEatenPlaysItsSoundUpToTheMaximum)
{
    // What a train does with the scorpion: eat from its head while the
    // scorpion has room.
    const auto eat = [](Scorpion& scorpion, int balls) {
        for (; balls > 0 && scorpion.GetNumBallsDestroyed() < scorpion.GetMaxBallsToDestroy(); --balls)
            scorpion.OnBallDestroyed();
    };
    for (int maximum : {0, 2}) {
        SCOPED_TRACE(maximum);
        Scorpion scorpion(maximum, At("M", 10.0f), *m_track);
        Take();
        eat(scorpion, 5);
        EXPECT_EQ(scorpion.GetNumBallsDestroyed(), maximum);
        EXPECT_EQ(Take(), Journal(maximum, "sound CollapseScarab"));
        EXPECT_EQ(scorpion.GetAnimationRadiusMovementModifier(), 3.1415927f);
        scorpion.SetFinished();
        EXPECT_TRUE(scorpion.ShouldDestroy());
    }
}
