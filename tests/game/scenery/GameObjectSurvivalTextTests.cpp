/*
 * Checks a text that fades over its lifetime and then asks to be destroyed, first by its colour
 * alone and then by what it draws. Update lowers the alpha in proportion to the time passed. For
 * drawing, the text puts its work into a RenderQueue, which is sorted and rendered before the
 * recorded corners are read.
 */
#include "SceneryTestSupport.h"

#include "game/scenery/GameObjectSurvivalText.h"
#include "game/tracks/RenderQueue.h"
#include "platform/host/GXRecorder.h"
#include "platform/host/SoftwareGX.h"
#include "tests/graphics/FontTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace SceneryTestSupport;

namespace
{
// The alpha is the starting alpha times the share of the lifetime left, cut to a whole number: 255
// * 1.5 / 2 = 191.25 gives 191. In the 0.3 s case the fourth step brings the total to 0.4, so the
// result doesn't hang on how three steps of 0.1 round.
TEST(GameObjectSurvivalText, OnlyTheAlphaFallsAndAStepPastTheLifetimeEndsAtZero)
{
    const struct
    {
        Rgba colour;
        double lifetime;
        std::vector<double> steps;
        Rgba expected;
        bool destroyed;
    } cases[] = {
        {Rgba(10, 20, 30, 255), 2.0, {}, Rgba(10, 20, 30, 255), false},
        {Rgba(10, 20, 30, 255), 2.0, {0.5}, Rgba(10, 20, 30, 191), false},
        {Rgba(10, 20, 30, 200), 2.0, {1.0}, Rgba(10, 20, 30, 100), false},
        {Rgba(10, 20, 30, 200), 2.0, {1.0, 5.0}, Rgba(10, 20, 30, 0), true},
        {Rgba(10, 20, 30, 255), 0.3, {0.1, 0.1, 0.1, 0.1}, Rgba(10, 20, 30, 0), true},
        // No lifetime: gone at once, already transparent.
        {Rgba(10, 20, 30, 255), 0.0, {}, Rgba(10, 20, 30, 0), true},
        {Rgba(10, 20, 30, 255), -1.0, {0.1}, Rgba(10, 20, 30, 0), true},
    };
    for (const auto& c : cases) {
        GameObjectSurvivalText text(UnicodeString("3"), Vector2(0, 0), c.colour, c.lifetime, 40.0f);
        for (double step : c.steps)
            text.Update(step);
        EXPECT_EQ(text.GetCurrentColour(), c.expected) << c.lifetime << " after " << c.steps.size();
        EXPECT_EQ(text.ShouldDestroy(), c.destroyed) << c.lifetime << " after " << c.steps.size();
        EXPECT_TRUE(text.CanGameProgress());
    }
}

class GameObjectSurvivalTextDrawTest : public FontTestSupport::FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        // The text is given no font of its own, so the default must be set before it is measured
        // or drawn.
        theFontSystem->SetDefaultFont(&Font("Unit"));
        theRenderer->Startup();
        theGX->SetRecorder(&recorder);
    }
    void TearDown() override
    {
        theGX->SetRecorder(nullptr);
        theRenderer->Shutdown();
        FontTest::TearDown();
    }

    GXRecorder recorder;
};

TEST_F(GameObjectSurvivalTextDrawTest, TheTextIsCentredOnItsMeasuredSizeInTheDefaultFontAboveEverything)
{
    // "ab" at height 10 in the fixture font: 14 wide, each glyph 1 after its pen.
    GameObjectSurvivalText text(UnicodeString("ab"), Vector2(100, 50), Rgba(1, 2, 3, 255), 1.0, 10.0f);
    text.Update(0.5);
    RenderQueue queue;
    text.EnqueueDraw(queue);
    queue.Sort();
    queue.Render();
    queue.Clear();
    ASSERT_EQ(recorder.GetPrimitives().size(), 2u);
    const auto& corner = recorder.GetPrimitives()[0].vertices.at(3);
    // Centring 14 x 10 on (100, 50) puts the low corner at (93, 45), and the first glyph starts 1
    // further right. Half the lifetime is gone, so the alpha is int(127.5) = 127.
    EXPECT_EQ(Vector2(corner.x, corner.y), Vector2(94, 45));
    EXPECT_EQ(corner.colour0.a, 127);

    const GameObjectSurvivalText::GameObjectSurvivalTextDrawRenderCommand command(text);
    EXPECT_EQ(command.GetPass(), 13);
    EXPECT_EQ(command.GetDepth(), 0.0f);
    EXPECT_EQ(command.GetTexture(), nullptr);
    EXPECT_STREQ(command.GetGroup(), "");
}
}
