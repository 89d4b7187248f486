/*
 * Checks how alignment words are parsed and how text becomes glyph quads, at two levels. The
 * placement tests print through a recording renderer and compare the quads it collected, so they
 * cover pen advance, rotation, wrapping and alignment as plain numbers. The last test instead
 * draws a generated compressed font page into a frame buffer and inspects the resulting pixels.
 * Quads pile up in the recorder between prints, so a test that prints more than once clears them
 * first.
 */
#include "FontTestSupport.h"
#include "GoldenImage.h"

#include "graphics/FontBitmap.h"
#include "graphics/PlatformRenderer.h"
#include "platform/host/TPLFormat.h"
#include "platform/host/TPLWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace FontTestSupport;

namespace
{
TEST(TextAlignmentTest, WordsGiveAlignmentsAndDescriptionsGiveWordsBack)
{
    struct Case
    {
        const char* words;
        HorizontalAlignment horizontal;
        VerticalAlignment vertical;
        const char* description;
    };
    // A bare "center" fills whichever axis the other words leave open: alone it centres both, with
    // "top" it centres horizontally, with "left" vertically. Case is ignored, and an unknown word
    // such as "middle" gives the same result as an empty string. Descriptions put the vertical
    // word first.
    const Case cases[] = {
        {"CENTER", HALIGN_CENTER, VALIGN_CENTER, "vcenter hcenter"},
        {"vcenter", HALIGN_NONE, VALIGN_CENTER, "vcenter"},
        {"top center", HALIGN_CENTER, VALIGN_TOP, "top hcenter"},
        {"top left", HALIGN_LEFT, VALIGN_TOP, "top left"},
        {"center left", HALIGN_LEFT, VALIGN_CENTER, "vcenter left"},
        {"Bottom HCenter", HALIGN_CENTER, VALIGN_BOTTOM, "bottom hcenter"},
        {"right", HALIGN_RIGHT, VALIGN_NONE, "right"},
        {"bottom", HALIGN_NONE, VALIGN_BOTTOM, "bottom"},
        {"", HALIGN_NONE, VALIGN_NONE, "None"},
        {"middle", HALIGN_NONE, VALIGN_NONE, "None"},
    };
    for (const Case& c : cases) {
        const HorizontalAlignment horizontal = PlatformRenderer::GetHorizontalAlignmentFromString(c.words);
        const VerticalAlignment vertical = PlatformRenderer::GetVerticalAlignmentFromString(c.words);
        EXPECT_EQ(horizontal, c.horizontal) << c.words;
        EXPECT_EQ(vertical, c.vertical) << c.words;
        EXPECT_EQ(PlatformRenderer::GetAlignmentDescription(horizontal, vertical), c.description) << c.words;
    }
}

class TextPrintingTest : public FontTest
{
protected:
    // The top-left corners of the quads drawn, in order.
    std::vector<Vector2> Corners() const
    {
        // Corners are as recorded, before any rotation is applied to the quad.
        std::vector<Vector2> corners;
        for (const GlyphRecordingRenderer::Quad& quad : renderer.m_quads)
            corners.push_back(quad.mins);
        return corners;
    }

    GlyphRecordingRenderer renderer;
};

TEST_F(TextPrintingTest, GlyphsAdvanceByTheirWidthsAndMissingOnesTakeNoRoom)
{
    const FontBitmap& font = Font("Unit");
    renderer.XYPrintString(Vector2(5, 7), UnicodeString("azb"), font, Rgba::RED, 10.0f, 0.0f);
    // Two quads for three characters: "z" leaves neither a quad nor a gap. The assertion stops the
    // test here on a wrong count, before the indexing below.
    ASSERT_EQ(renderer.m_quads.size(), 2u);
    const GlyphRecordingRenderer::Quad& a = renderer.m_quads[0];
    // The quad starts one unit right of the pen at 5, is 5 wide and is as tall as the size, 10.
    EXPECT_EQ(a.mins, Vector2(6, 7));
    EXPECT_EQ(a.maxs, Vector2(11, 17));
    EXPECT_EQ(a.texCoordMins, Vector2(0.0f, 0.0f));
    EXPECT_EQ(a.texCoordMaxs, Vector2(0.05f, 0.5f));
    EXPECT_EQ(a.colour, Rgba::RED);
    EXPECT_EQ(a.rotation, 0.0f);
    EXPECT_EQ(a.texture, font.GetChar('a').m_texture);
    // "b" starts 8 units from where the pen began, 5 + 8 = 13, as if "z" were not in the string.
    EXPECT_EQ(renderer.m_quads[1].mins, Vector2(13, 7));
}

TEST_F(TextPrintingTest, ThePenFollowsTheAngleAndEachGlyphTurnsInPlace)
{
    renderer.XYPrintString(Vector2(0, 0), UnicodeString("ab"), Font("Unit"), Rgba::WHITE, 10.0f, 90.0f);
    ASSERT_EQ(renderer.m_quads.size(), 2u);
    // The same 8 units now run along y. A tolerance is needed because the cosine of 90 degrees is
    // not exactly zero in floating point. The right edge stays at x = 5 because the quad keeps its
    // upright extents and carries the angle separately.
    EXPECT_NEAR(renderer.m_quads[1].mins.x, 0.0f, 1e-4f);
    EXPECT_NEAR(renderer.m_quads[1].mins.y, 8.0f, 1e-4f);
    EXPECT_NEAR(renderer.m_quads[1].maxs.x, 5.0f, 1e-4f);
    EXPECT_EQ(renderer.m_quads[1].rotation, 90.0f);
}

TEST_F(TextPrintingTest, WrappedLinesAreOneSizeApartAndAligned)
{
    const FontBitmap& font = Font("Wrap");
    const AABB2 box(100, 50, 140, 250);
    struct Case
    {
        HorizontalAlignment horizontal;
        VerticalAlignment vertical;
        std::vector<Vector2> corners;
    };
    // "ab cdef" at size 10 in a box 40 wide: "ab" (20 wide) over "cdef" (40).
    const Case cases[] = {
        {HALIGN_LEFT, VALIGN_TOP, {{100, 50}, {110, 50}, {100, 60}, {110, 60}, {120, 60}, {130, 60}}},
        {HALIGN_NONE, VALIGN_NONE, {{100, 50}, {110, 50}, {100, 60}, {110, 60}, {120, 60}, {130, 60}}},
        {HALIGN_RIGHT, VALIGN_BOTTOM, {{120, 230}, {130, 230}, {100, 240}, {110, 240}, {120, 240}, {130, 240}}},
        {HALIGN_CENTER, VALIGN_CENTER, {{110, 140}, {120, 140}, {100, 150}, {110, 150}, {120, 150}, {130, 150}}},
    };
    for (const Case& c : cases) {
        renderer.m_quads.clear();
        renderer.PrintStringWordWrapped(box, UnicodeString("ab cdef"), Rgba::WHITE, 10.0f, font, c.horizontal,
                                        c.vertical);
        // The space at the break is not drawn: lines end before it.
        EXPECT_EQ(Corners(), c.corners) << PlatformRenderer::GetAlignmentDescription(c.horizontal, c.vertical);
    }
}

TEST_F(TextPrintingTest, EscapedLineBreaksPrintOnTheNextLineAndEmptyTextDrawsNothing)
{
    const FontBitmap& font = Font("Wrap");
    // The string holds a backslash followed by the letter n, not a newline character, and neither
    // of the two is drawn.
    renderer.PrintStringWordWrapped(AABB2(0, 0, 100, 100), UnicodeString("a\\nb"), Rgba::WHITE, 10.0f, font,
                                    HALIGN_LEFT, VALIGN_TOP);
    EXPECT_EQ(Corners(), (std::vector<Vector2>{{0, 0}, {0, 10}}));

    renderer.m_quads.clear();
    renderer.PrintStringWordWrapped(AABB2(0, 0, 100, 100), UnicodeString(""), Rgba::WHITE, 10.0f, font,
                                    HALIGN_CENTER, VALIGN_CENTER);
    EXPECT_TRUE(renderer.m_quads.empty());
}
}

namespace
{
// A one-glyph font whose page is compressed: white ink (a ring) on
// transparency, as compressed pages hold their glyphs.
class CompressedPageTest : public DrawnTextTest
{
protected:
    void SetUp() override
    {
        DrawnTextTest::SetUp();
        std::vector<uint8_t> rgba;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // Measured from texel centres, hence the half, to the middle of the page at 16.
                const float distance = std::hypot(x + 0.5f - 16.0f, y + 0.5f - 16.0f);
                // Texels outside the ring are white too, with zero alpha; alpha is either 0 or
                // 255, with no soft edge in the source.
                rgba.insert(rgba.end(), {255, 255, 255, uint8_t(distance > 7.0f && distance < 12.0f ? 255 : 0)});
            }
        m_data.Write("locale/fonts/Ring_Common0.tpl",
                     TPLWriter::Write(*FindTPLFormatInfo(TPL_FORMAT_CMPR), rgba.data(), 32, 32));
        // Both files must exist before a test asks for the "Ring" font. The glyph covers the whole
        // 32 by 32 page with no side spacing.
        m_data.Write("locale/fonts/Ring_Common.fontdef",
                     "Font { FontChar \"o\" { FontPage 0 Position (0, 0) Size (32, 32) ACWidths (0, 0) } }");
    }
};

TEST_F(CompressedPageTest, GoldenGlyphEdgesAreNeverDarkerThanWhatLiesUnder)
{
    // Magnified four times over light grey, the filtered edges mix the
    // ink with the grey and never with black.
    renderer.SetCoordinateSystem2d(AABB2(0.0f, 0.0f, 640.0f, 480.0f));
    theGX->FillFrameBuffer(GXColor{200, 200, 200, 255});
    renderer.XYPrintString(Vector2(16, 16), UnicodeString("o"), Font("Ring"), Rgba::WHITE, 128.0f, 0.0f);
    const std::vector<uint8_t> frame = FramePixels(160, 160);
    // Halfway across an edge, white at half alpha over 200 gives about 227. Had the transparent
    // side counted as black, the colour would be about 127 and the blend about 164, which lands in
    // the darker count.
    size_t between = 0, ink = 0, darker = 0;
    for (size_t i = 0; i < frame.size(); ++i) {
        darker += frame[i] < 200;
        between += frame[i] > 200 && frame[i] < 255;
        ink += frame[i] == 255;
    }
    EXPECT_EQ(darker, 0u);
    // These lower bounds keep the test from passing on a frame where no glyph was drawn, since
    // plain grey has no darker values either.
    EXPECT_GT(between, 300u);
    EXPECT_GT(ink, 3000u);
    EXPECT_TRUE(GoldenImage::Matches("compressed_page_text", frame, 160, 160));
}
}

