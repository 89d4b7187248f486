#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "game/tracks/TrackBlocker.h"
#include "game/tracks/TrackSwitch.h"
#include "tests/game/trains/TrainTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using TrackTestSupport::EventRecorder;

namespace
{
class TrainEndTest : public TrainTestSupport::TrainTest
{
protected:
    std::size_t BallCount(const Train& train) const { return train.GetPieces().size() - 1; }
};

// The blocker stands 20 into "Out", at 4220, and reaches 16 + 20 from its
// centre; the balls lie 32 apart.
TEST_F(TrainEndTest, ATrackBlockerEatsTheBallsWithinItsReachFromTheHeadUntilItIsDone)
{
    AddRollingAnim("trainblocker", 4, 40);
    const struct
    {
        float pusher;
        std::size_t eaten;
    } cases[] = {
        {60.0f, 1},   // the head at 4188, 32 behind
        {140.0f, 3},  // two balls past it, one 16 behind; the last 48 behind
        {20.0f, 0},   // the head at 4148
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.pusher);
        BuildTrack();
        TrackBlocker blocker(&Section("Out"), nullptr);
        ASSERT_FLOAT_EQ(blocker.GetRadius(), 20.0f);
        Train& train = MakeTrain(Balls(4), test.pusher, "M");
        EventRecorder events({"OnPowerupTrainBlockerDestroyedBall", "OnDestroyedBall"});
        m_sound.Take();
        train.HandleTrackBlocker(blocker);
        EXPECT_EQ(BallCount(train), 4 - test.eaten);
        const std::vector<std::string> fired = events.Take();
        EXPECT_EQ(std::count(fired.begin(), fired.end(), "OnPowerupTrainBlockerDestroyedBall "), static_cast<int>(test.eaten));
        const std::vector<std::string> sounds = m_sound.Take();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Collapse1"), static_cast<int>(test.eaten));
        // What is left is out of reach.
        train.HandleTrackBlocker(blocker);
        EXPECT_EQ(BallCount(train), 4 - test.eaten);
    }

    // A blocker that has exploded eats nothing.
    BuildTrack();
    TrackBlocker done(&Section("Out"), nullptr);
    done.StopBlocking(NamedParams());
    Train& train = MakeTrain(Balls(4), 140.0f, "M");
    train.HandleTrackBlocker(done);
    EXPECT_EQ(BallCount(train), 4u);
}

// The last train sweeps on from its head to the track's end and takes the
// merge on its way when nobody holds it.
TEST_F(TrainEndTest, TheLastTrainLocksItsWayToTheEnd)
{
    Train& train = MakeTrain(Balls(2), 3000.0f);
    ASSERT_FALSE(Merge().IsLocked());
    TrackPos from;
    TrackPos to;
    float fraction = 0.0f;
    EXPECT_TRUE(train.OnLastTrainDestroyed(from, to, fraction));
    EXPECT_EQ(from.GetTrackSection(), &Section("Start"));
    EXPECT_NEAR(from.GetPosition().x, X(train, 2), 1e-2f);
    EXPECT_EQ(to.GetTrackSection(), &Section("Out"));
    EXPECT_NEAR(to.GetPosition().x, 5100.0f, 1e-2f);
    EXPECT_FLOAT_EQ(fraction, 1.0f);
    EXPECT_EQ(Merge().GetLockers(), (std::vector<const TrackSwitchLocker*>{&train}));
}
}
