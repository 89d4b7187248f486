/*
 * Checks how one AnimInstance keeps its time: moving on with its clock, stopping on a last frame,
 * starting over on another sequence and jumping to a random frame. The fixture advances its clock
 * once, by 0.25 s, so an Update of a playing instance adds that same step. Random draws come from
 * a source the test installs and TearDown takes out.
 */
#include "AnimTestSupport.h"

#include "animation/AnimInstance.h"
#include "animation/AnimSequence.h"
#include "core/Clock.h"
#include "core/Random.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace AnimTestSupport;

namespace
{
class AnimInstanceTest : public AnimTest
{
protected:
    void SetUp() override
    {
        AnimTest::SetUp();
        WriteNumberedFrames("anims/ten", 10);
        m_clock.AdvanceTime(0.25);
    }

    void TearDown() override
    {
        Random::SetSourceForTesting({});
        AnimTest::TearDown();
    }

    AnimSequence::Info Ten(float rate, bool looping) const
    {
        return MakeInfo("Ten", {{"anims/ten", false}}, rate, looping);
    }

    Clock m_clock{nullptr};
};

TEST_F(AnimInstanceTest, ANonLoopingInstanceStopsOnItsLastFrame)
{
    const AnimSequence sequence(Ten(10.0f, false));
    AnimInstance instance(sequence, &m_clock);
    EXPECT_TRUE(instance.IsPlaying());
    EXPECT_EQ(instance.GetTime(), 0.0);

    // Four updates reach 1.0. At 0.75 frame 7 shows and play goes on; at 1.0 the last frame ends
    // it, and the six updates left add nothing.
    for (int i = 0; i < 10; ++i)
        instance.Update();
    // 0.25 steps: at 1.0 the last frame shows, so the time goes no further.
    EXPECT_DOUBLE_EQ(instance.GetTime(), 1.0);
    EXPECT_FALSE(instance.IsPlaying());
    EXPECT_EQ(instance.GetTexture(), sequence.GetTexture(0.95));
    EXPECT_EQ(instance.GetTextureAt(0.05), sequence.GetTexture(0.0));

    const AnimSequence looping(Ten(10.0f, true));
    AnimInstance loop(looping, &m_clock);
    for (int i = 0; i < 10; ++i)
        loop.Update();
    // The time of a looping instance is not wrapped into the one-second cycle; the sequence does
    // the wrapping when it is asked for a frame.
    EXPECT_DOUBLE_EQ(loop.GetTime(), 2.5);
    EXPECT_TRUE(loop.IsPlaying());
}

TEST_F(AnimInstanceTest, StoppingKeepsTheTimeAndSwitchingSequenceRestartsIt)
{
    const AnimSequence first(Ten(10.0f, true));
    const AnimSequence second(Ten(5.0f, true));
    AnimInstance instance(first, &m_clock);
    instance.Update();
    instance.Stop();
    instance.Update();
    EXPECT_DOUBLE_EQ(instance.GetTime(), 0.25);

    // A new sequence resets the time but not the stopped state, so play has to be started again.
    instance.SetSequence(second);
    EXPECT_EQ(instance.GetSequence(), &second);
    EXPECT_EQ(instance.GetTime(), 0.0);
    EXPECT_FALSE(instance.IsPlaying());

    instance.SetTime(0.5);
    // Start(true) goes on from the time just set, 0.5 + 0.25; a restart would give 0.25.
    instance.Start(true);
    instance.Update();
    EXPECT_DOUBLE_EQ(instance.GetTime(), 0.75);

    std::vector<AnimSequence*> sequences;
    // The call adds to the list without clearing it, so two calls leave the sequence in it twice.
    instance.GetListOfAnimations(sequences);
    instance.GetListOfAnimations(sequences);
    EXPECT_EQ(sequences, (std::vector<AnimSequence*>{const_cast<AnimSequence*>(&second),
                                                     const_cast<AnimSequence*>(&second)}));
}

TEST_F(AnimInstanceTest, ARandomFrameStartsExactlyAtThatFrame)
{
    // Frame k starts at k / rate; a time rounded below it would show frame k - 1.
    for (float rate : {10.0f, 24.0f, 29.97f, 7.5f, 60.0f}) {
        const AnimSequence sequence(Ten(rate, true));
        AnimInstance instance(sequence, &m_clock);
        for (int draw : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 32767}) {
            Random::SetSourceForTesting([draw] { return draw; });
            instance.PickRandomFrame();
            SCOPED_TRACE("rate " + std::to_string(rate) + ", draw " + std::to_string(draw));
            EXPECT_EQ(sequence.GetFrame(instance.GetTime()), unsigned(draw % 10));
            EXPECT_NEAR(instance.GetTime(), (draw % 10) / rate, 1e-6);
        }
    }

    // Without a rate every time shows the first frame.
    const AnimSequence still(Ten(0.0f, true));
    AnimInstance instance(still, &m_clock);
    // Both the time and the draw are nonzero, so 0.0 can only come from PickRandomFrame resetting
    // the time.
    instance.SetTime(3.0);
    Random::SetSourceForTesting([] { return 7; });
    instance.PickRandomFrame();
    EXPECT_EQ(instance.GetTime(), 0.0);
}
}
