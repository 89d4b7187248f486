#include "animation/AnimInstance.h"
#include "animation/AnimSequence.h"
#include "animation/AnimSystem.h"
#include "game/trains/TrainBall.h"
#include "game/trains/TrainPusher.h"
#include "game/trains/TrainPusherThatHovers.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/trains/PieceTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ConsoleTestSupport::LogEntry;
using ConsoleTestSupport::LogRecorder;
using TrackTestSupport::Chain;

namespace
{
using P = TrainPusher;

// Shows which animation plays and lets a test move the death on its clock.
class TestPusher : public TrainPusher
{
public:
    using TrainPusher::TrainPusher;

    std::string GetAnimName() const { return m_animInstance->GetSequence()->GetName(); }
    AnimInstance& GetAnim() { return *m_animInstance; }
};

class TrainPusherTest : public PieceTestSupport::PieceTest
{
protected:
    void SetUp() override
    {
        PieceTest::SetUp();
        Build(Chain({2000.0f}));
    }

    // One frame a second of 64-pixel pictures. With radius 16 and modifier
    // 2, 32 units of travel move an animation by one frame.
    void AddAnim(const std::string& name, int frames, bool looping)
    {
        for (int i = 1; i <= frames; ++i)
            WriteTexture("anims/" + name + "/" + name + std::to_string(1000 + i).substr(1), 64, 64);
        theAnimSystem->AddAnimSequence(MakeInfo(name, {{"anims/" + name + "/" + name, false}}, 1.0f, looping));
    }

    void AddSet(const std::string& prefix)
    {
        AddAnim(prefix + "Walk", 8, true);
        AddAnim(prefix + "PushBack1", 4, false);
        AddAnim(prefix + "PushBack2", 4, true);
        AddAnim(prefix + "PushBack3", 4, false);
        AddAnim(prefix + "Death", 3, false);
    }

    // The train moves its pusher by the distance in a step of 0.1 s.
    static void Step(TestPusher& pusher, float distance)
    {
        pusher.SetVelocity(distance / 0.1f);
        TrackPos pos = pusher.GetTrackPos();
        pos.Move(distance);
        pusher.SetTrackPos(pos);
        pusher.Update(0.1);
    }
};

TEST_F(TrainPusherTest, APullBackLosesControlSlidesRecoversAndWalksOnAsEachAnimationEnds)
{
    AddSet("Pusher");
    AddSet("PusherFinal");
    const struct
    {
        float distance;
        P::PusherStates state;
        const char* anim;
    } steps[] = {
        {48, P::PUSHER_STATE_MOVING_FORWARD, "Walk"},  // walk frame 1
        {0, P::PUSHER_STATE_MOVING_FORWARD, "Walk"},   // standing still starts no pull-back
        {-16, P::PUSHER_STATE_WAITING_FOR_ANIM, "Walk"},
        {-16, P::PUSHER_STATE_WAITING_FOR_ANIM, "PushBack1"},  // walk frame 0: lost control, from its last frame
        {-64, P::PUSHER_STATE_WAITING_FOR_ANIM, "PushBack1"},
        {-64, P::PUSHER_STATE_SLIDING, "PushBack2"},  // its first frame
        {-32, P::PUSHER_STATE_SLIDING, "PushBack2"},
        {0, P::PUSHER_STATE_SLIDING, "PushBack2"},  // standing still ends no slide
        {16, P::PUSHER_STATE_WAITING_FOR_ANIM, "PushBack2"},  // forwards: on its last frame
        {0, P::PUSHER_STATE_WAITING_FOR_ANIM, "PushBack3"},   // still counts as forwards: recovering
        {32, P::PUSHER_STATE_WAITING_FOR_ANIM, "PushBack3"},
        {64, P::PUSHER_STATE_MOVING_FORWARD, "Walk"},  // its last frame
    };
    for (bool isFinal : {false, true}) {
        const std::string prefix = isFinal ? "PusherFinal" : "Pusher";
        TestPusher pusher(isFinal);
        pusher.SetTrackPos(At("A", 1000.0f));
        EXPECT_EQ(pusher.GetState(), P::PUSHER_STATE_MOVING_FORWARD);
        EXPECT_EQ(pusher.GetAnimName(), prefix + "Walk");
        int step = 0;
        for (const auto& s : steps) {
            Step(pusher, s.distance);
            ++step;
            EXPECT_EQ(pusher.GetState(), s.state) << prefix << " step " << step;
            EXPECT_EQ(pusher.GetAnimName(), prefix + s.anim) << " step " << step;
        }
        // A losing pusher's first push-back starts at its end, the slide
        // and the recovery at their starts.
        EXPECT_DOUBLE_EQ(pusher.GetAnim().GetTime(), 3.0);
    }
}

TEST_F(TrainPusherTest, AStepBackwardsAndForwardsAgainWalksOnWithoutAPushBackAndEachWalkCycleRestarts)
{
    AddSet("Pusher");
    AddSet("PusherFinal");
    TestPusher pusher(false);
    pusher.SetTrackPos(At("A", 1000.0f));
    Step(pusher, 48);
    Step(pusher, -16);
    EXPECT_EQ(pusher.GetState(), P::PUSHER_STATE_WAITING_FOR_ANIM);
    Step(pusher, 16);
    Step(pusher, 160);  // walk frame 6
    EXPECT_EQ(pusher.GetState(), P::PUSHER_STATE_WAITING_FOR_ANIM);
    Step(pusher, 32);  // its last frame
    EXPECT_EQ(pusher.GetState(), P::PUSHER_STATE_MOVING_FORWARD);
    EXPECT_EQ(pusher.GetAnimName(), "PusherWalk");
    EXPECT_DOUBLE_EQ(pusher.GetAnim().GetTime(), 7.5);

    // Past the walk's last frame it starts the walk afresh from time 0.
    Step(pusher, 32);
    EXPECT_EQ(pusher.GetAnimName(), "PusherWalk");
    EXPECT_DOUBLE_EQ(pusher.GetAnim().GetTime(), 0.0);
}

TEST_F(TrainPusherTest, DyingStartsAtOnceFromAnyLivingStateAndEndsWhenTheDeathHasPlayed)
{
    AddSet("Pusher");
    AddSet("PusherFinal");
    TestPusher pusher(true);
    pusher.SetTrackPos(At("A", 1000.0f));
    for (float distance : {48.0f, -16.0f, -16.0f, -128.0f})
        Step(pusher, distance);
    ASSERT_EQ(pusher.GetState(), P::PUSHER_STATE_SLIDING);

    pusher.Die();
    EXPECT_EQ(pusher.GetState(), P::PUSHER_STATE_DYING);
    EXPECT_EQ(pusher.GetAnimName(), "PusherFinalDeath");
    EXPECT_TRUE(pusher.GetAnim().IsPlaying());
    EXPECT_DOUBLE_EQ(pusher.GetAnim().GetTime(), 0.0);

    // A second Die does not restart the death; it ends on its last frame.
    pusher.GetAnim().SetTime(1.5);
    pusher.Die();
    pusher.Update(0.1);
    EXPECT_EQ(pusher.GetState(), P::PUSHER_STATE_DYING);
    EXPECT_FALSE(pusher.ShouldDestroy());
    pusher.GetAnim().SetTime(2.0);  // the last of its three frames
    pusher.Update(0.1);
    EXPECT_EQ(pusher.GetState(), P::PUSHER_STATE_DEAD);
    EXPECT_TRUE(pusher.ShouldDestroy());
    pusher.Die();
    EXPECT_EQ(pusher.GetState(), P::PUSHER_STATE_DEAD);

    TestPusher walking(false);
    walking.Die();
    EXPECT_EQ(walking.GetState(), P::PUSHER_STATE_DYING);
    EXPECT_EQ(walking.GetAnimName(), "PusherDeath");
}

TEST_F(TrainPusherTest, APusherLooksUpTheOtherSetFirstAndStartsWithItsOwnWalk)
{
    AddSet("Pusher");
    LogRecorder log;
    TestPusher pusher(false);
    std::vector<std::string> red;
    for (const LogEntry& entry : log.Take())
        if (entry.colour == "red")
            red.push_back(entry.text);
    EXPECT_EQ(red, (std::vector<std::string>{"Track mover: unknown animation 'PusherFinalDeath'.\n",
                                             "Track mover: unknown animation 'PusherFinalPushBack3'.\n",
                                             "Track mover: unknown animation 'PusherFinalPushBack2'.\n",
                                             "Track mover: unknown animation 'PusherFinalPushBack1'.\n",
                                             "Track mover: unknown animation 'PusherFinalWalk'.\n"}));
    EXPECT_EQ(pusher.GetAnimName(), "PusherWalk");
}

TEST_F(TrainPusherTest, BothPushersTakeRadius16AndPullEveryBall)
{
    AddSet("Pusher");
    AddSet("PusherFinal");
    TestPusher walker(false);
    TrainPusherThatHovers hoverer;
    TrainBall blue(Flavor("blue"));
    for (TrainPiece* pusher : std::vector<TrainPiece*>{&walker, &hoverer}) {
        pusher->SetTrackPos(At("A", 100.0f));
        EXPECT_TRUE(pusher->IsPusher());
        EXPECT_TRUE(pusher->DoesPullBall(blue));
        EXPECT_FALSE(pusher->DoesMatch(static_cast<const TrainPiece&>(blue)));
        EXPECT_FLOAT_EQ(pusher->GetRadius(), 16.0f);  // whatever its 64-pixel pictures
        EXPECT_EQ(pusher->GetReflectionTexture(), nullptr);
    }
    EXPECT_FLOAT_EQ(walker.GetAnimationRadiusMovementModifier(), 2.0f);
    EXPECT_FLOAT_EQ(hoverer.GetAnimationRadiusMovementModifier(), 1.0f);
    EXPECT_FALSE(walker.ShouldDestroy());
    // A hovering pusher ignores Die and may go at once.
    hoverer.Die();
    hoverer.Update(0.1);
    EXPECT_TRUE(hoverer.ShouldDestroy());
}
}
