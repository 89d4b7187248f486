/*
 * Checks what an AnimSequence works out from its Info: which images become its frames and in what
 * order, and which frame, finished state and cycle state belong to a time. The tests write the
 * images first and then build sequences over them. The later tests follow the load settings from
 * the Info to the textures, through a registration batch or a forced load.
 */
#include "AnimTestSupport.h"

#include "animation/AnimSequence.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace AnimTestSupport;

namespace
{
using Names = std::vector<std::string>;

class AnimSequenceTest : public AnimTest
{
};

TEST_F(AnimSequenceTest, FrameFinishAndCycleFollowTheTime)
{
    WriteNumberedFrames("anims/ten", 10);
    WriteNumberedFrames("anims/one", 1);
    struct Case
    {
        const char* file;
        float rate;
        bool looping;
        double time;
        unsigned frame;
        bool finished;
        bool cycleComplete;
    };
    // The frame is time * rate rounded down, then held to the first or last frame, or wrapped when
    // looping: at -0.25 s and rate 10, -2.5 becomes -3, which gives frame 0 held and 7 wrapped.
    // Without looping a sequence is finished once its last frame shows (0.95 s), but its cycle is
    // complete only after that frame's full time, from 1.0 s on. With ten frames at rate 1 the
    // wrapped frame is the last digit of the time, 6 for 2^64.
    const Case cases[] = {
        {"anims/ten", 10.0f, false, 0.0, 0, false, false},
        {"anims/ten", 10.0f, false, 0.85, 8, false, false},
        {"anims/ten", 10.0f, false, 0.95, 9, true, false},
        {"anims/ten", 10.0f, false, 5.0, 9, true, true},
        {"anims/ten", 10.0f, false, -0.25, 0, false, false},
        {"anims/ten", 10.0f, true, 1.25, 2, false, true},
        {"anims/ten", 10.0f, true, -0.25, 7, false, false},
        {"anims/ten", 10.0f, true, 0.99, 9, false, false},
        {"anims/ten", 10.0f, true, 1.0, 0, false, true},
        // Far past what a 32-bit frame count holds, a loop still wraps.
        {"anims/ten", 24.0f, true, 1e12 + 0.35, 8, false, true},
        // And past what a 64-bit one holds.
        {"anims/ten", 24.0f, true, 0x1p62 + 0x1p14, 2, false, true},
        {"anims/ten", 10.0f, true, INFINITY, 0, false, true},
        // On either side of 2^64 frames, and far beyond.
        {"anims/ten", 1.0f, true, 18446744073709549568.0, 8, false, true},
        {"anims/ten", 1.0f, true, 18446744073709551616.0, 6, false, true},
        {"anims/ten", 24.0f, true, 1e30, 2, false, true},
        {"anims/one", 0.0f, true, 100.0, 0, false, false},
        {"anims/one", 0.0f, false, -1.0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.looping ? " looping" : "") + " at " + std::to_string(c.time));
        const AnimSequence sequence(MakeInfo("Test", {{c.file, false}}, c.rate, c.looping));
        EXPECT_EQ(sequence.GetFrame(c.time), c.frame);
        EXPECT_EQ(sequence.HasFinishedPlaying(c.time), c.finished);
        EXPECT_EQ(sequence.IsCycleComplete(c.time), c.cycleComplete);
        // Compares with the middle of the expected frame, (8 + 0.5) / 10 = 0.85 s for frame 8,
        // clear of rounding at its edges. Rate 0 divides by 1 instead, since any time then shows
        // the only frame.
        EXPECT_EQ(sequence.GetTexture(c.time), sequence.GetTexture((c.frame + 0.5) / (c.rate > 0 ? c.rate : 1)));
    }
}

TEST_F(AnimSequenceTest, FramesAreTheNumberedFilesInPathOrder)
{
    // The _ALPHA image, the run frame and the one in a deeper folder must stay out, while
    // walk2_0001 belongs because its path begins with anims/walk.
    WriteFrames({"anims/walk0002.tpl", "anims/walk0001.tpl", "anims/walk0001_ALPHA.tpl", "anims/walk2_0001.tpl",
                 "anims/run0001.tpl", "anims/deeper/walk0003.tpl",
                 // One frame in two formats is still one frame.
                 "anims/walk0002.png"});

    const AnimSequence forwards(MakeInfo("Walk", {{"anims/walk", false}}));
    const Names order = {"anims/walk0001", "anims/walk0002", "anims/walk2_0001"};
    EXPECT_EQ(FrameNames(forwards), order);

    // The second entry plays backwards from the frame the first ended on, so walk2_0001 stands
    // twice at the turn.
    const AnimSequence both(MakeInfo("Walk", {{"anims/walk", false}, {"anims/walk", true}}));
    EXPECT_EQ(FrameNames(both), (Names{"anims/walk0001", "anims/walk0002", "anims/walk2_0001", "anims/walk2_0001",
                                       "anims/walk0002", "anims/walk0001"}));
    EXPECT_EQ(both.GetFileName(), TextureTestSupport::Data("anims/walk"));
}

TEST_F(AnimSequenceTest, GatheringStopsAtTheFirstFileWithoutFrames)
{
    WriteFrames({"anims/walk0001.tpl", "anims/run0001.tpl"});

    // The run entry has a frame but comes after the one without any, so it is not reached.
    const AnimSequence stopped(MakeInfo("Walk", {{"anims/walk", false}, {"anims/nothing", false}, {"anims/run", false}}));
    EXPECT_EQ(FrameNames(stopped), Names{"anims/walk0001"});

    // A sequence without frames is invalid but can still be asked for its state: frame 0, not
    // finished, and its cycle complete even at time 0.
    const AnimSequence empty(MakeInfo("Walk", {{"anims/nothing", false}, {"anims/walk", false}}));
    EXPECT_FALSE(empty.IsValidSequence());
    EXPECT_EQ(empty.GetFrame(3.0), 0u);
    EXPECT_FALSE(empty.HasFinishedPlaying(3.0));
    EXPECT_TRUE(empty.IsCycleComplete(0.0));
}

TEST_F(AnimSequenceTest, SingleFrameNamesItsTextureDirectly)
{
    // Numbered files beside it are not frames of a single-frame sequence.
    WriteFrames({"ui/icon0001.tpl"});
    AnimSequence::Info info = MakeInfo("Icon", {{"ui/icon", false}}, 0.0f, true);
    // The path itself becomes the texture's name, although no file ui/icon is written here.
    info.m_isSingleFrame = true;
    info.SetAlwaysLoad(true);

    const AnimSequence sequence(info);
    EXPECT_EQ(FrameNames(sequence), Names{"ui/icon"});
    EXPECT_TRUE(sequence.GetTexture(0.0)->IsAlwaysLoad());
}

TEST_F(AnimSequenceTest, FramesJoinARegistrationBatchWhenMarkedOrLoadedOnCreation)
{
    WriteNumberedFrames("anims/walk", 2);
    WriteNumberedFrames("anims/run", 2);
    theTextureManager->BeginRegistration(1);

    AnimSequence::Info lazy = MakeInfo("Walk", {{"anims/walk", false}});
    lazy.m_shouldLoadOnCreation = false;
    const AnimSequence walk(lazy);
    const AnimSequence run(MakeInfo("Run", {{"anims/run", false}}));
    for (double time : {0.0, 1.0}) {
        EXPECT_EQ(walk.GetTexture(time)->GetRegistrationChannels(), 0u);
        EXPECT_EQ(run.GetTexture(time)->GetRegistrationChannels(), 1u);
    }

    // Called while the batch is still open, since that is the batch the frames are to join.
    walk.MarkRegistered();
    for (double time : {0.0, 1.0})
        EXPECT_EQ(walk.GetTexture(time)->GetRegistrationChannels(), 1u);
    theTextureManager->EndRegistration();
}

TEST_F(AnimSequenceTest, ForceLoadPutsEveryFrameOnTheDevice)
{
    WriteNumberedFrames("anims/walk", 3);
    AnimSequence sequence(MakeInfo("Walk", {{"anims/walk", false}}, 1.0f));
    sequence.ForceLoadTextures();
    // At one frame a second these times fall in the middle of frames 0, 1 and 2.
    for (double time : {0.5, 1.5, 2.5})
        EXPECT_TRUE(sequence.GetTexture(time)->IsLoaded());
}
}
