/*
 * Checks the short texts that float up over the field: how they are cut into lines, where they are
 * placed, and how they drift, grow and fade. A text is built at a point, aged by Update and drawn
 * through a render queue; the tests record the quads that reach the graphics layer and compare
 * their places, sizes and colours. Every letter gives two quads, the shadow first and then the
 * letter, and the indices into the recorded quads depend on that. A derived fixture adds the game
 * window to test the field's edges, and a last one compares a frame drawn with the game's own font
 * against a golden image.
 */
#include "SceneryTestSupport.h"

#include "console/GameVarManager.h"
#include "game/scenery/FloatingGameText.h"
#include "game/tracks/RenderQueue.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "graphics/VideoSubsystem.h"
#include "graphics/PlatformRenderer.h"
#include "platform/host/GXRecorder.h"
#include "platform/host/SoftwareGX.h"
#include "tests/graphics/FontTestSupport.h"
#include "tests/graphics/GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

using namespace SceneryTestSupport;

namespace
{

// A glyph quad as the graphics layer received it.
struct Quad
{
    Vector2 topLeft;
    Vector2 size;
    // Taken from the top left corner alone.
    Rgba colour;
};

// The floating texts' font over a page of two square glyphs, A and B, each
// one text size wide; the renderer started, its graphics calls recorded.
class FloatingGameTextTest : public FontTestSupport::FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        // Both glyphs are 10 x 10 with no extra space on either side, so a letter drawn at size 24
        // covers exactly 24 x 24 and the expected places need no font metrics.
        m_data.Write("locale/fonts/FloatingText_Common.fontdef",
                     "Font\n{\n"
                     "    FontChar \"A\" { FontPage 0 Position (0, 0) Size (10, 10) ACWidths (0, 0) }\n"
                     "    FontChar \"B\" { FontPage 0 Position (10, 0) Size (10, 10) ACWidths (0, 0) }\n"
                     "}\n");
        m_data.Write("locale/fonts/FloatingText_Common0.tpl", TextureTestSupport::MakeTextureFile(20, 10, 255, 255, 255));
        theRenderer->Startup();
        FloatingGameText::OnPostInit();
        // Attached last, so that nothing drawn during the set-up ends up among a test's quads.
        theGX->SetRecorder(&recorder);
    }

    void TearDown() override
    {
        // The recorder is a member of this fixture and the graphics layer is not, so it is
        // detached before anything else goes.
        theGX->SetRecorder(nullptr);
        theRenderer->Shutdown();
        FontTest::TearDown();
    }

    // One frame as the scene draws it.
    static void DrawFrame(const std::vector<const FloatingGameText*>& texts)
    {
        // Takes the texts through the queue as a frame does: enqueue, sort, render, clear. The
        // texts have to stay alive until Render is done.
        RenderQueue queue;
        for (const FloatingGameText* text : texts)
            text->EnqueueDraw(queue);
        queue.Sort();
        queue.Render();
        queue.Clear();
    }

    std::vector<Quad> TakeQuads()
    {
        std::vector<Quad> quads;
        for (const GXRecorder::Primitive& primitive : recorder.GetPrimitives()) {
            // The fourth corner is the top left, the second the bottom right.
            const auto& v = primitive.vertices;
            // The size is the bottom right corner minus the top left: corners at (100, 200) and
            // (124, 224) give 24 x 24. A primitive with fewer than four corners makes at() throw,
            // which fails the test.
            quads.push_back({Vector2(v.at(3).x, v.at(3).y), Vector2(v.at(1).x - v.at(3).x, v.at(1).y - v.at(3).y),
                             Rgba(v.at(3).colour0.r, v.at(3).colour0.g, v.at(3).colour0.b, v.at(3).colour0.a)});
        }
        // Emptied, so the next call returns just what was drawn after this one.
        recorder.Clear();
        return quads;
    }

    // The alpha of a one-line text's letter after living the given time.
    int AlphaAt(double elapsed)
    {
        FloatingGameText text(Vector2(100, 100), UnicodeString("A"), Rgba::WHITE);
        text.Update(elapsed);
        DrawFrame({&text});
        const std::vector<Quad> quads = TakeQuads();
        // One letter, so quad 0 is the shadow and quad 1 the letter. Both are recorded even when
        // the alpha is 0.
        EXPECT_EQ(quads.size(), 2u);
        EXPECT_EQ(quads.at(0).colour.a, quads.at(1).colour.a) << "shadow and text fade alike";
        return quads.at(1).colour.a;
    }

    GXRecorder recorder;
};

// Needs no fixture, as the cutting works without a font or a renderer. A carriage return stays on
// its line and spaces are kept; just the line feeds and the empty lines go.
TEST(FloatingGameTextLines, OnlyLineFeedsCutAndEmptyLinesVanish)
{
    const struct
    {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"A\n\nB\n", {"A", "B"}},
        {"", {}},
        {"\n\n", {}},
        {"\nx", {"x"}},
        {"one\r\ntwo", {"one\r", "two"}},
        {" a b ", {" a b "}},
    };
    for (const auto& c : cases) {
        const FloatingGameText text(Vector2(0, 0), UnicodeString(c.text), Rgba::WHITE);
        std::vector<std::string> lines;
        for (const UnicodeString& line : text.GetLines())
            lines.push_back(line.GetStringVersion());
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

TEST(FloatingGameTextVariables, TheFiveAreArchivedInTheirOrderWithTheirDefaults)
{
    // The other tests take their numbers from these defaults: size 24, a life of 1.5 seconds, a
    // rise of 25, a fade of 0.25 and a shadow 1 to the right and 1 down.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"FloatingGameTextDropShadowOffset", "( 1, 1 )"},
        {"FloatingGameTextScale", "24"},
        {"FloatingGameTextLifetime", "1.5"},
        {"FloatingGameTextRelativeEndPosition", "( 0, -25 )"},
        {"FloatingGameTextFadeTime", "0.25"},
    };
    std::vector<std::pair<std::string, std::string>> found;
    for (GameVar* variable : theGameVarManager->FindGameVarsByPrefix("FloatingGameText")) {
        found.emplace_back(variable->GetName().c_str(), variable->ToString());
        EXPECT_TRUE(variable->IsArchived()) << variable->GetName().c_str();
        EXPECT_EQ(variable->GetDescription(), "(No description)");
    }
    // The whole list is compared, so a further variable with this prefix would fail here too.
    EXPECT_EQ(found, expected);
}

TEST_F(FloatingGameTextTest, LinesStackUpwardsFromThePointEachShadowBeforeItsText)
{
    // The tint is given with alpha 0, but the letters are expected at 255: the fade sets the
    // alpha, not the colour passed in.
    FloatingGameText text(Vector2(100, 200), UnicodeString("A\n\nB\n"), Rgba(10, 20, 30, 0));
    text.Update(0.75);
    DrawFrame({&text});

    // Half way through its life: size 26.5, risen by 25 x sin(pi / 4).
    const float size = 26.5f;
    const Vector2 rise = Vector2(0.0f, -25.0f) * static_cast<float>(std::sin(std::numbers::pi / 4.0));
    // The last line's top is at the point and earlier lines go one size higher each. The rise is
    // about 17.7, so B's top is near 182.3 and A's near 155.8; both start at 100 - 13.25 = 86.75.
    const Vector2 lineB = Vector2(100, 200) + rise - Vector2(size / 2.0f, 0.0f);
    const Vector2 lineA = Vector2(100, 200) + Vector2(0.0f, -size) + rise - Vector2(size / 2.0f, 0.0f);
    const Rgba shadow(0, 0, 0, 255);
    const Rgba tint(10, 20, 30, 255);
    const std::vector<Quad> quads = TakeQuads();
    ASSERT_EQ(quads.size(), 4u);
    // Line by line from the top, with the shadow before the letter so that the letter covers it.
    const Quad expected[] = {{lineA + Vector2(1, 1), {size, size}, shadow},
                             {lineA, {size, size}, tint},
                             {lineB + Vector2(1, 1), {size, size}, shadow},
                             {lineB, {size, size}, tint}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(quads[i].topLeft.x, expected[i].topLeft.x) << i;
        EXPECT_FLOAT_EQ(quads[i].topLeft.y, expected[i].topLeft.y) << i;
        EXPECT_FLOAT_EQ(quads[i].size.x, size) << i;
        EXPECT_EQ(quads[i].colour, expected[i].colour) << i;
    }
}

// The same over the game's 800 x 600 field.
class FloatingGameTextInFieldTest : public FloatingGameTextTest
{
protected:
    void SetUp() override
    {
        // The window comes after the base set-up and goes before the base tear-down. Its gameplay
        // region is the field that the texts are kept inside.
        FloatingGameTextTest::SetUp();
        theVideoSystem.Create();
        theVideoSystem.Startup();
        theGameRenderWindow.DoCreate();
        theGameRenderWindow->SetupViewport(Vector2(800, 600), Vector2(1067, 600));
    }

    void TearDown() override
    {
        theGameRenderWindow.DoDestroy();
        theVideoSystem.Shutdown();
        theVideoSystem.DoDestroy();
        FloatingGameTextTest::TearDown();
    }
};

TEST_F(FloatingGameTextInFieldTest, ALineNearASideOfTheFieldIsMovedInWithItsShadow)
{
    // Two letters of size 24: 48 wide, and the shadow one more to the right;
    // kept 4 inside either side.
    const struct
    {
        // The middle of the text; left is where its first letter must start. At 772 it would start
        // at 748 and the shadow would end at 748 + 49 = 797, past the limit of 796, so it moves to
        // 747. At 28 it starts at exactly 4 and stays put.
        float x;
        float left;
    } cases[] = {{400.0f, 376.0f}, {28.0f, 4.0f}, {10.0f, 4.0f}, {-30.0f, 4.0f}, {772.0f, 747.0f}, {790.0f, 747.0f},
                 {900.0f, 747.0f}};
    for (const auto& c : cases) {
        const FloatingGameText text(Vector2(c.x, 300), UnicodeString("AB"), Rgba::WHITE);
        // The text has not been aged, so it is fully transparent and still at size 24; its quads
        // are recorded all the same.
        DrawFrame({&text});
        std::vector<float> letters;
        std::vector<float> shadows;
        // White letters have red at 255 and black shadows have 0, which tells the two apart.
        for (const Quad& quad : TakeQuads())
            (quad.colour.r == 255 ? letters : shadows).push_back(quad.topLeft.x);
        std::sort(letters.begin(), letters.end());
        std::sort(shadows.begin(), shadows.end());
        EXPECT_EQ(letters, (std::vector<float>{c.left, c.left + 24.0f})) << c.x;
        EXPECT_EQ(shadows, (std::vector<float>{c.left + 1.0f, c.left + 25.0f})) << c.x;
    }
}

// A text whose lines would cross the top or the foot of the field is moved
// in whole, its lines one size apart, 4 inside the edge (the foot counts
// the shadow's one below the letters).
TEST_F(FloatingGameTextInFieldTest, ATextNearTheTopOrTheFootIsMovedInWhole)
{
    const struct
    {
        // The last line's top before drift and limits. Three lines at 40 would have tops at -8, 16
        // and 40, so all move down by 12. At the foot, 571 + 24 + 1 for the shadow is 596, the
        // lowest allowed, so two lines at 590 move up by 19 to 547 and 571.
        float y;
        const char* text;
        double elapsed;
        std::vector<float> tops;
    } cases[] = {
        {300.0f, "A\nB", 0.0, {276.0f, 300.0f}},
        {40.0f, "A\nB\nA", 0.0, {4.0f, 28.0f, 52.0f}},
        {-50.0f, "A", 0.0, {4.0f}},
        // At the end of its drift, 25 higher and 29 tall.
        {40.0f, "A\nB", 1.5, {4.0f, 33.0f}},
        {571.0f, "A", 0.0, {571.0f}},
        {590.0f, "A", 0.0, {571.0f}},
        {590.0f, "A\nB", 0.0, {547.0f, 571.0f}},
    };
    for (const auto& c : cases) {
        // The middle of the field's width, so the sides play no part.
        FloatingGameText text(Vector2(400, c.y), UnicodeString(c.text), Rgba::WHITE);
        text.Update(c.elapsed);
        DrawFrame({&text});
        // Left unsorted, so the check also holds the lines to being drawn from the top down.
        std::vector<float> tops;
        for (const Quad& quad : TakeQuads())
            if (quad.colour.r == 255)
                tops.push_back(quad.topLeft.y);
        EXPECT_EQ(tops, c.tops) << c.y << " " << c.text;
    }
}

TEST_F(FloatingGameTextTest, TheTextDriftsAndGrowsOverItsLifeAndEndsExactlyAtIt)
{
    const Vector2 start(300, 400);
    const struct
    {
        // The ages add up: 0.25 and 0.5 reach half of the 1.5 seconds, where the size is half way
        // from 24 to 29 but the rise, following a sine, is already 25 x 0.707. In the last case
        // 4.4 seconds count as 1.5, so the text does not overshoot.
        std::vector<double> steps;
        float rise;
        float size;
        bool destroyed;
    } cases[] = {
        {{}, 0.0f, 24.0f, false},
        {{0.25, 0.5}, 25.0f * static_cast<float>(std::sin(std::numbers::pi / 4.0)), 26.5f, false},
        {{1.0, 0.5}, 25.0f, 29.0f, true},
        {{1.4, 3.0}, 25.0f, 29.0f, true},
    };
    for (const auto& c : cases) {
        FloatingGameText text(start, UnicodeString("B"), Rgba::WHITE);
        for (double step : c.steps)
            text.Update(step);
        EXPECT_EQ(text.ShouldDestroy(), c.destroyed) << c.size;
        // Holds in every case, for finished texts as well.
        EXPECT_FALSE(text.CanGameProgress());
        DrawFrame({&text});
        const Quad letter = TakeQuads().at(1);
        EXPECT_FLOAT_EQ(letter.size.y, c.size);
        // Growing keeps the text centred on its point: at size 29 it starts 14.5 to the left of
        // 300.
        EXPECT_FLOAT_EQ(letter.topLeft.x, 300.0f - c.size / 2.0f) << c.size;
        EXPECT_FLOAT_EQ(letter.topLeft.y, 400.0f - c.rise) << c.size;
    }
}

TEST_F(FloatingGameTextTest, ALifetimeOfZeroKeepsTheStartAndEndsAtOnceAndOneBelowZeroIsTransparent)
{
    ScopedGameVar lifetime("FloatingGameTextLifetime", "0");
    FloatingGameText text(Vector2(50, 60), UnicodeString("A"), Rgba::WHITE);
    EXPECT_TRUE(text.ShouldDestroy());
    // With no lifetime the share of life gone would be 0 / 0; the start must come back unchanged
    // instead.
    EXPECT_EQ(text.EvaluatePositionForTime(0.0, Vector2(50, 60)), Vector2(50, 60));
    DrawFrame({&text});
    // The size stays at its starting value for the same reason.
    EXPECT_FLOAT_EQ(TakeQuads().at(1).size.x, 24.0f);

    // Below zero the one draw before the scene deletes it is transparent.
    ScopedGameVar negative("FloatingGameTextLifetime", "-1");
    FloatingGameText early(Vector2(50, 60), UnicodeString("A"), Rgba::WHITE);
    early.Update(0.1);
    EXPECT_TRUE(early.ShouldDestroy());
    DrawFrame({&early});
    EXPECT_EQ(TakeQuads().at(1).colour.a, 0);
}

TEST_F(FloatingGameTextTest, TheFadeFollowsTheFadeTimeReadAtEveryDraw)
{
    // The alpha is 255 times the share of the fade, cut to a whole number: 0.125 of 0.25 gives
    // 127.5, so 127, on the way in and, at 1.375, on the way out. With a fade time of 1, 0.9 gives
    // 229, while 1.2 is past the fade-in and has 0.3 left, giving 76. A fade time of 0 means full
    // opacity from start to end.
    const struct
    {
        const char* fadeTime;
        double elapsed;
        int alpha;
    } cases[] = {
        {"0.25", 0.0, 0},    {"0.25", 0.125, 127}, {"0.25", 0.25, 255}, {"0.25", 0.75, 255},
        {"0.25", 1.25, 255}, {"0.25", 1.375, 127}, {"0.25", 1.5, 0},    {"0", 0.0, 255},
        {"0", 1.5, 255},
        // Above half the lifetime the fade-in rule comes first: 0.9 of it,
        // not 0.6 of the fade-out.
        {"1", 0.9, 229},     {"1", 1.2, 76},
    };
    for (const auto& c : cases) {
        ScopedGameVar fadeTime("FloatingGameTextFadeTime", c.fadeTime);
        EXPECT_EQ(AlphaAt(c.elapsed), c.alpha) << c.fadeTime << " at " << c.elapsed;
    }
}

TEST_F(FloatingGameTextTest, SizeAndDriftAreCopiedAtBirthWhileTheFadeTimeAppliesAtOnce)
{
    FloatingGameText older(Vector2(100, 100), UnicodeString("A"), Rgba::WHITE);
    // Changed between the two constructions, so the older text must keep size 24 while the newer
    // one takes 10.
    ScopedGameVar scale("FloatingGameTextScale", "10");
    ScopedGameVar fadeTime("FloatingGameTextFadeTime", "0");
    FloatingGameText newer(Vector2(100, 100), UnicodeString("B"), Rgba::WHITE);
    DrawFrame({&older, &newer});
    const std::vector<Quad> quads = TakeQuads();
    ASSERT_EQ(quads.size(), 4u);
    // Quads 1 and 3 are the letters of the older and the newer text; 0 and 2 are their shadows.
    EXPECT_FLOAT_EQ(quads[1].size.x, 24.0f);
    EXPECT_FLOAT_EQ(quads[3].size.x, 10.0f);
    // At age 0 the default fade would give 0. Getting 255 shows that the older text too uses the
    // fade time set after it was built.
    EXPECT_EQ(quads[1].colour.a, 255);
}

TEST_F(FloatingGameTextTest, ItsCommandSortsAboveTheNamedPassesAndEqualOnesKeepTheirOrder)
{
    const FloatingGameText text(Vector2(0, 0), UnicodeString("A"), Rgba::WHITE);
    const FloatingGameText::FloatingGameTextDrawRenderCommand command(text);
    // Pass, depth and texture are the same for all floating texts, so sorting cannot tell them
    // apart, and they must come out in the order they were enqueued.
    EXPECT_EQ(command.GetPass(), 12);
    EXPECT_EQ(command.GetDepth(), 0.0f);
    EXPECT_EQ(command.GetTexture(), nullptr);
    EXPECT_STREQ(command.GetGroup(), "FloatingGameText");

    // Enqueued B, A, B: drawn in that order.
    const FloatingGameText first(Vector2(0, 0), UnicodeString("B"), Rgba::RED);
    const FloatingGameText third(Vector2(0, 0), UnicodeString("B"), Rgba::BLUE);
    DrawFrame({&first, &text, &third});
    std::vector<Rgba> letters;
    const std::vector<Quad> quads = TakeQuads();
    // Starts at 1 and steps by 2 to skip the shadows. The alpha is left out of the comparison
    // because texts of age 0 are drawn with 0.
    for (size_t i = 1; i < quads.size(); i += 2)
        letters.push_back(Rgba(quads[i].colour.r, quads[i].colour.g, quads[i].colour.b));
    EXPECT_EQ(letters, (std::vector<Rgba>{Rgba::RED, Rgba::WHITE, Rgba::BLUE}));
}
}

namespace
{
// The game's own floating-text font drawn by the software graphics layer.
class FloatingGameTextFrameTest : public FontTestSupport::FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        // The real font files are copied into the test's data folder before OnPostInit, in place
        // of the two-glyph font used above.
        for (const char* file : {"FloatingText_Common.fontdef", "FloatingText_Common0.tpl"})
            m_data.Write(std::string("locale/fonts/") + file,
                         FontTestSupport::ReadBytes(std::string(QUIL_SOURCE_DIR "/data/locale/fonts/") + file));
        theRenderer->Startup();
        // Coordinates, viewport and scissor share one size, so one unit is one pixel of the golden
        // image.
        theRenderer->SetCoordinateSystem2d(0, 0, WIDTH, HEIGHT);
        theGX->SetViewport(0, 0, WIDTH, HEIGHT, 0, 1);
        theGX->SetScissor(0, 0, WIDTH, HEIGHT);
        // A plain colour to blend over, so that half-faded letters differ from opaque ones in the
        // image.
        theGX->FillFrameBuffer(GXColor{40, 60, 90, 255});
        FloatingGameText::OnPostInit();
    }

    void TearDown() override
    {
        theRenderer->Shutdown();
        FontTest::TearDown();
    }

    static std::vector<uint8_t> Frame()
    {
        // Three bytes a pixel, row by row from the top, starting with the lowest byte of each
        // pixel; the highest byte is dropped.
        std::vector<uint8_t> rgb;
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                const uint32_t pixel = theGX->GetPixel(x, y);
                rgb.insert(rgb.end(), {uint8_t(pixel), uint8_t(pixel >> 8), uint8_t(pixel >> 16)});
            }
        }
        return rgb;
    }

    // Wide enough for three texts, each in the middle of its own 160 pixels.
    static constexpr int WIDTH = 480;
    static constexpr int HEIGHT = 120;
};

// Three points texts of three lines, fading in, half way and fading out.
TEST_F(FloatingGameTextFrameTest, PointsTextsFadeDriftAndGrowAsTheGoldenFrameShows)
{
    // Alpha 127 on the way in, 255 half way, and 127 on the way out.
    const double times[] = {0.125, 0.75, 1.375};
    // Keeps the texts alive and at fixed addresses until the queue has been rendered.
    std::vector<std::unique_ptr<FloatingGameText>> texts;
    RenderQueue queue;
    for (int i = 0; i < 3; ++i) {
        // 86 is the top of the last line before the drift, which leaves room for two lines above
        // it. Half way through, at size 26.5 and risen by 17.7, the lines reach from about 15 to
        // 95 of the 120 rows.
        texts.push_back(std::make_unique<FloatingGameText>(Vector2(80.0f + 160.0f * i, 86.0f),
                                                           UnicodeString("+1500\nCOMBO x3\nBONUS!"), Rgba::GOLD));
        texts.back()->Update(times[i]);
        texts.back()->EnqueueDraw(queue);
    }
    queue.Sort();
    queue.Render();
    queue.Clear();
    EXPECT_TRUE(GoldenImage::Matches("floating_text", Frame(), WIDTH, HEIGHT));
}
}
