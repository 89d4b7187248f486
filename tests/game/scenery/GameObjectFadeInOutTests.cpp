/*
 * Drives a fading picture by hand and checks its state, its alpha and what it draws. FadeIn and
 * FadeOut start a fade, and Update moves the alpha and finishes it, taking the picture from HIDDEN
 * through FADE_IN, SHOWN and FADE_OUT to DONE. Since the tests pass in the time themselves, each
 * fade ends at a known step. The drawing tests read the corners that reach the recorder, which is
 * attached to theGX from SetUp to TearDown.
 */
#include "SceneryTestSupport.h"

#include "animation/AnimSystem.h"
#include "game/scenery/GameObjectFadeInOut.h"
#include "platform/host/GXRecorder.h"
#include "platform/host/SoftwareGX.h"
#include "tests/animation/AnimTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace AnimTestSupport;
using namespace SceneryTestSupport;

namespace
{
// A picture "gfx/jar" of 16 x 8 pixels, the renderer started and its
// graphics calls recorded.
class GameObjectFadeInOutTest : public AnimTest
{
protected:
    void SetUp() override
    {
        AnimTest::SetUp();
        WriteTexture("gfx/jar", 16, 8);
        theRenderer->Startup();
        theGX->SetRecorder(&recorder);
    }

    void TearDown() override
    {
        // The recorder is a member of the fixture and theGX holds its address, so it is detached
        // before the fixture goes away.
        theGX->SetRecorder(nullptr);
        theRenderer->Shutdown();
        AnimTest::TearDown();
    }

    // 'I' fades in, 'O' fades out, 'u' updates by 0.4 s (more than a fade).
    static void Run(GameObjectFadeInOut& picture, const std::string& script)
    {
        for (char action : script) {
            if (action == 'I')
                picture.FadeIn();
            else if (action == 'O')
                picture.FadeOut();
            else
                picture.Update(0.4);
        }
    }

    GXRecorder recorder;
};

// Each script starts from a new, hidden picture. A request that doesn't fit the state is ignored:
// "IuOI" stays in FADE_OUT and "IuOuIO" stays in DONE. "IO" is allowed, and its fade-out starts at
// alpha 0 because no time has passed.
TEST_F(GameObjectFadeInOutTest, FadesGoOnlyWhereTheStatesAllowAndTheGameWaitsUntilShown)
{
    using P = GameObjectFadeInOut;
    const struct
    {
        const char* script;
        P::State state;
        double alpha;
        bool canGameProgress;
    } cases[] = {
        {"", P::HIDDEN, 0.0, false},      {"O", P::HIDDEN, 0.0, false},      {"u", P::HIDDEN, 0.0, false},
        {"I", P::FADE_IN, 0.0, false},    {"Iu", P::SHOWN, 1.0, true},       {"IuI", P::SHOWN, 1.0, true},
        {"IuO", P::FADE_OUT, 1.0, true},  {"IuOI", P::FADE_OUT, 1.0, true},  {"IuOu", P::DONE, 0.0, true},
        {"IuOuIO", P::DONE, 0.0, true},   {"IO", P::FADE_OUT, 0.0, true},
    };
    for (const auto& c : cases) {
        GameObjectFadeInOut picture("jar", "gfx/jar", Vector2(0, 0));
        Run(picture, c.script);
        EXPECT_EQ(picture.GetState(), c.state) << c.script;
        // Exact comparison works here because the 0.4 s step overshoots the 0.3 s fade, and the
        // alpha must then stop at exactly 0 or 1.
        EXPECT_EQ(picture.GetAlphaFraction(), c.alpha) << c.script;
        EXPECT_EQ(picture.CanGameProgress(), c.canGameProgress) << c.script;
        EXPECT_EQ(picture.ShouldDestroy(), c.state == P::DONE) << c.script;
    }
}

TEST_F(GameObjectFadeInOutTest, AFadeOutHalfWayThroughAFadeInStartsFromTheAlphaReached)
{
    GameObjectFadeInOut picture("jar", "gfx/jar", Vector2(0, 0));
    picture.FadeIn();
    picture.Update(0.15);
    const double reached = picture.GetAlphaFraction();
    EXPECT_NEAR(reached, 0.5, 1e-6);
    // The fade-out continues from the current alpha instead of jumping to 1. From 0.5 it falls at
    // the full rate of 1 per 0.3 s, so 0.075 s takes off 0.25, and the last 0.1 s is more than the
    // 0.075 s still needed.
    picture.FadeOut();
    EXPECT_EQ(picture.GetState(), GameObjectFadeInOut::FADE_OUT);
    EXPECT_EQ(picture.GetAlphaFraction(), reached);
    picture.Update(0.075);
    EXPECT_NEAR(picture.GetAlphaFraction(), 0.25, 1e-6);
    picture.Update(0.1);
    EXPECT_EQ(picture.GetState(), GameObjectFadeInOut::DONE);
}

TEST_F(GameObjectFadeInOutTest, AFadeTimeOfZeroJumpsToTheEndEvenOnAStepOfZero)
{
    EXPECT_EQ(FindGameVar("EndOfStageCanopicJarMissedFadeInTime").ToString(), "0.3");
    EXPECT_EQ(FindGameVar("EndOfStageCanopicJarMissedFadeOutTime").ToString(), "0.3");
    ScopedGameVar fadeIn("EndOfStageCanopicJarMissedFadeInTime", "0");
    // A negative time must act like zero. Both fades then end on an Update of 0.0, where dividing
    // the step by the fade time would give no usable fraction.
    ScopedGameVar fadeOut("EndOfStageCanopicJarMissedFadeOutTime", "-1");
    GameObjectFadeInOut picture("jar", "gfx/jar", Vector2(0, 0));
    picture.FadeIn();
    picture.Update(0.0);
    EXPECT_EQ(picture.GetState(), GameObjectFadeInOut::SHOWN);
    EXPECT_EQ(picture.GetAlphaFraction(), 1.0);
    picture.FadeOut();
    picture.Update(0.0);
    EXPECT_EQ(picture.GetState(), GameObjectFadeInOut::DONE);
    EXPECT_EQ(picture.GetAlphaFraction(), 0.0);
}

TEST_F(GameObjectFadeInOutTest, OnlyAnOpaqueColourTakesTheFadeAndThePictureIsCentredAtItsOwnSize)
{
    GameObjectFadeInOut picture("jar", "gfx/jar", Vector2(100, 50));
    picture.FadeIn();
    // Half of the 0.3 s fade-in, so an opaque colour is drawn with int(255 * 0.5) = 127, while 128
    // and 0 are passed through unchanged.
    picture.Update(0.15);
    const struct
    {
        Rgba colour;
        int alpha;
    } cases[] = {
        {Rgba(10, 20, 30, 255), int(255.0 * picture.GetAlphaFraction())},
        {Rgba(10, 20, 30, 128), 128},
        {Rgba(10, 20, 30, 0), 0},
    };
    for (const auto& c : cases) {
        recorder.Clear();
        picture.DrawWithColor(c.colour);
        ASSERT_EQ(recorder.GetPrimitives().size(), 1u);
        const auto& corners = recorder.GetPrimitives()[0].vertices;
        EXPECT_EQ(corners.at(3).colour0.a, c.alpha);
        EXPECT_EQ(corners.at(3).colour0.r, 10);
        // Corner 3 is the low one and corner 1 the high one: 16 x 8 pixels around (100, 50) reach
        // from (92, 46) to (108, 54).
        EXPECT_EQ(Vector2(corners.at(3).x, corners.at(3).y), Vector2(92, 46));
        EXPECT_EQ(Vector2(corners.at(1).x, corners.at(1).y), Vector2(108, 54));
    }
    // The expected value above is computed from the picture's own alpha, so this pins it to a
    // fixed number.
    EXPECT_EQ(cases[0].alpha, 127);
}

TEST_F(GameObjectFadeInOutTest, ANamedAnimationComesFirstAndANameWithoutPictureDrawsNothing)
{
    WriteNumberedFrames("gfx/glint", 1);
    ASSERT_TRUE(theAnimSystem->AddAnimSequence(MakeInfo("jar", {{"gfx/glint", false}})));
    // An image of the same name exists too, so the test shows which of the two wins. Its right
    // edge would be at 8, the one-pixel frame's at 0.5.
    WriteTexture("jar", 16, 16);
    GameObjectFadeInOut animated("jar", "jar", Vector2(0, 0));
    animated.DrawWithColor(Rgba(1, 2, 3, 100));
    ASSERT_EQ(recorder.GetPrimitives().size(), 1u);
    // The animation's one-pixel frame, not the 16-pixel image.
    EXPECT_EQ(recorder.GetPrimitives()[0].vertices.at(1).x, 0.5f);

    recorder.Clear();
    GameObjectFadeInOut missing("jar", "gfx/nothing", Vector2(0, 0));
    missing.FadeIn();
    missing.Update(0.4);
    missing.DrawWithColor(Rgba::WHITE);
    EXPECT_TRUE(recorder.GetPrimitives().empty());
    // The states still advance without anything to draw.
    EXPECT_EQ(missing.GetState(), GameObjectFadeInOut::SHOWN);
}
}
