/*
 * Draws small scenes through a software renderer with the GX interface and checks the pixels it
 * leaves in the frame buffer. The fixture sets up pixel coordinates and a black frame, its Use
 * helpers choose vertex layout and shading together, and Draw sends vertices in the layout chosen
 * last. Tests then compare single pixels, pixel counts, heap sizes or stored golden pictures. The
 * rasteriser tests leave the fixture out and draw each scene twice, by a specialised path and by
 * the general shader, over equal backgrounds. State set in gx holds from one draw to the next
 * within a test, so the order of calls matters.
 */
#include "core/HeapManagerTable.h"
#include "core/Rgba.h"
#include "core/WiiHeapManager.h"
#include "platform/host/DisplayBufferFormat.h"
#include "platform/host/GXRasterizer.h"
#include "platform/host/GXTexels.h"
#include "platform/host/GXRecorder.h"
#include "platform/host/GXTexObj.h"
#include "platform/host/SoftwareGX.h"
#include "platform/host/TPLFormat.h"
#include "platform/host/TPLTexelCodec.h"
#include "tests/graphics/GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr GXColor WHITE{255, 255, 255, 255};

// Packs a colour the way GetPixel returns it: red in the lowest byte, then green, blue, and 255 on
// top. Rgb(1, 2, 3) is 0xFF030201. As the top byte is set here, a result is never 0, which the
// copy-clear cases use to mark a pixel they leave unchecked.
uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b)
{
    return r | (g << 8) | (b << 16) | 0xFF000000u;
}

// Holds the largest vertex the fixture can send. The defaults let a test write just position and
// colour; Draw leaves out the fields that the current layout does not have, so setting s, t or
// colour1 has no effect under UseColour.
struct Vertex
{
    float x, y;
    GXColor colour;
    float s = 0.0f, t = 0.0f;
    GXColor colour1{0, 0, 0, 0};
};

// Width × height texels made by a function of (x, y) giving bytes R, G, B, A.
template <class F>
GXTexObj MakeTexture(uint16_t width, uint16_t height, F texel, GXTexWrapMode wrap = GXTexWrapMode::Clamp)
{
    // Filled row by row from y = 0, so texel (x, y) starts at byte (y * width + x) * 4. The one
    // wrap mode is used for both directions.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const GXColor c = texel(x, y);
            rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        }
    }
    GXTexObj texture;
    texture.InitFromRGBA(rgba.data(), width, height, wrap, wrap, false);
    return texture;
}

// Draws in pixel coordinates (y down) over the whole frame buffer, with
// vertex format 0 = position + colour, 1 = + texture coordinate, 2 = + second colour.
class SoftwareGXTest : public ::testing::Test
{
protected:
    // The projection spans 640 by 480 units over a viewport of the same size, so one unit is one
    // pixel and pixel (x, y) has its centre at (x + 0.5, y + 0.5). The three formats are described
    // alike; which attributes a vertex really carries is decided by Describe.
    void SetUp() override
    {
        gx = std::make_unique<SoftwareGX>();
        gx->SetProjection(Mtx44::Ortho(0, 480, 0, 640, 0, 1), GXProjectionType::Orthographic);
        gx->SetViewport(0, 0, 640, 480, 0, 1);
        gx->SetScissor(0, 0, 640, 480);
        for (GXVtxFmt format = 0; format < 3; ++format) {
            gx->SetVtxAttrFmt(format, GXAttr::Position, GXCompCount::Two, GXCompType::F32, 0);
            gx->SetVtxAttrFmt(format, GXAttr::Color0, GXCompCount::RGBA, GXCompType::RGBA8, 0);
            gx->SetVtxAttrFmt(format, GXAttr::Color1, GXCompCount::RGBA, GXCompType::RGBA8, 0);
            gx->SetVtxAttrFmt(format, GXAttr::TexCoord0, GXCompCount::ST, GXCompType::F32, 0);
        }
        gx->FillFrameBuffer(GXColor{0, 0, 0, 255});
        UseColour();
    }

    // Sets the vertex descriptor and the matching format number together, so that Draw sends what
    // gx expects. Format 2 makes Draw send a texture coordinate as well, so colour1 must be asked
    // for along with texture, as UseColour1 does.
    void Describe(bool texture, bool colour1)
    {
        gx->ClearVtxDesc();
        gx->SetVtxDesc(GXAttr::Position, GXAttrType::Direct);
        gx->SetVtxDesc(GXAttr::Color0, GXAttrType::Direct);
        gx->SetVtxDesc(GXAttr::Color1, colour1 ? GXAttrType::Direct : GXAttrType::None);
        gx->SetVtxDesc(GXAttr::TexCoord0, texture ? GXAttrType::Direct : GXAttrType::None);
        m_format = colour1 ? 2 : texture ? 1 : 0;
    }

    // Shows the interpolated vertex colour alone. Setting the stage count back to 1 is what takes
    // a second stage left by UseSeparateAlpha or UseColour1 out of use; textures loaded earlier
    // stay loaded.
    void UseColour()
    {
        Describe(false, false);
        gx->SetNumTevStages(1);
        gx->SetTevOrder(0, GXTexCoordID::TexCoordNull, GXTexMapID::TexMapNull, GXChannelID::Color0A0);
        gx->SetTevOp(0, GXTevMode::PassClr);
    }

    // Multiplies the texel by the vertex colour, so a white vertex shows the texture unchanged.
    // Several callers pass a temporary object and draw after it is gone, so the loaded state must
    // not lean on the argument.
    void UseTexture(const GXTexObj& texture)
    {
        Describe(true, false);
        gx->LoadTexObj(texture, GXTexMapID::TexMap0);
        gx->SetNumTevStages(1);
        gx->SetTevOrder(0, GXTexCoordID::TexCoord0, GXTexMapID::TexMap0, GXChannelID::Color0A0);
        gx->SetTevOp(0, GXTevMode::Modulate);
    }

    // The alpha texture's green channel times the vertex alpha becomes the alpha.
    void UseSeparateAlpha(const GXTexObj& colour, const GXTexObj& alpha)
    {
        // Stage 0 gives texture times vertex colour. It also writes an alpha, from the colour
        // texture's own, but stage 1 does not read APrev, so that value is dropped.
        UseTexture(colour);
        gx->LoadTexObj(alpha, GXTexMapID::TexMap1);
        gx->SetNumTevStages(2);
        // Swap table 1 puts green into all four channels, and stage 1 reads its texture through it
        // while the vertex colour keeps table 0. TexA in stage 1 therefore means the alpha
        // texture's green.
        gx->SetTevSwapModeTable(GXTevSwapSel::Swap1, GXTevColorChan::Green, GXTevColorChan::Green,
                                GXTevColorChan::Green, GXTevColorChan::Green);
        gx->SetTevSwapMode(1, GXTevSwapSel::Swap0, GXTevSwapSel::Swap1);
        gx->SetTevOrder(1, GXTexCoordID::TexCoord0, GXTexMapID::TexMap1, GXChannelID::Color0A0);
        // A stage computes d + (1 - c) * a + c * b. With a, b and c zero the colour of stage 0
        // passes through; for the alpha, b is TexA and c is RasA, which gives their product. Green
        // 255 under vertex alpha 128 gives 128.
        gx->SetTevColorIn(1, GXTevColorArg::Zero, GXTevColorArg::Zero, GXTevColorArg::Zero, GXTevColorArg::CPrev);
        gx->SetTevAlphaIn(1, GXTevAlphaArg::Zero, GXTevAlphaArg::TexA, GXTevAlphaArg::RasA, GXTevAlphaArg::Zero);
        gx->SetTevColorOp(1, GXTevOp::Add, GXTevBias::Zero, GXTevScale::Scale1, true, GXTevRegID::Prev);
        gx->SetTevAlphaOp(1, GXTevOp::Add, GXTevBias::Zero, GXTevScale::Scale1, true, GXTevRegID::Prev);
    }

    void UseColour1(const GXTexObj& texture)
    {
        // UseTexture describes vertices without a second colour, so Describe must come after it.
        // The other way round, Draw would send format 1 and Color1 would never arrive.
        UseTexture(texture);
        Describe(true, true);
        gx->SetNumTevStages(2);
        gx->SetTevOrder(1, GXTexCoordID::TexCoordNull, GXTexMapID::TexMapNull, GXChannelID::Color1A1);
        // With a = 0, b = RasC, c = One and d = CPrev the stage adds the second colour to the
        // modulated texel, and the clamp flag holds the sum at 255. The alpha of stage 0 passes on
        // unchanged, so the second colour's alpha plays no part.
        gx->SetTevColorIn(1, GXTevColorArg::Zero, GXTevColorArg::RasC, GXTevColorArg::One, GXTevColorArg::CPrev);
        gx->SetTevAlphaIn(1, GXTevAlphaArg::Zero, GXTevAlphaArg::Zero, GXTevAlphaArg::Zero, GXTevAlphaArg::APrev);
        gx->SetTevColorOp(1, GXTevOp::Add, GXTevBias::Zero, GXTevScale::Scale1, true, GXTevRegID::Prev);
        gx->SetTevAlphaOp(1, GXTevOp::Add, GXTevBias::Zero, GXTevScale::Scale1, true, GXTevRegID::Prev);
    }

    void Blend(GXBlendFactor source, GXBlendFactor destination)
    {
        gx->SetBlendMode(GXBlendMode::Blend, source, destination, GXLogicOp::NoOp);
    }

    void Draw(GXPrimitive primitive, const std::vector<Vertex>& vertices)
    {
        // Begin is told the number of vertices, and End rejects a primitive that got fewer. The
        // count is sent as 16 bits, so a list must stay below 65536 vertices.
        gx->Begin(primitive, m_format, uint16_t(vertices.size()));
        for (const Vertex& v : vertices) {
            // The attributes must follow in the order position, first colour, second colour,
            // texture coordinate; gx checks each call against the descriptor and stops the program
            // on one out of turn.
            gx->Position2f32(v.x, v.y);
            gx->Color4u8(v.colour.r, v.colour.g, v.colour.b, v.colour.a);
            if (m_format == 2)
                gx->Color4u8(v.colour1.r, v.colour1.g, v.colour1.b, v.colour1.a);
            if (m_format >= 1)
                gx->TexCoord2f32(v.s, v.t);
        }
        gx->End();
    }

    // An axis-aligned quad in the renderer's corner order, texture (0,0)-(1,1) over it.
    void Rect(float x0, float y0, float x1, float y1, GXColor colour, float s1 = 1.0f, float t1 = 1.0f)
    {
        // Corners run top right, bottom right, bottom left, top left when y points down. The
        // recorder test relies on this order. An s1 or t1 above 1 runs past the texture's edge and
        // so shows the wrap mode.
        Draw(GXPrimitive::Quads, {{x1, y0, colour, s1, 0}, {x1, y1, colour, s1, t1}, {x0, y1, colour, 0, t1},
                                  {x0, y0, colour, 0, 0}});
    }

    // Gives the top left part of the frame as R, G, B bytes, row by row, for the golden
    // comparisons. The fourth byte is dropped, so a golden picture says nothing about it.
    std::vector<uint8_t> Crop(int width, int height) const
    {
        std::vector<uint8_t> rgb;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint32_t p = gx->GetPixel(x, y);
                rgb.insert(rgb.end(), {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16)});
            }
        }
        return rgb;
    }

    // Compares whole pixels, the top byte included, and looks at the first 480 rows, so anything
    // drawn below them is not counted.
    int CountPixels(uint32_t pixel) const
    {
        int count = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                count += gx->GetPixel(x, y) == pixel;
        return count;
    }

    // A checkerboard of 8-pixel squares under the first width × height pixels.
    void Checkerboard(int width, int height)
    {
        // Uses Rect and so draws with whatever shading and blending are current. The golden tests
        // call it first, while the plain colour set by SetUp still holds; after UseTexture the
        // squares would be textured.
        for (int y = 0; y < height; y += 8)
            for (int x = 0; x < width; x += 8) {
                // As x and y are multiples of 8, (x + y) / 8 changes parity from square to square:
                // (0, 0) gives 60 and (8, 0) gives 200. Blue is half of that, so a picture with
                // swapped channels would differ.
                const uint8_t v = ((x + y) / 8) % 2 ? 200 : 60;
                Rect(float(x), float(y), float(x + 8), float(y + 8), GXColor{v, v, uint8_t(v / 2), 255});
            }
    }

    // Made anew by SetUp for each test, so no state passes from one test to another.
    std::unique_ptr<SoftwareGX> gx;
    // The format number Draw passes to Begin. Describe keeps it in step with the descriptor; a
    // test that calls Begin itself has to choose the number on its own.
    GXVtxFmt m_format = 0;
};

// Ten columns by five rows make 50 pixels. The far edges are exclusive: pixel 12 has its centre at
// 12.5, beyond the edge at 12, while pixel 11 with its centre at 11.5 is inside.
TEST_F(SoftwareGXTest, RectanglesCoverThePixelsWhoseCentresTheyHold)
{
    Rect(2, 3, 12, 8, WHITE);
    EXPECT_EQ(CountPixels(Rgb(255, 255, 255)), 50);
    EXPECT_EQ(gx->GetPixel(2, 3), Rgb(255, 255, 255));
    EXPECT_EQ(gx->GetPixel(11, 7), Rgb(255, 255, 255));
    EXPECT_EQ(gx->GetPixel(12, 7), Rgb(0, 0, 0));
    EXPECT_EQ(gx->GetPixel(11, 8), Rgb(0, 0, 0));
}

TEST_F(SoftwareGXTest, TrianglesSharingEdgesTouchEveryPixelExactlyOnce)
{
    // Added up, a pixel drawn twice would show 20 instead of 10.
    Blend(GXBlendFactor::One, GXBlendFactor::One);
    // The two triangles share the slanted edge from (10.3, 10.7) to (47.1, 40.2), given with the
    // same numbers in both. Together they cover about 1100 pixels.
    const GXColor c{10, 10, 10, 255};
    Draw(GXPrimitive::Triangles, {{10.3f, 10.7f, c}, {50.6f, 12.2f, c}, {47.1f, 40.2f, c},
                                  {10.3f, 10.7f, c}, {47.1f, 40.2f, c}, {8.9f, 38.5f, c}});
    // A fan of slices around a centre, with edges at every angle.
    std::vector<Vertex> fan{{200.25f, 200.75f, c}};
    for (int i = 0; i <= 17; ++i) {
        // Taking i modulo 17 makes the last rim vertex equal to the first to the bit. With an
        // angle of 2 pi instead of 0, rounding could shift the closing edge and leave a gap or an
        // overlap.
        const double a = 2.0 * M_PI * (i % 17) / 17.0;
        fan.push_back({float(200.25 + 60 * std::cos(a)), float(200.75 + 60 * std::sin(a)), c});
    }
    Draw(GXPrimitive::TriangleFan, fan);
    // The first check finds overlaps, the second finds gaps or missing slices on a large scale:
    // the fan covers about 11050 pixels and the triangles about 1100, together just above the
    // 11000 asked for.
    EXPECT_EQ(CountPixels(Rgb(20, 20, 20)), 0);
    EXPECT_GT(CountPixels(Rgb(10, 10, 10)), 1000 + 10000);
}

// Four texels over four pixels put each pixel centre on a texel centre, where bilinear sampling
// gives one texel its full weight. White vertices leave the product unchanged, so exact equality
// can be asked for.
TEST_F(SoftwareGXTest, TexelsDrawnOneToOneAreCopiedExactly)
{
    const GXTexObj texture =
        MakeTexture(4, 4, [](int x, int y) { return GXColor{uint8_t(x * 60), uint8_t(y * 60), 7, 255}; });
    UseTexture(texture);
    Rect(20, 30, 24, 34, WHITE);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(gx->GetPixel(20 + x, 30 + y), Rgb(uint8_t(x * 60), uint8_t(y * 60), 7)) << x << "," << y;
}

TEST_F(SoftwareGXTest, SamplingIsBilinearAndClampsOrRepeatsAtTheEdges)
{
    const auto blackWhite = [](int x, int) { return x == 0 ? GXColor{0, 0, 0, 255} : WHITE; };
    // Two texels over 64 pixels are 32 pixels each, with centres at 16 and 48. Before the first
    // and after the second centre the clamped value holds.
    UseTexture(MakeTexture(2, 1, blackWhite, GXTexWrapMode::Clamp));
    Rect(0, 0, 64, 1, WHITE);
    EXPECT_EQ(gx->GetPixel(0, 0), Rgb(0, 0, 0));     // clamped before the first centre
    EXPECT_EQ(gx->GetPixel(63, 0), Rgb(255, 255, 255));
    // Pixel 32 has its centre at 32.5, so the weight of the white texel is (32.5 - 16) / 32 =
    // 0.516 and the value about 131.5. The tolerance of 4 leaves room for coarser filter weights.
    const uint32_t middle = gx->GetPixel(32, 0) & 0xFF;
    EXPECT_NEAR(int(middle), 132, 4);  // half way between the texel centres at 16 and 48

    // Twice round a repeating texture over 8 pixels: the pattern comes again after 4.
    const auto ramp = [](int x, int) { return GXColor{uint8_t(x * 80), 0, 0, 255}; };
    UseTexture(MakeTexture(4, 4, ramp, GXTexWrapMode::Repeat));
    // With s running to 2, eight texel steps fall on eight pixels, so pixel x and pixel x + 4
    // sample the same texel. The ramp does not depend on y, so the height of one pixel does not
    // matter.
    Rect(0, 10, 8, 11, WHITE, 2.0f, 1.0f);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(gx->GetPixel(x, 10), gx->GetPixel(x + 4, 10)) << x;
    // The same draw with clamping: pixels 4 to 7 lie past the texture and take its last texel, 3 *
    // 80 = 240.
    UseTexture(MakeTexture(4, 4, ramp, GXTexWrapMode::Clamp));
    Rect(0, 20, 8, 21, WHITE, 2.0f, 1.0f);
    for (int x = 4; x < 8; ++x)
        EXPECT_EQ(gx->GetPixel(x, 20), Rgb(240, 0, 0)) << x;
}

TEST_F(SoftwareGXTest, BlendFactorPairsCombineSourceAndDestination)
{
    // Expected values are the exact result rounded. In the first row, red is 200 * 128 / 255 + 100
    // * 127 / 255 = 100.4 + 49.8, so 150; in the third, the destination times the source colour is
    // 100 * 200 / 255 = 78.
    struct Case
    {
        GXBlendFactor source, destination;
        uint32_t expected;
    } cases[] = {
        // Source (200, 100, 50) at alpha 128 over (100, 100, 100).
        {GXBlendFactor::SrcAlpha, GXBlendFactor::InvSrcAlpha, Rgb(150, 100, 75)},
        {GXBlendFactor::SrcAlpha, GXBlendFactor::One, Rgb(200, 150, 125)},
        {GXBlendFactor::Zero, GXBlendFactor::SrcClr, Rgb(78, 39, 20)},
        {GXBlendFactor::SrcClr, GXBlendFactor::InvSrcAlpha, Rgb(128, 89, 69)},  // destination colour as source factor
        {GXBlendFactor::SrcClr, GXBlendFactor::One, Rgb(178, 139, 120)},
        {GXBlendFactor::SrcClr, GXBlendFactor::Zero, Rgb(78, 39, 20)},
        {GXBlendFactor::SrcClr, GXBlendFactor::SrcClr, Rgb(157, 78, 39)},
        {GXBlendFactor::One, GXBlendFactor::Zero, Rgb(200, 100, 50)},
        {GXBlendFactor::DstAlpha, GXBlendFactor::InvDstAlpha, Rgb(200, 100, 50)},  // destination alpha reads 255
    };
    int row = 0;
    for (const Case& c : cases) {
        // The blend mode of the previous case is still set, so blending is turned off to store the
        // grey background as it is. Each case has a row of its own, so a wrong one does not spoil
        // the next.
        gx->SetBlendMode(GXBlendMode::None, GXBlendFactor::One, GXBlendFactor::Zero, GXLogicOp::NoOp);
        Rect(0, float(row), 4, float(row + 1), GXColor{100, 100, 100, 255});
        Blend(c.source, c.destination);
        Rect(0, float(row), 4, float(row + 1), GXColor{200, 100, 50, 128});
        EXPECT_EQ(gx->GetPixel(1, row), c.expected) << "factors " << int(c.source) << ", " << int(c.destination);
        ++row;
    }
    // Additive light saturates instead of wrapping.
    Blend(GXBlendFactor::SrcAlpha, GXBlendFactor::One);
    // Drawn twice at full alpha: the first quad brings the black pixel to 255, the second would
    // make 510. Wrapping in a byte would leave 254.
    Rect(0, 50, 4, 51, GXColor{255, 255, 255, 255});
    Rect(0, 50, 4, 51, GXColor{255, 255, 255, 255});
    EXPECT_EQ(gx->GetPixel(0, 50), Rgb(255, 255, 255));
}

TEST_F(SoftwareGXTest, SeparateAlphaTakesTheAlphaTexturesGreenTimesVertexAlpha)
{
    // The colour texture has alpha 0 and the alpha texture holds 9 in each channel but green, so
    // reading the alpha from any other place would show in the result.
    const GXTexObj colour = MakeTexture(2, 1, [](int, int) { return GXColor{200, 100, 40, 0}; });
    const GXTexObj alpha = MakeTexture(2, 1, [](int x, int) { return GXColor{9, uint8_t(x ? 255 : 0), 9, 9}; });
    UseSeparateAlpha(colour, alpha);
    Blend(GXBlendFactor::SrcAlpha, GXBlendFactor::InvSrcAlpha);
    Rect(0, 0, 2, 1, GXColor{255, 255, 255, 255});
    EXPECT_EQ(gx->GetPixel(0, 0), Rgb(0, 0, 0));
    EXPECT_EQ(gx->GetPixel(1, 0), Rgb(200, 100, 40));
    // The same textures under half vertex alpha. Pixel 5 takes texel 1, whose green is 255, so the
    // alpha is 128 and red becomes 200 * 128 / 255 = 100 over black.
    Rect(4, 0, 6, 1, GXColor{255, 255, 255, 128});
    EXPECT_EQ(gx->GetPixel(5, 0), Rgb(100, 50, 20));
}

// Adds the main and the small part of the MEM2 heap, so a block is counted whichever of the two it
// lands in. The figures are compared for exact equality, which holds as long as nothing else in
// the test allocates there between two readings.
long HeldInMem2()
{
    const Wii::WiiHeapManager::Statistics heap = Wii::g_heapManagers[Wii::MEM2]->GetStatistics();
    return heap.m_mainBytes + heap.m_smallBytes;
}

// A texture that stays loaded but is no longer drawn (a power-up's icon once
// its effect ends) must not keep the merge of its alpha for good: each new
// texture first drawn would otherwise add to the heap, level after level.
TEST_F(SoftwareGXTest, AMergedAlphaIsKeptWhileFramesDrawItAndLetGoAfterAFrameWithout)
{
    const GXTexObj colour = MakeTexture(64, 64, [](int x, int) { return GXColor{uint8_t(x * 4), 90, 40, 0}; });
    const GXTexObj alpha = MakeTexture(64, 64, [](int, int y) { return GXColor{0, uint8_t(y * 4), 0, 0}; });
    std::vector<uint8_t> display(DisplayBufferFormat::GetRowBytes(SoftwareGX::EFB_WIDTH) * SoftwareGX::EFB_HEIGHT);
    // Read after the textures and the display buffer exist, so later differences come from what
    // drawing allocates and not from the test's own data.
    const long before = HeldInMem2();
    // One frame is a draw followed by a copy to the display. When drawsTexture is false, both
    // textures remain loaded in their slots and just the shading stops using them, which is the
    // situation that has to free the merge.
    const auto frame = [&](bool drawsTexture) {
        if (drawsTexture)
            UseSeparateAlpha(colour, alpha);
        else
            UseColour();
        Rect(0, 0, 64, 64, WHITE);
        gx->CopyDisp(display.data(), false);
    };

    frame(true);
    const long drawing = HeldInMem2();
    // The merged texels take four bytes each, 64 * 64 * 4 = 16384, and the strict comparison
    // expects some bytes beyond that.
    EXPECT_GT(drawing, before + 64 * 64 * 4);
    // Repeated frames must find the merge they already have: a new one for each frame, even with
    // the old one freed later, would show as a different figure here.
    for (int i = 0; i < 3; ++i) {
        frame(true);
        EXPECT_EQ(HeldInMem2(), drawing) << "frame " << i;
    }

    // One frame without the pair brings the heap back to its first figure. Drawing the pair again
    // then has to build the merge anew, at the same size as before.
    frame(false);
    EXPECT_EQ(HeldInMem2(), before);
    frame(true);
    EXPECT_EQ(HeldInMem2(), drawing);
}

// Half grey times the texel is (50, 100, 20); adding (10, 100, 255) gives (60, 200, 275), and blue
// is clamped to 255. The added colour has alpha 0, which must not weaken it.
TEST_F(SoftwareGXTest, SecondColourIsAddedToTheModulatedTexture)
{
    UseColour1(MakeTexture(1, 1, [](int, int) { return GXColor{100, 200, 40, 255}; }));
    const GXColor half{128, 128, 128, 255}, added{10, 100, 255, 0};
    Draw(GXPrimitive::Triangles, {{0, 0, half, 0, 0, added}, {8, 0, half, 1, 0, added}, {0, 8, half, 0, 1, added}});
    EXPECT_EQ(gx->GetPixel(1, 1), Rgb(60, 200, 255));
}

TEST_F(SoftwareGXTest, LinesWidenAcrossTheirMinorAxisInSixthsOfAPixel)
{
    // Eighteen sixths are three pixels. The flat line at y = 20.5 covers rows 19 to 21 and the
    // upright one at x = 100.5 covers columns 99 to 101, each 20 pixels long.
    gx->SetLineWidth(18, GXTexOffset::Zero);
    Draw(GXPrimitive::Lines, {{10, 20.5f, WHITE}, {30, 20.5f, WHITE}, {100.5f, 10, WHITE}, {100.5f, 30, WHITE}});
    EXPECT_EQ(CountPixels(Rgb(255, 255, 255)), 3 * 20 + 3 * 20);
    EXPECT_EQ(gx->GetPixel(15, 19), Rgb(255, 255, 255));
    EXPECT_EQ(gx->GetPixel(15, 22), Rgb(0, 0, 0));
    EXPECT_EQ(gx->GetPixel(99, 15), Rgb(255, 255, 255));

    // Twelve sixths are two pixels, so a point becomes a square of 2 x 2 = 4 pixels. It is green
    // to be counted apart from the white lines.
    gx->SetPointSize(12, GXTexOffset::Zero);
    Draw(GXPrimitive::Points, {{300, 300, GXColor{0, 255, 0, 255}}});
    EXPECT_EQ(CountPixels(Rgb(0, 255, 0)), 4);
    // A line of width 0 draws nothing: the count of white pixels stays at the 120 of the first two
    // lines.
    gx->SetLineWidth(0, GXTexOffset::Zero);
    Draw(GXPrimitive::Lines, {{10, 200.5f, WHITE}, {30, 200.5f, WHITE}});
    EXPECT_EQ(CountPixels(Rgb(255, 255, 255)), 120);
}

TEST_F(SoftwareGXTest, ProjectionViewportAndPositionMatrixPlaceVertices)
{
    // The unit square in a viewport of 100 × 50 pixels at (200, 100), y up.
    gx->SetProjection(Mtx44::Ortho(1, 0, 0, 1, 0, 1), GXProjectionType::Orthographic);
    // The left half of the unit square maps to columns 200 to 249. With y up, the range 0.5 to 1
    // is the upper half, rows 100 to 124, which makes 50 * 25 pixels. The flip also reverses the
    // quad's winding, and it must still be drawn.
    gx->SetViewport(200, 100, 100, 50, 0, 1);
    Rect(0, 0.5f, 0.5f, 1, WHITE);
    EXPECT_EQ(CountPixels(Rgb(255, 255, 255)), 50 * 25);
    EXPECT_EQ(gx->GetPixel(200, 100), Rgb(255, 255, 255));
    EXPECT_EQ(gx->GetPixel(249, 124), Rgb(255, 255, 255));

    // A 90 degree turn about the origin moves x onto y.
    gx->FillFrameBuffer(GXColor{0, 0, 0, 255});
    gx->SetProjection(Mtx44::Ortho(0, 480, 0, 640, 0, 1), GXProjectionType::Orthographic);
    gx->SetViewport(0, 0, 640, 480, 0, 1);
    // The right factor acts first: a vertex is turned, then moved, so (x, y) goes to (100 - y, 100
    // + x). The 40 by 10 quad ends up over columns 90 to 99 and rows 100 to 139. With the factors
    // swapped it would turn about a different point.
    gx->LoadPosMtxImm(Mtx34::Translation(100, 100, 0) * Mtx34::RotationAxisRad(0, 0, 1, float(M_PI / 2)), GX_PNMTX0);
    Rect(0, 0, 40, 10, WHITE);
    EXPECT_EQ(CountPixels(Rgb(255, 255, 255)), 400);
    EXPECT_EQ(gx->GetPixel(95, 135), Rgb(255, 255, 255));
    EXPECT_EQ(gx->GetPixel(135, 95), Rgb(0, 0, 0));
}

TEST_F(SoftwareGXTest, EachStateChangedAloneBetweenPrimitivesTakesEffect)
{
    // A white 8 x 8 texture, so each quad shows its vertex colour.
    UseTexture(MakeTexture(8, 8, [](int, int) { return WHITE; }));
    // Sends the same coordinates each time, so a quad can move or be cut solely through the one
    // state call made before it. A value derived from that state and not worked out again would
    // leave the quad where it was.
    const auto quad = [&](GXColor colour) { Rect(0, 0, 10, 10, colour); };
    quad(GXColor{255, 0, 0, 255});
    EXPECT_EQ(gx->GetPixel(5, 5), Rgb(255, 0, 0));

    // The quad now covers (100, 0) to (110, 10). The earlier red pixel is checked as well, to show
    // that nothing more was drawn at the old place.
    gx->LoadPosMtxImm(Mtx34::Translation(100, 0, 0), GX_PNMTX0);
    quad(GXColor{0, 255, 0, 255});
    EXPECT_EQ(gx->GetPixel(105, 5), Rgb(0, 255, 0));
    EXPECT_EQ(gx->GetPixel(5, 5), Rgb(255, 0, 0));

    // Another matrix loaded moves nothing until it is made current.
    gx->LoadPosMtxImm(Mtx34::Translation(300, 0, 0), GX_PNMTX1);
    quad(GXColor{0, 0, 255, 255});
    EXPECT_EQ(gx->GetPixel(105, 5), Rgb(0, 0, 255));
    gx->SetCurrentMtx(GX_PNMTX1);
    quad(GXColor{0, 255, 255, 255});
    EXPECT_EQ(gx->GetPixel(305, 5), Rgb(0, 255, 255));
    // Back to the matrix that moves by 100, which all checks below count on for their x positions.
    gx->SetCurrentMtx(GX_PNMTX0);

    // Moving the viewport down by 100 puts the quad at rows 100 to 109; the columns stay at 100 to
    // 109.
    gx->SetViewport(0, 100, 640, 480, 0, 1);
    quad(GXColor{255, 255, 0, 255});
    EXPECT_EQ(gx->GetPixel(105, 105), Rgb(255, 255, 0));

    // Half the units across the same viewport: (100, 0) to (110, 10) covers twice the pixels.
    gx->SetProjection(Mtx44::Ortho(0, 240, 0, 320, 0, 1), GXProjectionType::Orthographic);
    quad(GXColor{0, 0, 255, 255});
    EXPECT_EQ(gx->GetPixel(219, 119), Rgb(0, 0, 255));
    EXPECT_EQ(gx->GetPixel(221, 121), Rgb(0, 0, 0));
    gx->SetProjection(Mtx44::Ortho(0, 480, 0, 640, 0, 1), GXProjectionType::Orthographic);

    // The scissor ends before column 103, so columns 100 to 102 of the quad turn magenta while
    // column 105 keeps the yellow of the viewport step.
    gx->SetScissor(0, 0, 103, 480);
    quad(GXColor{255, 0, 255, 255});
    EXPECT_EQ(gx->GetPixel(101, 105), Rgb(255, 0, 255));
    EXPECT_EQ(gx->GetPixel(105, 105), Rgb(255, 255, 0));

    // A new texture in the same slot with no other call. The scissor is still narrow, so the pixel
    // looked at has to be one left of column 103.
    gx->LoadTexObj(MakeTexture(8, 8, [](int, int) { return GXColor{0, 128, 0, 255}; }), GXTexMapID::TexMap0);
    quad(WHITE);
    EXPECT_EQ(gx->GetPixel(101, 105), Rgb(0, 128, 0));
}

TEST(Mtx34Test, ProductsAreTheSumsOfProductsInOrderToTheLastBit)
{
    // The product one element at a time, as its definition reads.
    const auto reference = [](const Mtx34& a, const Mtx34& b) {
        // The sums run from left to right with the translation added last. Float addition gives
        // different last bits in another order, so a faster product has to keep this one to pass.
        Mtx34 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j) {
                float sum = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
                // The matrix has an unwritten fourth row of 0, 0, 0, 1, so a's last column is
                // added just for j = 3. Adding it times zero elsewhere would not be neutral:
                // infinity times 0 is NaN, and -0 plus +0 is +0.
                if (j == 3)
                    sum += a.m[i][3];
                r.m[i][j] = sum;
            }
        return r;
    };
    const float inf = INFINITY, nan = NAN, tiny = 1e-40f;
    // The nine matrices are multiplied in all 81 ordered pairs. They bring in signed zeros,
    // subnormal values that flushing to zero would lose, products near 3e38 that overflow, sums
    // that round, and infinities and NaNs.
    const Mtx34 cases[] = {
        Mtx34::Identity(),
        Mtx34::Translation(-0.0f, 0.0f, -0.0f),
        Mtx34::Translation(-17.25f, 3.5f, 1e30f),
        Mtx34::RotationAxisRad(0, 0, 1, 0.7f),
        Mtx34::RotationAxisRad(1, 2, 3, -2.1f),
        Mtx34::Scale(-0.0f, 1e-3f, 7.0f),
        Mtx34{{{-0.0f, -0.0f, -0.0f, -0.0f}, {0.0f, -0.0f, 0.0f, -0.0f}, {-1.0f, 1.0f, -0.0f, 0.0f}}},
        Mtx34{{{tiny, -tiny, 3e38f, -3e38f}, {1.0f / 3, 2.0f / 3, 1e-7f, 16777217.0f}, {0.1f, 0.2f, 0.3f, 0.4f}}},
        Mtx34{{{inf, 1, 0, -inf}, {nan, 0, 1, 2}, {0, -inf, 1, nan}}},
    };
    // Bits compared, signed zeros and all; of a NaN only that it is one, as
    // which operand's NaN an addition keeps is the compiler's choice.
    const auto same = [](float x, float y) {
        // An equality test of floats would take -0 and +0 as the same and a NaN as unlike itself;
        // comparing the bytes settles the first, the isnan pair the second.
        return (std::isnan(x) && std::isnan(y)) || std::memcmp(&x, &y, sizeof(float)) == 0;
    };
    for (const Mtx34& a : cases)
        for (const Mtx34& b : cases) {
            const Mtx34 expected = reference(a, b), product = a * b;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 4; ++j)
                    EXPECT_TRUE(same(expected.m[i][j], product.m[i][j]))
                        << "case " << &a - cases << " times case " << &b - cases << " at " << i << ", " << j << ": "
                        << expected.m[i][j] << " and " << product.m[i][j];
        }
}

TEST_F(SoftwareGXTest, ScissorAndColourUpdateLimitWhatIsWritten)
{
    // The arguments are x, y, width and height: columns 10 to 39 and rows 20 to 59, 30 * 40 = 1200
    // pixels. Pixel (40, 60) is the first one past the corner.
    gx->SetScissor(10, 20, 30, 40);
    Rect(0, 0, 640, 480, WHITE);
    EXPECT_EQ(CountPixels(Rgb(255, 255, 255)), 1200);
    EXPECT_EQ(gx->GetPixel(10, 20), Rgb(255, 255, 255));
    EXPECT_EQ(gx->GetPixel(40, 60), Rgb(0, 0, 0));
    // The scissor is opened again first, so that the count of 0 below is due to the colour update
    // flag alone.
    gx->SetScissor(0, 0, 640, 480);
    gx->SetColorUpdate(false);
    Rect(0, 0, 640, 480, GXColor{1, 2, 3, 255});
    EXPECT_EQ(CountPixels(Rgb(1, 2, 3)), 0);
}

TEST_F(SoftwareGXTest, CopyToTheDisplayScalesLinesAndClears)
{
    Rect(0, 0, 640, 240, GXColor{255, 0, 0, 255});
    gx->SetCopyClear(GXColor{0, 0, 255, 255}, 0);
    gx->SetDispCopySrc(0, 0, 640, 480);
    gx->SetDispCopyDst(640, 240);
    EXPECT_EQ(gx->SetDispCopyYScale(gx->GetYScaleFactor(480, 240)), 240u);
    std::vector<uint8_t> display(DisplayBufferFormat::GetRowBytes(640) * 240);
    // The copy has to read the frame before clearing it: the display must hold the red picture
    // while the frame itself ends up blue.
    gx->CopyDisp(display.data(), true);
    std::vector<uint8_t> rgb(640 * 3);
    DisplayBufferFormat::UnpackRowToRgb(display.data() + 119 * DisplayBufferFormat::GetRowBytes(640), 640, rgb.data());
    // Limits in place of exact values, since the display format keeps two bytes for a pixel and
    // cannot give back all 24 bits of colour.
    EXPECT_GT(rgb[0], 200);
    EXPECT_LT(rgb[2], 60);
    DisplayBufferFormat::UnpackRowToRgb(display.data() + 120 * DisplayBufferFormat::GetRowBytes(640), 640, rgb.data());
    EXPECT_LT(rgb[0], 60);
    EXPECT_EQ(CountPixels(Rgb(0, 0, 255)), 640 * 480);
}

TEST_F(SoftwareGXTest, DrawsAfterTheCopysClearLeaveTheFrameAsDrawingEveryPrimitiveWould)
{
    // A primitive that could only store the clear colour inside the cleared
    // area is left out; each case is drawn again with that knowledge ended
    // first by a primitive that writes nothing, and the frames compared.
    constexpr GXColor CLEAR{0, 0, 128, 255};
    // Each row changes one condition under which a quad may be left out: colour, corner colours,
    // blending, colour update, the cleared area, or a draw in between. In the first row leaving it
    // out is harmless; in most others a wrong choice would show.
    const struct
    {
        const char* name;
        uint16_t copyWidth;    // of the copy source, from the top left
        bool drawBetween;      // a white rectangle between the clear and the quad
        // With 528 the quad reaches below the 480 cleared rows, which still hold the red fill, so
        // it has to be drawn there although it changes nothing above.
        uint32_t scissorBottom;
        GXColor colour, lastCorner;
        GXBlendFactor source, destination;
        bool colourUpdate;
        // A value of 0 means that the centre is not checked, as for the quad with one other
        // corner, whose colour there is interpolated. In the added case 128 + 128 is clamped to
        // 255.
        uint32_t centre; // the frame's pixel at (100, 100) afterwards
    } cases[] = {
        {"the clear colour stored", 640, false, 480, CLEAR, CLEAR, GXBlendFactor::One, GXBlendFactor::Zero, true,
         Rgb(0, 0, 128)},
        {"with alpha 0, stored opaque", 640, false, 480, {0, 0, 128, 0}, {0, 0, 128, 0}, GXBlendFactor::One,
         GXBlendFactor::Zero, true, Rgb(0, 0, 128)},
        {"scissor below the cleared rows", 640, false, 528, CLEAR, CLEAR, GXBlendFactor::One, GXBlendFactor::Zero,
         true, Rgb(0, 0, 128)},
        {"a copy of half the width", 320, false, 480, CLEAR, CLEAR, GXBlendFactor::One, GXBlendFactor::Zero, true,
         Rgb(0, 0, 128)},
        {"after another primitive", 640, true, 480, CLEAR, CLEAR, GXBlendFactor::One, GXBlendFactor::Zero, true,
         Rgb(0, 0, 128)},
        {"another colour", 640, false, 480, {0, 0, 127, 255}, {0, 0, 127, 255}, GXBlendFactor::One,
         GXBlendFactor::Zero, true, Rgb(0, 0, 127)},
        {"one corner of another colour", 640, false, 480, CLEAR, {0, 0, 0, 255}, GXBlendFactor::One,
         GXBlendFactor::Zero, true, 0},
        {"added", 640, false, 480, CLEAR, CLEAR, GXBlendFactor::SrcAlpha, GXBlendFactor::One, true,
         Rgb(0, 0, 255)},
        {"colour update off", 640, false, 480, {255, 0, 0, 255}, {255, 0, 0, 255}, GXBlendFactor::One,
         GXBlendFactor::Zero, false, Rgb(0, 0, 128)},
    };
    std::vector<uint8_t> display(DisplayBufferFormat::GetRowBytes(640) * 480);
    const auto drawCase = [&](const auto& test, bool endKnowledge) {
        // All state the draw depends on is set again, as the case before leaves its own blend,
        // scissor and clear behind. The red fill remains wherever the copy does not clear, so a
        // quad missing there is visible.
        gx->FillFrameBuffer(GXColor{255, 0, 0, 255});
        gx->SetViewport(0, 0, 640, 528, 0, 1);
        gx->SetProjection(Mtx44::Ortho(0, 528, 0, 640, 0, 1), GXProjectionType::Orthographic);
        gx->SetScissor(0, 0, 640, 528);
        gx->SetBlendMode(GXBlendMode::None, GXBlendFactor::One, GXBlendFactor::Zero, GXLogicOp::Copy);
        gx->SetCopyClear(CLEAR, 0);
        gx->SetDispCopySrc(0, 0, test.copyWidth, 480);
        gx->SetDispCopyDst(640, 480);
        gx->SetDispCopyYScale(1.0f);
        gx->CopyDisp(display.data(), true);
        // With colour update off the small quad changes no pixel but still counts as a primitive
        // after the clear. The update must be on again before the white rectangle, which has to be
        // seen.
        if (endKnowledge) {
            gx->SetColorUpdate(false);
            Rect(0, 0, 1, 1, WHITE);
            gx->SetColorUpdate(true);
        }
        if (test.drawBetween)
            Rect(90, 90, 110, 110, WHITE);
        gx->SetScissor(0, 0, 640, test.scissorBottom);
        Blend(test.source, test.destination);
        gx->SetColorUpdate(test.colourUpdate);
        const GXColor c = test.colour;
        Draw(GXPrimitive::Quads, {{640, 0, c}, {640, 528, c}, {0, 528, c}, {0, 0, test.lastCorner}});
        gx->SetColorUpdate(true);
        // Takes the whole embedded frame buffer, including the rows below 480 and the columns
        // outside a narrow copy, as those are the places where the two ways could part.
        return std::vector<uint32_t>(gx->GetFrameBuffer(),
                                     gx->GetFrameBuffer() + SoftwareGX::EFB_WIDTH * SoftwareGX::EFB_HEIGHT);
    };
    for (const auto& test : cases) {
        const std::vector<uint32_t> frame = drawCase(test, false);
        // The comparison is made inside EXPECT_TRUE, so a mismatch prints the case's name and not
        // two whole frames.
        EXPECT_TRUE(frame == drawCase(test, true)) << test.name;
        if (test.centre != 0) {
            EXPECT_EQ(frame[100 * SoftwareGX::EFB_WIDTH + 100], test.centre) << test.name;
        }
    }
}

TEST_F(SoftwareGXTest, RecorderKeepsCallsAndVerticesAsWritten)
{
    GXRecorder recorder;
    // gx keeps the pointer and writes to it on later calls, so the recorder has to live through
    // the last of them.
    gx->SetRecorder(&recorder);
    Blend(GXBlendFactor::SrcAlpha, GXBlendFactor::One);
    Rect(1, 2, 3, 4, GXColor{9, 8, 7, 6});
    ASSERT_EQ(recorder.CountCalls("SetBlendMode"), 1u);
    // The arguments are kept as numbers in the order of the call: blend mode, source factor,
    // destination factor, logic operation. Blend supplies the first and the last.
    EXPECT_EQ(recorder.GetCalls("SetBlendMode")[0].args, (std::vector<double>{1, 4, 1, 5}));
    ASSERT_EQ(recorder.GetPrimitives().size(), 1u);
    const GXRecorder::Primitive& quad = recorder.GetPrimitives()[0];
    EXPECT_EQ(quad.type, GXPrimitive::Quads);
    ASSERT_EQ(quad.vertices.size(), 4u);
    // Rect starts at the top right corner, so the first vertex is (3, 2) and the last is the top
    // left one. The values are those passed in, before any matrix is applied.
    EXPECT_EQ(quad.vertices[0].x, 3.0f);
    EXPECT_EQ(quad.vertices[0].y, 2.0f);
    EXPECT_EQ(quad.vertices[3].colour0.a, 6);
}

TEST_F(SoftwareGXTest, TexelFormatsAreDecodedOnceIntoTheSameTexels)
{
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 8 * 8; ++i)
        rgba.insert(rgba.end(), {uint8_t(i * 4), uint8_t(255 - i * 4), uint8_t(i), 255});
    const TPLFormatInfo* info = FindTPLFormatInfo(TPL_FORMAT_RGBA8);
    ASSERT_NE(info, nullptr);
    const std::vector<uint8_t> tiled = TPLTexelCodec::Encode(*info, rgba.data(), 8, 8);
    GXTexObj texture;
    // Init gets a bare pointer, and texels are read when first drawn, so the tiled vector has to
    // stay alive until Rect has run.
    texture.Init(tiled.data(), 8, 8, GXTexFmt::RGBA8, GXTexWrapMode::Clamp, GXTexWrapMode::Clamp, false);
    UseTexture(texture);
    Rect(0, 0, 8, 8, WHITE);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(gx->GetPixel(i % 8, i / 8), Rgb(uint8_t(i * 4), uint8_t(255 - i * 4), uint8_t(i))) << i;
}

TEST(GXTexelsTest, TiledTexelsDecodeInPlaceAsTheirPlainDecodingWithItsBorder)
{
    // Sizes that end inside a block, so the last blocks are cut on both sides.
    const uint16_t width = 13, height = 6;
    std::vector<uint8_t> rgba;
    for (int i = 0; i < width * height; ++i)
        rgba.insert(rgba.end(), {uint8_t(i * 3), uint8_t(255 - i * 2), uint8_t(i * 7), uint8_t(i % 5 ? 255 : 0)});
    for (const TPLFormat format : {TPL_FORMAT_CMPR, TPL_FORMAT_RGBA8, TPL_FORMAT_RGB5A3, TPL_FORMAT_IA4}) {
        const TPLFormatInfo* info = FindTPLFormatInfo(format);
        ASSERT_NE(info, nullptr);
        SCOPED_TRACE(info->name);
        const std::vector<uint8_t> tiled = TPLTexelCodec::Encode(*info, rgba.data(), width, height);
        std::vector<uint8_t> plain(rgba.size());
        // CMPR, RGB5A3 and IA4 lose detail, so the reference is what the plain decoder makes of
        // the tiled data and not the pixels that went in.
        TPLTexelCodec::Decode(*info, tiled.data(), width, height, plain.data());
        for (const bool repeat : {false, true}) {
            // One direction wraps while the other clamps, and the second round swaps them, so a
            // mix-up of the two flags would give other border texels.
            const auto expected = GXTexels::FromRGBA(plain.data(), width, height, repeat, !repeat);
            const auto decoded = GXTexels::Decode(tiled.data(), width, height, GXTexFmt(format), repeat, !repeat);
            // Coordinates run from -1 to the size itself because the texels are stored with a
            // border one texel wide, which bilinear sampling reads at the edges.
            for (int y = -1; y <= height; ++y)
                for (int x = -1; x <= width; ++x)
                    ASSERT_EQ(decoded->GetTexel(x, y), expected->GetTexel(x, y)) << x << "," << y;
        }
    }
}

// Texel data of width x height texels of the given colour, tiled as the
// console's RGBA8 texture files hold it.
std::vector<uint8_t> TiledTexels(uint16_t width, uint16_t height, GXColor colour)
{
    std::vector<uint8_t> rgba;
    for (int i = 0; i < width * height; ++i)
        rgba.insert(rgba.end(), {colour.r, colour.g, colour.b, colour.a});
    return TPLTexelCodec::Encode(*FindTPLFormatInfo(TPL_FORMAT_RGBA8), rgba.data(), width, height);
}

// Counts the main part of the MEM2 heap without the small one, unlike HeldInMem2. The textures
// measured with it take kilobytes.
long SecondRegionBytes()
{
    return Wii::g_heapManagers[Wii::MEM2]->GetStatistics().m_mainBytes;
}

// A texture file's texels are decoded when the texture is first drawn, as
// the console reads them then, and only once; until then they take no
// memory of their own.
TEST_F(SoftwareGXTest, TextureFilesAreDecodedWhenFirstDrawnAndOnlyThen)
{
    std::vector<uint8_t> file = TiledTexels(64, 64, GXColor{255, 0, 0, 255});
    const long before = SecondRegionBytes();
    GXTexObj texture;
    texture.Init(file.data(), 64, 64, GXTexFmt::RGBA8, GXTexWrapMode::Clamp, GXTexWrapMode::Clamp, false);
    // Setting up the object takes nothing from the heap; the cost comes with the first draw.
    EXPECT_EQ(SecondRegionBytes(), before);
    // Writes into the existing buffer without resizing it, so the pointer given to Init stays
    // valid. The picture changes behind the texture object's back, which shows when its texels are
    // read.
    const auto overwrite = [&file](GXColor colour) {
        const std::vector<uint8_t> texels = TiledTexels(64, 64, colour);
        std::copy(texels.begin(), texels.end(), file.begin());
    };
    overwrite(GXColor{0, 255, 0, 255});
    UseTexture(texture);
    Rect(0, 0, 64, 64, WHITE);
    EXPECT_EQ(gx->GetPixel(10, 10), Rgb(0, 255, 0));
    // With the border the decoded texture is 66 by 66 texels of four bytes, 17424 in all.
    EXPECT_GE(SecondRegionBytes(), before + 66 * 66 * 4);
    // The file now holds blue, yet the next quad must still be green: it is drawn from the texels
    // decoded by the first one.
    overwrite(GXColor{0, 0, 255, 255});
    Rect(0, 0, 64, 64, WHITE);
    EXPECT_EQ(gx->GetPixel(10, 10), Rgb(0, 255, 0));
}

// An object given the texture file's owner keeps the file until it is
// decoded, in every copy, and lets go of it then.
TEST_F(SoftwareGXTest, AnObjectKeepsTheTextureFileItOwnsUntilDecoded)
{
    auto file = std::make_shared<std::vector<uint8_t>>(TiledTexels(8, 8, GXColor{10, 20, 30, 255}));
    const std::weak_ptr<std::vector<uint8_t>> watched = file;
    GXTexObj texture;
    // The shared pointer points at the texels but shares ownership of the vector that holds them,
    // so the vector lives as long as an undecoded object does.
    texture.Init(std::shared_ptr<const void>(file, file->data()), 8, 8, GXTexFmt::RGBA8, GXTexWrapMode::Clamp,
                 GXTexWrapMode::Clamp, false);
    file.reset();
    const GXTexObj copy = texture;
    // Drops one of the two objects. The file must survive through the copy alone, as the test's
    // own pointer was given up before.
    texture = GXTexObj();
    EXPECT_FALSE(watched.expired());
    UseTexture(copy);
    Rect(0, 0, 8, 8, WHITE);
    EXPECT_EQ(gx->GetPixel(4, 4), Rgb(10, 20, 30));
    // The copy is still alive here and its texture still loaded, so the file can have been freed
    // just because decoding made both let go of it.
    EXPECT_TRUE(watched.expired());
}

// A colour and an alpha texture drawn together from texture files draw as
// when made from pixels, and cost the one merged copy of texels: neither is
// decoded on its own.
TEST_F(SoftwareGXTest, SeparateAlphaFromTextureFilesDecodesOnlyTheMergedTexels)
{
    const auto colourOf = [](int x, int y) { return GXColor{uint8_t(x * 4), uint8_t(y * 4), 90, 255}; };
    const auto alphaOf = [](int x, int y) { return GXColor{0, uint8_t((x + y) * 2), 0, 0}; };
    const auto tiled = [](auto texel) {
        std::vector<uint8_t> rgba;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const GXColor c = texel(x, y);
                rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
            }
        return TPLTexelCodec::Encode(*FindTPLFormatInfo(TPL_FORMAT_RGBA8), rgba.data(), 64, 64);
    };
    const std::vector<uint8_t> colourFile = tiled(colourOf), alphaFile = tiled(alphaOf);
    const long before = SecondRegionBytes();
    GXTexObj colour, alpha;
    // Both objects read from the local files without owning them, so the files must outlive the
    // first Rect below.
    colour.Init(colourFile.data(), 64, 64, GXTexFmt::RGBA8, GXTexWrapMode::Repeat, GXTexWrapMode::Repeat, false);
    alpha.Init(alphaFile.data(), 64, 64, GXTexFmt::RGBA8, GXTexWrapMode::Repeat, GXTexWrapMode::Repeat, false);
    UseSeparateAlpha(colour, alpha);
    Blend(GXBlendFactor::SrcAlpha, GXBlendFactor::InvSrcAlpha);
    // Stretched a little, so that bilinear sampling mixes neighbours and
    // reaches the wrapped border.
    Rect(0, 0, 64, 64, WHITE, 1.0f + 0.5f / 64, 1.0f + 0.5f / 64);
    const long merged = SecondRegionBytes() - before;
    // One merged texture with its border is 17424 bytes. Staying under twice that proves that no
    // second decoded texture was made beside it.
    EXPECT_GE(merged, 66 * 66 * 4);
    EXPECT_LT(merged, 2 * 66 * 66 * 4);

    UseSeparateAlpha(MakeTexture(64, 64, colourOf, GXTexWrapMode::Repeat),
                     MakeTexture(64, 64, alphaOf, GXTexWrapMode::Repeat));
    // The same picture from textures made of pixels, drawn 64 pixels to the right over the same
    // black, so that the two halves can be compared pixel by pixel.
    Rect(64, 0, 128, 64, WHITE, 1.0f + 0.5f / 64, 1.0f + 0.5f / 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(gx->GetPixel(x, y), gx->GetPixel(x + 64, y)) << x << "," << y;
}

TEST(GXTexelsTest, TranslucentTexelsAreFoundInTheSmallestRectangleHoldingThem)
{
    // Texels as (x, y, R, A) set in an opaque white 8 x 6 picture; the
    // border copies of edge texels do not count.
    struct Texel
    {
        int x, y;
        uint8_t red, alpha;
    };
    const struct
    {
        std::vector<Texel> texels;
        bool anyChannel;
        bool found;
        // The rectangle's last column and row are part of it: one translucent texel at (3, 2)
        // gives (3, 2, 3, 2). Texels at (5, 1), (2, 4) and (4, 3) give (2, 1, 5, 4), with each
        // side set by whichever texel reaches farthest.
        int x0, y0, x1, y1;
    } cases[] = {
        {{}, false, false, 0, 0, 0, 0},
        {{{3, 2, 255, 254}}, false, true, 3, 2, 3, 2},
        {{{0, 5, 255, 0}, {7, 0, 255, 100}}, false, true, 0, 0, 7, 5},
        {{{5, 1, 255, 0}, {2, 4, 255, 7}, {4, 3, 255, 0}}, false, true, 2, 1, 5, 4},
        // A colour channel below 255 counts only when any channel may be read as alpha.
        {{{6, 3, 0, 255}}, false, false, 0, 0, 0, 0},
        {{{6, 3, 0, 255}, {1, 1, 255, 0}}, true, true, 1, 1, 6, 3},
    };
    for (const auto& test : cases) {
        std::vector<uint8_t> rgba(8 * 6 * 4, 255);
        for (const Texel& texel : test.texels) {
            rgba[size_t(texel.y * 8 + texel.x) * 4] = texel.red;
            rgba[size_t(texel.y * 8 + texel.x) * 4 + 3] = texel.alpha;
        }
        const auto texels = GXTexels::FromRGBA(rgba.data(), 8, 6, false, false);
        // Starting values that no 8 by 6 picture can give, so a side the function forgot to write
        // would fail the comparison. They are compared just when something was found.
        int x0 = -9, y0 = -9, x1 = -9, y1 = -9;
        ASSERT_EQ(texels->FindTranslucent(test.anyChannel, x0, y0, x1, y1), test.found) << test.texels.size();
        if (test.found) {
            EXPECT_EQ(x0, test.x0);
            EXPECT_EQ(y0, test.y0);
            EXPECT_EQ(x1, test.x1);
            EXPECT_EQ(y1, test.y1);
        }
    }
}

TEST_F(SoftwareGXTest, GoldenSeparateAlphaQuad)
{
    Checkerboard(64, 64);
    const GXTexObj colour = MakeTexture(16, 16, [](int x, int y) {
        return GXColor{uint8_t(x * 16), uint8_t(y * 16), uint8_t(255 - x * 8), 255};
    });
    const GXTexObj alpha = MakeTexture(16, 16, [](int x, int y) {
        const double d = std::hypot(x - 7.5, y - 7.5);
        // Alpha falls by 30 for each texel of distance and reaches 0 at 8.5. The corners lie about
        // 10.6 away, which would give -63; the maximum keeps that from being converted to an
        // unsigned byte, which C++ leaves undefined.
        return GXColor{0, uint8_t(std::max(0.0, 255 - d * 30)), 0, 0};
    });
    UseSeparateAlpha(colour, alpha);
    Blend(GXBlendFactor::SrcAlpha, GXBlendFactor::InvSrcAlpha);
    Rect(4, 4, 60, 60, GXColor{255, 255, 255, 220});
    EXPECT_TRUE(GoldenImage::Matches("separate_alpha", Crop(64, 64), 64, 64));
}

TEST_F(SoftwareGXTest, GoldenBlendModes)
{
    // Columns of 16 pixels, one blend pair each, over stripes of colour.
    for (int y = 0; y < 48; y += 12)
        Rect(0, float(y), 144, float(y + 12),
             GXColor{uint8_t(y * 5), uint8_t(255 - y * 5), uint8_t(80 + y), 255});
    // Nine pairs at 16 pixels each fill the 144 columns. A column is drawn over the stripes once,
    // so no pair's result goes into another's.
    const GXBlendFactor pairs[9][2] = {
        {GXBlendFactor::One, GXBlendFactor::Zero},        {GXBlendFactor::SrcAlpha, GXBlendFactor::InvSrcAlpha},
        {GXBlendFactor::SrcAlpha, GXBlendFactor::One},    {GXBlendFactor::Zero, GXBlendFactor::SrcClr},
        {GXBlendFactor::SrcClr, GXBlendFactor::InvSrcAlpha}, {GXBlendFactor::SrcClr, GXBlendFactor::One},
        {GXBlendFactor::SrcClr, GXBlendFactor::Zero},     {GXBlendFactor::SrcClr, GXBlendFactor::SrcClr},
        {GXBlendFactor::One, GXBlendFactor::One},
    };
    for (int i = 0; i < 9; ++i) {
        Blend(pairs[i][0], pairs[i][1]);
        const float x0 = float(i * 16), x1 = x0 + 16;
        // Alpha runs from 255 at the top to 0 at the bottom, so one column shows a pair over the
        // whole range of source alpha and over all four stripes.
        const GXColor top{255, 160, 40, 255}, bottom{40, 120, 255, 0};
        Draw(GXPrimitive::Quads, {{x1, 0, top}, {x1, 48, bottom}, {x0, 48, bottom}, {x0, 0, top}});
    }
    EXPECT_TRUE(GoldenImage::Matches("blend_modes", Crop(144, 48), 144, 48));
}

TEST_F(SoftwareGXTest, GoldenScissoredClear)
{
    Checkerboard(64, 64);
    // With a projection of one unit, the quad from 0 to 1 fills the viewport, and the scissor cuts
    // it to columns 8 to 47 and rows 16 to 39. The checkerboard must remain everywhere else.
    gx->SetScissor(8, 16, 40, 24);
    gx->SetProjection(Mtx44::Ortho(0, 1, 0, 1, 0, 1), GXProjectionType::Orthographic);
    Rect(0, 0, 1, 1, GXColor{30, 90, 200, 255});
    EXPECT_TRUE(GoldenImage::Matches("scissored_clear", Crop(64, 64), 64, 64));
}

TEST_F(SoftwareGXTest, GoldenRotatedQuad)
{
    Checkerboard(64, 64);
    UseTexture(MakeTexture(8, 8, [](int x, int y) {
        return GXColor{uint8_t(x * 32), uint8_t((x + y) % 2 ? 255 : 90), uint8_t(y * 32), 255};
    }));
    // The quad is centred on the origin, so it turns about its own middle before being moved to
    // (32, 32). Its corners lie about 24.4 pixels out and stay inside the 64 pixel crop.
    gx->LoadPosMtxImm(Mtx34::Translation(32, 32, 0) * Mtx34::RotationAxisRad(0, 0, 1, 0.5f), GX_PNMTX0);
    Rect(-20, -14, 20, 14, GXColor{255, 230, 200, 255});
    EXPECT_TRUE(GoldenImage::Matches("rotated_quad", Crop(64, 64), 64, 64));
}

TEST_F(SoftwareGXTest, GoldenTexturedTriangleWithColour1)
{
    Checkerboard(64, 64);
    UseColour1(MakeTexture(4, 4, [](int x, int y) { return GXColor{uint8_t(x * 60), 80, uint8_t(y * 60), 255}; },
                           GXTexWrapMode::Repeat));
    const GXColor colour{255, 200, 160, 255};
    // The second colour differs at each corner, so red rises towards the second and blue towards
    // the third. Texture coordinates up to 2 make the texture repeat inside the triangle.
    Draw(GXPrimitive::Triangles, {{4, 6, colour, 0, 0, GXColor{0, 0, 0, 0}},
                                  {60, 20, colour, 2, 0, GXColor{90, 0, 0, 0}},
                                  {20, 60, colour, 0, 2, GXColor{0, 0, 120, 0}}});
    EXPECT_TRUE(GoldenImage::Matches("colour1_triangle", Crop(64, 64), 64, 64));
}

TEST_F(SoftwareGXTest, GoldenLinesPointsStripsAndFans)
{
    // Widths are in sixths of a pixel: 6 is one pixel, 21 is three and a half, and the point size
    // of 15 is two and a half, so fractional sizes are covered too.
    gx->SetLineWidth(6, GXTexOffset::Zero);
    Draw(GXPrimitive::LineStrip, {{4, 4, WHITE}, {60, 10, GXColor{255, 0, 0, 255}}, {30, 30, GXColor{0, 255, 0, 255}}});
    gx->SetLineWidth(21, GXTexOffset::Zero);
    Draw(GXPrimitive::Lines, {{4, 40, GXColor{255, 255, 0, 255}}, {20, 60, GXColor{0, 255, 255, 255}}});
    gx->SetPointSize(15, GXTexOffset::Zero);
    Draw(GXPrimitive::Points, {{40, 40, WHITE}, {50.5f, 45.5f, GXColor{255, 0, 255, 255}}});
    Draw(GXPrimitive::TriangleStrip, {{30, 50, GXColor{0, 0, 255, 255}}, {36, 62, WHITE}, {44, 52, WHITE},
                                      {52, 62, GXColor{255, 0, 0, 255}}});
    std::vector<Vertex> fan{{48, 24, WHITE}};
    for (int i = 0; i <= 12; ++i) {
        // As in the fan of slices above, the modulo closes the circle with exactly the first rim
        // vertex.
        const double a = 2 * M_PI * (i % 12) / 12;
        fan.push_back({float(48 + 10 * std::cos(a)), float(24 + 10 * std::sin(a)), GXColor{0, 90, 160, 255}});
    }
    Draw(GXPrimitive::TriangleFan, fan);
    EXPECT_TRUE(GoldenImage::Matches("primitives", Crop(64, 64), 64, 64));
}

// The span shaders for one flat colour (texel copies, row mixing, rotated
// and wrapped sampling, each blending straight into the frame buffer) must
// give exactly what the general per-pixel shader gives: a second colour of
// black adds nothing, so both set-ups draw the same picture.
TEST(GXRasterizerTest, FlatColourShadersMatchTheGeneralShader)
{
    // A fixed seed makes the scenes repeat from run to run, so a failing scene number can be drawn
    // again. The shift drops the low bits, which repeat soonest in such a generator, and leaves 24
    // bits: the top byte of next() is 0.
    uint32_t state = 7;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 8;
    };
    struct Texture
    {
        uint16_t width, height;
        bool repeat;
    };
    std::vector<std::shared_ptr<const GXTexels>> textures;
    for (const Texture& t : {Texture{32, 32, false}, Texture{16, 8, true}, Texture{12, 10, true}, Texture{5, 3, false}}) {
        std::vector<uint8_t> rgba(size_t(t.width) * t.height * 4);
        // One byte in three is forced to 0 or 255, so that fully clear, fully opaque and saturated
        // values turn up far more often than chance would bring them.
        for (uint8_t& byte : rgba)
            byte = next() % 3 == 0 ? uint8_t(next() % 2 * 255) : uint8_t(next());
        textures.push_back(GXTexels::FromRGBA(rgba.data(), t.width, t.height, t.repeat, t.repeat));
    }
    const GXBlendFactor blends[][2] = {{GXBlendFactor::One, GXBlendFactor::Zero},
                                       {GXBlendFactor::SrcAlpha, GXBlendFactor::InvSrcAlpha},
                                       {GXBlendFactor::SrcAlpha, GXBlendFactor::One},
                                       {GXBlendFactor::SrcClr, GXBlendFactor::One}};
    constexpr int SIZE = 96;
    std::vector<uint32_t> flat(SIZE * SIZE), general(SIZE * SIZE);
    for (int scene = 0; scene < 48; ++scene) {
        for (size_t i = 0; i < flat.size(); ++i)
            flat[i] = general[i] = next() | 0xFF000000u;
        // The texture changes with each scene and the blend after every four, so 16 scenes go
        // through all pairs of the two and 48 do so three times with other sizes.
        const GXTexels& texels = *textures[size_t(scene) % textures.size()];
        const auto& blend = blends[size_t(scene / 4) % 4];
        const uint32_t colour = scene % 3 == 0 ? 0xFFFFFFFFu : (next() | (next() << 24));
        // Sizes leave one to three pixels after each group of four; texel
        // scales of one (copies), under two (row mixing) and rotations.
        const float width = float(1 + scene % 9 + scene / 9 * 7), height = float(1 + scene % 5 * 6);
        const float angle = scene % 4 == 3 ? float(scene) * 0.37f : 0.0f;
        const float left = 3.0f + (scene % 2 ? 0.0f : 0.4f), top = 5.0f + (scene % 3 ? 0.0f : 0.3f);
        // In every fifth scene s1 is the width in texels over the texture's, one texel per pixel
        // when s0 is 0. Otherwise it is 1, 1.4 or 1.8, and values above 1 reach past the edge,
        // where the texture repeats or clamps.
        const float s1 = scene % 5 == 0 ? width / texels.GetWidth() : 1.0f + float(scene % 3) * 0.4f;
        const float t1 = scene % 5 == 0 ? height / texels.GetHeight() : 1.0f;
        const float s0 = scene % 6 == 1 ? -0.3f : 0.0f;
        GXRasterizer::Vertex corners[4];
        const float local[4][4] = {{0, 0, s0, 0}, {width, 0, s1, 0}, {width, height, s1, t1}, {0, height, s0, t1}};
        for (int i = 0; i < 4; ++i) {
            const float x = local[i][0], y = local[i][1];
            // Turns the corner about the quad's first corner and then moves it. Parts may leave
            // the target: scene 47 is 38 wide and turned by 17.39 radians, which puts its second
            // corner at about y = -12.8, so clipping is compared as well.
            corners[i].x = left + 20 + x * std::cos(angle) - y * std::sin(angle);
            corners[i].y = top + 20 + x * std::sin(angle) + y * std::cos(angle);
            corners[i].colour0 = colour;
            corners[i].colour1 = 0;
            corners[i].s = local[i][2];
            corners[i].t = local[i][3];
        }
        // Both passes use the same corners and blend, and a new rasteriser each time, so nothing
        // kept from one draw can help the next.
        for (const bool useGeneral : {false, true}) {
            GXRasterizer rasterizer;
            rasterizer.SetTarget(useGeneral ? general.data() : flat.data(), SIZE, SIZE, SIZE);
            rasterizer.SetShading(useGeneral ? GXShading::ModulateAddColour1 : GXShading::Modulate, &texels, nullptr, 0);
            rasterizer.SetBlend(GXBlendMode::Blend, blend[0], blend[1], GXLogicOp::Copy, true);
            rasterizer.DrawQuad(corners[0], corners[1], corners[2], corners[3]);
        }
        ASSERT_EQ(flat, general) << "scene " << scene;
        // Blending relies on every target pixel's fourth byte staying 255.
        ASSERT_TRUE(std::all_of(flat.begin(), flat.end(), [](uint32_t pixel) { return pixel >> 24 == 255; }))
            << "scene " << scene;
    }
}

// A flat colour is put straight into the frame buffer for the blends met
// most: it must leave what the general shader leaves drawing a white texel
// under the same colour, whatever its alpha and the number of pixels.
TEST(GXRasterizerTest, FlatColoursMatchTheGeneralShader)
{
    uint32_t state = 3;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 8;
    };
    const uint8_t white[4] = {255, 255, 255, 255};
    // One white texel times the colour is the colour, so the general shader can draw what the
    // untextured path should.
    const auto texel = GXTexels::FromRGBA(white, 1, 1, false, false);
    struct Blend
    {
        GXBlendMode mode;
        GXBlendFactor source, destination;
    };
    const Blend blends[] = {{GXBlendMode::None, GXBlendFactor::One, GXBlendFactor::Zero},
                            {GXBlendMode::Blend, GXBlendFactor::SrcAlpha, GXBlendFactor::InvSrcAlpha},
                            {GXBlendMode::Blend, GXBlendFactor::SrcAlpha, GXBlendFactor::One},
                            {GXBlendMode::Blend, GXBlendFactor::One, GXBlendFactor::One}};
    constexpr int SIZE = 40;
    std::vector<uint32_t> flat(SIZE * SIZE), general(SIZE * SIZE);
    for (int scene = 0; scene < 24; ++scene) {
        for (size_t i = 0; i < flat.size(); ++i)
            flat[i] = general[i] = next() | 0xFF000000u;
        const uint8_t alphas[] = {0, 255, 150};
        // Alpha is 0, 255 or 150 in turn and the blend moves on after three scenes, so 12 scenes
        // meet every alpha with every blend.
        const uint32_t colour = (next() & 0xFFFFFFu) | uint32_t(alphas[scene % 3]) << 24;
        const Blend& blend = blends[scene / 3 % 4];
        // Widths run from 1 to 31 in steps of 5. In odd scenes the left edge is at 2.5, exactly
        // the centre of pixel 2, and the right edge is on a centre too, so both paths must settle
        // such ties alike.
        const float width = float(1 + scene % 7 * 5), left = 2.0f + (scene % 2 ? 0.5f : 0.0f);
        GXRasterizer::Vertex corners[4];
        const float local[4][2] = {{0, 0}, {width, 0}, {width, 30}, {0, 30}};
        for (int i = 0; i < 4; ++i) {
            corners[i].x = left + local[i][0];
            corners[i].y = 3.0f + local[i][1];
            corners[i].colour0 = colour;
            corners[i].colour1 = 0;
        }
        for (const bool useGeneral : {false, true}) {
            GXRasterizer rasterizer;
            rasterizer.SetTarget(useGeneral ? general.data() : flat.data(), SIZE, SIZE, SIZE);
            rasterizer.SetShading(useGeneral ? GXShading::ModulateAddColour1 : GXShading::Colour,
                                  useGeneral ? texel.get() : nullptr, nullptr, 0);
            rasterizer.SetBlend(blend.mode, blend.source, blend.destination, GXLogicOp::Copy, true);
            rasterizer.DrawQuad(corners[0], corners[1], corners[2], corners[3]);
        }
        ASSERT_EQ(flat, general) << "scene " << scene;
    }
}

// Layers drawn over the scene are mostly clear with opaque parts: the span
// shaders pass over runs whose texels are all clear and store opaque pixels
// without blending. Both must leave what the general shader leaves, at the
// edges of clear blocks, at one to one and scaled, with and without mixing
// of rows.
TEST(GXRasterizerTest, ClearAndOpaqueTexelsDrawAsTheGeneralShaderDraws)
{
    uint32_t state = 11;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 8;
    };
    constexpr uint16_t TEXTURE_WIDTH = 150, TEXTURE_HEIGHT = 40;
    std::vector<uint8_t> rgba(size_t(TEXTURE_WIDTH) * TEXTURE_HEIGHT * 4);
    for (int y = 0; y < TEXTURE_HEIGHT; ++y) {
        for (int x = 0; x < TEXTURE_WIDTH; ++x) {
            uint8_t* texel = &rgba[(size_t(y) * TEXTURE_WIDTH + x) * 4];
            for (int c = 0; c < 3; ++c)
                texel[c] = uint8_t(next());
            // Clear, but for an opaque band, a soft-edged blob and lone texels.
            const bool band = x >= 90 && x < 130 && y >= 10 && y < 30;
            // A disc with a radius of 8 texels around (40, 20). About half of its texels are
            // opaque and the rest have any alpha, which breaks up the runs the fast path looks
            // for.
            const bool blob = (x - 40) * (x - 40) + (y - 20) * (y - 20) < 64;
            texel[3] = band ? 255 : blob ? uint8_t(next() % 2 ? 255 : next()) : next() % 97 == 0 ? uint8_t(next()) : 0;
        }
    }
    const auto texels = GXTexels::FromRGBA(rgba.data(), TEXTURE_WIDTH, TEXTURE_HEIGHT, false, false);
    const GXBlendFactor blends[][2] = {{GXBlendFactor::SrcAlpha, GXBlendFactor::InvSrcAlpha},
                                       {GXBlendFactor::SrcAlpha, GXBlendFactor::One}};
    constexpr int WIDTH = 200, HEIGHT = 60;
    std::vector<uint32_t> flat(WIDTH * HEIGHT), general(WIDTH * HEIGHT);
    for (int scene = 0; scene < 16; ++scene) {
        for (size_t i = 0; i < flat.size(); ++i)
            flat[i] = general[i] = next() | 0xFF000000u;
        // One to one, a little smaller as the map layers are drawn, larger.
        const float scales[] = {1.0f, 0.92f, 1.3f, 1.0f};
        const float scale = scales[scene % 4];
        // Half a pixel to the side makes one-to-one sampling mix neighbouring columns, and a
        // quarter pixel down makes it mix rows. The largest scene, 195 by 52 pixels, still fits
        // the 200 by 60 target.
        const float left = 2.0f + (scene / 4 % 2 ? 0.5f : 0.0f), top = 3.0f + (scene / 8 ? 0.25f : 0.0f);
        const float width = TEXTURE_WIDTH * scale, height = TEXTURE_HEIGHT * (scene % 4 == 3 ? 1.0f : scale);
        // White keeps opaque texels opaque, so they may be stored directly. The other colour has
        // alpha 0xC0, under which even an opaque texel has to be blended.
        const uint32_t colour = scene % 2 ? 0xFFFFFFFFu : 0xC0A0FFE0u;
        GXRasterizer::Vertex corners[4];
        const float local[4][4] = {{0, 0, 0, 0}, {width, 0, 1, 0}, {width, height, 1, 1}, {0, height, 0, 1}};
        for (int i = 0; i < 4; ++i) {
            corners[i].x = left + local[i][0];
            corners[i].y = top + local[i][1];
            corners[i].colour0 = colour;
            corners[i].colour1 = 0;
            corners[i].s = local[i][2];
            corners[i].t = local[i][3];
        }
        const auto& blend = blends[scene % 3 == 2 ? 1 : 0];
        for (const bool useGeneral : {false, true}) {
            GXRasterizer rasterizer;
            rasterizer.SetTarget(useGeneral ? general.data() : flat.data(), WIDTH, HEIGHT, WIDTH);
            rasterizer.SetShading(useGeneral ? GXShading::ModulateAddColour1 : GXShading::Modulate, texels.get(),
                                  nullptr, 0);
            rasterizer.SetBlend(GXBlendMode::Blend, blend[0], blend[1], GXLogicOp::Copy, true);
            rasterizer.DrawQuad(corners[0], corners[1], corners[2], corners[3]);
        }
        ASSERT_EQ(flat, general) << "scene " << scene;
    }
}

// Rotated sprites (a train's balls: clear corners, a soft rim, an opaque
// middle) are blended four pixels at a time without branching on their
// alpha: clear, opaque and translucent pixels side by side must leave what
// the general shader leaves, tinted or not, blended over or added.
TEST(GXRasterizerTest, RotatedSpritesBlendAsTheGeneralShaderBlends)
{
    uint32_t state = 13;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 8;
    };
    constexpr uint16_t SPRITE = 32;
    std::vector<uint8_t> rgba(size_t(SPRITE) * SPRITE * 4);
    for (int y = 0; y < SPRITE; ++y) {
        for (int x = 0; x < SPRITE; ++x) {
            uint8_t* texel = &rgba[(size_t(y) * SPRITE + x) * 4];
            for (int c = 0; c < 3; ++c)
                texel[c] = uint8_t(next());
            const float distance = std::hypot(float(x) - 15.5f, float(y) - 15.5f);
            // Opaque within 13 texels of the middle, any alpha out to 16, and clear beyond, which
            // leaves the corners empty.
            texel[3] = distance < 13.0f ? 255 : distance < 16.0f ? uint8_t(next()) : 0;
        }
    }
    const auto texels = GXTexels::FromRGBA(rgba.data(), SPRITE, SPRITE, false, false);
    constexpr int SIZE = 64;
    std::vector<uint32_t> fast(SIZE * SIZE), general(SIZE * SIZE);
    for (int scene = 0; scene < 24; ++scene) {
        for (size_t i = 0; i < fast.size(); ++i)
            fast[i] = general[i] = next() | 0xFF000000u;
        // The angle starts at 0.1 and grows by 0.29 for each scene. The three scales shrink the
        // sprite to 0.8 or enlarge it to 1.1 and 1.4.
        const float angle = 0.1f + float(scene) * 0.29f, scale = 0.8f + float(scene % 3) * 0.3f;
        const float half = SPRITE * scale / 2, centre = 32.0f + float(scene % 4) * 0.3f;
        // next() has a top byte of 0, so the even scenes have a random tint at alpha 0x40 exactly,
        // and the odd ones are untinted and opaque.
        const uint32_t colour = scene % 2 ? 0xFFFFFFFFu : (next() | 0x40000000u);
        GXRasterizer::Vertex corners[4];
        const float local[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < 4; ++i) {
            const float x = local[i][0] * half, y = local[i][1] * half;
            corners[i].x = centre + x * std::cos(angle) - y * std::sin(angle);
            corners[i].y = centre + x * std::sin(angle) + y * std::cos(angle);
            corners[i].colour0 = colour;
            corners[i].colour1 = 0;
            // Maps the corner signs -1 and 1 to texture coordinates 0 and 1.
            corners[i].s = (local[i][0] + 1) / 2;
            corners[i].t = (local[i][1] + 1) / 2;
        }
        const GXBlendFactor destination = scene / 2 % 2 ? GXBlendFactor::One : GXBlendFactor::InvSrcAlpha;
        for (const bool useGeneral : {false, true}) {
            GXRasterizer rasterizer;
            rasterizer.SetTarget(useGeneral ? general.data() : fast.data(), SIZE, SIZE, SIZE);
            rasterizer.SetShading(useGeneral ? GXShading::ModulateAddColour1 : GXShading::Modulate, texels.get(),
                                  nullptr, 0);
            rasterizer.SetBlend(GXBlendMode::Blend, GXBlendFactor::SrcAlpha, destination, GXLogicOp::Copy, true);
            rasterizer.DrawQuad(corners[0], corners[1], corners[2], corners[3]);
        }
        ASSERT_EQ(fast, general) << "scene " << scene;
        ASSERT_TRUE(std::all_of(fast.begin(), fast.end(), [](uint32_t pixel) { return pixel >> 24 == 255; }))
            << "scene " << scene;
    }
}

// A large axis-aligned quad drawn again exactly as before is blended from
// the shading kept from the first time, passing over its clear runs and
// copying its opaque ones: over any destination it must leave what a fresh
// rasteriser leaves, and a quad moved by half a pixel, of another colour or
// from other texels must not be taken for it.
TEST(GXRasterizerTest, QuadsDrawnAgainFromKeptShadingMatchFreshDrawing)
{
    uint32_t state = 5;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 8;
    };
    // A third clear, a third opaque and a third of any alpha, each with a
    // few texels of another alpha, as a map's layers are.
    const auto makeTexels = [&](uint16_t width, uint16_t height) {
        std::vector<uint8_t> rgba(size_t(width) * height * 4);
        for (size_t i = 0; i < rgba.size(); ++i) {
            const size_t x = i / 4 % width;
            // For a width of 320, columns 0 to 105 are clear, 106 to 212 opaque and the rest
            // random. One alpha in 500 is replaced by a random one, which interrupts the long
            // runs.
            const uint8_t alpha = x < width / 3u ? 0 : x < width * 2u / 3u ? 255 : uint8_t(next());
            rgba[i] = i % 4 != 3 ? uint8_t(next()) : next() % 500 == 0 ? uint8_t(next()) : alpha;
        }
        return GXTexels::FromRGBA(rgba.data(), width, height, false, false);
    };
    // Both textures have the same size and the same thirds but other random values, so keeping
    // shading by size alone would draw the wrong one.
    const auto first = makeTexels(320, 240), second = makeTexels(320, 240);
    constexpr int WIDTH = 320, HEIGHT = 240;
    struct Draw
    {
        const GXTexels* texels;
        float shift;
        uint32_t colour;
        GXBlendMode mode;
        GXBlendFactor destination;
        bool replace = false;
    };
    const GXBlendMode blend = GXBlendMode::Blend;
    // The order matters, since each draw is set against what was kept before it. The second
    // repeats the first, the third changes just the destination factor, and the next three change
    // position, colour and texels in turn. Later ones turn to a destination factor of zero and to
    // no blending. The last two share texels, place and colour but not the shading mode, so a kept
    // Replace must not serve for Modulate.
    const Draw draws[] = {{first.get(), 0.0f, 0xFFFFFFFFu, blend, GXBlendFactor::InvSrcAlpha},
                          {first.get(), 0.0f, 0xFFFFFFFFu, blend, GXBlendFactor::InvSrcAlpha},
                          {first.get(), 0.0f, 0xFFFFFFFFu, blend, GXBlendFactor::One},
                          {first.get(), 0.5f, 0xFFFFFFFFu, blend, GXBlendFactor::InvSrcAlpha},
                          {first.get(), 0.5f, 0x80FF8040u, blend, GXBlendFactor::InvSrcAlpha},
                          {second.get(), 0.5f, 0x80FF8040u, blend, GXBlendFactor::InvSrcAlpha},
                          {first.get(), 0.0f, 0xFFFFFFFFu, blend, GXBlendFactor::Zero},
                          {first.get(), 0.0f, 0xFFFFFFFFu, GXBlendMode::None, GXBlendFactor::Zero},
                          {first.get(), 0.0f, 0xFFFFFFFFu, GXBlendMode::None, GXBlendFactor::Zero},
                          {first.get(), 0.0f, 0x80FF8040u, blend, GXBlendFactor::InvSrcAlpha, true},
                          {first.get(), 0.0f, 0x80FF8040u, blend, GXBlendFactor::InvSrcAlpha}};
    // Lives through all draws and so can reuse shading, while the rasteriser it is compared with
    // is made anew for each.
    GXRasterizer kept;
    std::vector<uint32_t> again(WIDTH * HEIGHT), fresh(WIDTH * HEIGHT);
    for (size_t index = 0; index < std::size(draws); ++index) {
        const Draw& draw = draws[index];
        // A new random background for each draw, the same in both targets, so a stored result of
        // an earlier blend would not pass; just the shading before blending can be reused.
        for (size_t i = 0; i < again.size(); ++i)
            again[i] = fresh[i] = next() | 0xFF000000u;
        GXRasterizer::Vertex corners[4];
        // Rows of 301 pixels: runs end with one pixel after their groups of four.
        const float local[4][4] = {{0, 0, 0, 0}, {301, 0, 1, 0}, {301, 220, 1, 1}, {0, 220, 0, 1}};
        for (int i = 0; i < 4; ++i) {
            corners[i].x = 7.0f + draw.shift + local[i][0];
            corners[i].y = 9.0f + local[i][1];
            corners[i].colour0 = draw.colour;
            corners[i].colour1 = 0;
            corners[i].s = local[i][2];
            corners[i].t = local[i][3];
        }
        // The general shader draws afresh every time (a second colour of black adds nothing).
        GXRasterizer general;
        for (GXRasterizer* rasterizer : {&kept, &general}) {
            rasterizer->SetTarget(rasterizer == &kept ? again.data() : fresh.data(), WIDTH, HEIGHT, WIDTH);
            // Replace is drawn by the general shader under opaque white.
            const bool white = draw.replace && rasterizer == &general;
            // The corners are shared by both rasterisers, so their colours are set again for each.
            // Replace has to ignore the tint it is given, which the general shader imitates by
            // multiplying with white.
            for (GXRasterizer::Vertex& corner : corners)
                corner.colour0 = white ? 0xFFFFFFFFu : draw.colour;
            rasterizer->SetShading(rasterizer == &general ? GXShading::ModulateAddColour1
                                   : draw.replace         ? GXShading::Replace
                                                          : GXShading::Modulate,
                                   draw.texels, nullptr, 0);
            rasterizer->SetBlend(draw.mode, GXBlendFactor::SrcAlpha, draw.destination, GXLogicOp::Copy, true);
            rasterizer->DrawQuad(corners[0], corners[1], corners[2], corners[3]);
        }
        ASSERT_EQ(again, fresh) << "draw " << index;
    }
}

// Rows are packed sixteen or eight pixels at a time; every colour pair, and
// the pixels after the last group, must come out as PackPixelPair packs them.
TEST(DisplayBufferFormatTest, RowsPackAsSinglePairs)
{
    uint32_t state = 3;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 8;
    };
    // Values at and next to the ends and the middle of the range, where rounding and clamping in a
    // packed conversion are most likely to go wrong. Odd pixels take them; even pixels are random.
    const uint8_t extremes[] = {0, 1, 127, 128, 254, 255};
    std::vector<uint32_t> pixels(4096);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const auto channel = [&] { return i % 2 ? extremes[next() % 6] : uint8_t(next()); };
        // The top byte is random too, while the expected pairs are made with alpha 255, so PackRow
        // must not let it affect the result.
        pixels[i] = channel() | (channel() << 8) | (channel() << 16) | (next() << 24);
    }
    const auto rgba = [](uint32_t p) { return Rgba(uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), 255); };
    for (const unsigned int width : {4096u, 1u, 2u, 3u, 5u, 6u, 7u, 12u, 15u, 16u, 24u, 31u, 33u, 640u}) {
        std::vector<uint8_t> row(DisplayBufferFormat::GetRowBytes(width)), expected(row.size());
        DisplayBufferFormat::PackRow(pixels.data(), width, row.data());
        // A pair starting at pixel x is written at byte 2 * x. In an odd width the last pixel is
        // paired with itself: for width 5, x = 4 and min(5, 4) is 4 again.
        for (unsigned int x = 0; x < width; x += 2)
            DisplayBufferFormat::PackPixelPair(rgba(pixels[x]), rgba(pixels[std::min(x + 1, width - 1)]),
                                               &expected[x * 2]);
        EXPECT_EQ(row, expected) << "width " << width;
    }
}

using SoftwareGXDeathTest = SoftwareGXTest;

// Each statement runs in a child process and ends there, so a primitive left open or a changed
// descriptor does not reach the next case: all of them start from the state that SetUp leaves.
TEST_F(SoftwareGXDeathTest, MisuseIsReported)
{
    // In this style the child starts the test program again and runs this test up to the
    // statement, instead of going on from a forked copy, which is the safer way when other threads
    // may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            gx->SetTevColorIn(0, GXTevColorArg::TexC, GXTevColorArg::Zero, GXTevColorArg::RasA, GXTevColorArg::Zero);
            Rect(0, 0, 1, 1, WHITE);
        },
        "Unsupported texture environment");
    // A vertex starts with its position, so a colour as the first call is out of turn.
    EXPECT_DEATH(
        {
            gx->Begin(GXPrimitive::Quads, 0, 4);
            gx->Color4u8(1, 2, 3, 4);
        },
        "Color4u8 does not follow the vertex descriptor");
    // Two vertices are promised and one is sent.
    EXPECT_DEATH(
        {
            gx->Begin(GXPrimitive::Points, 0, 2);
            gx->Position2f32(0, 0);
            gx->Color4u8(1, 2, 3, 4);
            gx->End();
        },
        "End before every vertex");
    // Attribute calls that the slot's format does not take.
    EXPECT_DEATH(
        {
            gx->Begin(GXPrimitive::Points, 0, 1);
            gx->Position3f32(0, 0, 0);
        },
        "Position3f32 with a format of other positions");
    // The slot's format holds four colour components, so a call with three is refused even though
    // a colour is what comes next.
    EXPECT_DEATH(
        {
            gx->Begin(GXPrimitive::Points, 0, 1);
            gx->Position2f32(0, 0);
            gx->Color3u8(1, 2, 3);
        },
        "Color3u8 with a format of other colours");
    // The first vertex goes through with the four-component format. After the change the same call
    // no longer fits, so the second vertex is the one that fails.
    EXPECT_DEATH(
        {
            Describe(true, false);
            gx->Begin(GXPrimitive::Points, 1, 2);
            gx->Position2f32(0, 0);
            gx->Color4u8(1, 2, 3, 4);
            gx->TexCoord2f32(0, 0);
            // A format changed inside the primitive holds for its next vertex.
            gx->SetVtxAttrFmt(1, GXAttr::Color0, GXCompCount::RGB, GXCompType::RGB8, 0);
            gx->Position2f32(0, 0);
            gx->Color4u8(1, 2, 3, 4);
        },
        "Color4u8 with a format of other colours");
    // The one promised vertex is complete, so a further position has no place left and is reported
    // as not following the descriptor, before End is reached.
    EXPECT_DEATH(
        {
            gx->Begin(GXPrimitive::Points, 0, 1);
            gx->Position2f32(0, 0);
            gx->Color4u8(1, 2, 3, 4);
            gx->Position2f32(0, 0);
        },
        "Position2f32 does not follow the vertex descriptor");
}
} // namespace
