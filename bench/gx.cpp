// One busy frame at 640 × 480, drawn by the host graphics layer and, with
// the same primitives, by SDL2's own software renderer: a full-screen
// textured background, 400 rotated 32 × 32 tinted sprites (ours with a
// separate alpha texture), 600 additive 16 × 16 particles, 100 glyph quads
// and a few lines. SDL samples the nearest texel where ours filters
// bilinearly.
#include "platform/host/DisplayBufferFormat.h"
#include "platform/host/GXTexObj.h"
#include "platform/host/SoftwareGX.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
// Draws one fixed scene through two renderers and times each, and also times the copy of a
// finished frame to a display buffer. ThePictures makes the textures once; the constructors of
// SoftwareFrame and SdlFrame load them and call Scatter with the same seeds, so both Draw methods
// place the same shapes in the same order. SoftwareFrame keeps its drawing state in the graphics
// object, so SetTexture has to run before the Quad calls that depend on it, while SdlFrame hands
// the texture to each Quad. The benchmarks build their frame outside the timed loop.
constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
constexpr int SPRITES = 400;
constexpr int PARTICLES = 600;
constexpr int GLYPHS = 100;
constexpr int LINES = 8;

// For sprites and particles x and y are the centre, for glyphs the top left corner. Only the
// rotated sprites read degrees, and glyphs are drawn white whatever their colour here.
struct Sprite
{
    float x, y, degrees;
    uint8_t r, g, b, a;
};

// Fixed scattered placements, the same for both renderers.
std::vector<Sprite> Scatter(int count, unsigned seed)
{
    std::vector<Sprite> sprites;
    uint32_t state = seed;
    const auto next = [&state]() {
        // The low bits of such a generator repeat after short periods, so the lowest eight are
        // dropped and the next sixteen used.
        state = state * 1664525u + 1013904223u;
        return (state >> 8) & 0xFFFF;
    };
    for (int i = 0; i < count; ++i) {
        // Braces evaluate their values from left to right, so the seven draws go to x, y, degrees,
        // r, g, b and a in that order with any compiler. Colours come out from 128 to 255 and
        // alpha from 100 to 255.
        sprites.push_back(Sprite{float(next() % WIDTH), float(next() % HEIGHT), float(next() % 360),
                                 uint8_t(128 + next() % 128), uint8_t(128 + next() % 128), uint8_t(128 + next() % 128),
                                 uint8_t(100 + next() % 156)});
    }
    return sprites;
}

// Rows follow each other without padding, four bytes a pixel in the order red, green, blue, alpha,
// so rgba holds width * height * 4 bytes.
struct Picture
{
    int width, height;
    std::vector<uint8_t> rgba;
};

// Calls texel row by row, which puts pixel (x, y) at byte (y * width + x) * 4. texel has to return
// exactly four bytes, or every later pixel shifts.
template <class F>
Picture MakePicture(int width, int height, F texel)
{
    Picture p{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto c = texel(x, y);
            p.rgba.insert(p.rgba.end(), c.begin(), c.end());
        }
    return p;
}

// Members are initialised in the order they are declared, and spriteMerged reads sprite and
// spriteAlpha, so it has to stay below both.
struct Pictures
{
    Picture background = MakePicture(512, 512, [](int x, int y) {
        return std::array<uint8_t, 4>{uint8_t(x / 2), uint8_t(y / 2), uint8_t((x ^ y) & 255), 255};
    });
    Picture sprite = MakePicture(32, 32, [](int x, int y) {
        return std::array<uint8_t, 4>{uint8_t(x * 8), 200, uint8_t(y * 8), 255};
    });
    Picture spriteAlpha = MakePicture(32, 32, [](int x, int y) {
        // Fades outwards from the middle: (15, 15) is 0.71 away and gets 243, (0, 15) is 15.51
        // away and gets 6. The corners, 21.9 away, would fall below zero without the max, and a
        // negative double has no defined conversion to uint8_t.
        const uint8_t a = uint8_t(std::max(0.0, 255.0 - std::hypot(x - 15.5, y - 15.5) * 16));
        // The fade sits in the colour channels and the alpha byte is solid, so whoever uses this
        // picture has to read green.
        return std::array<uint8_t, 4>{a, a, a, 255};
    });
    // The sprite with its alpha merged in, for the renderer without separate alpha textures.
    Picture spriteMerged = [this] {
        Picture merged = sprite;
        for (size_t i = 0; i < merged.rgba.size(); i += 4)
            merged.rgba[i + 3] = spriteAlpha.rgba[i + 1];
        return merged;
    }();
    Picture particle = MakePicture(16, 16, [](int x, int y) {
        const uint8_t a = uint8_t(std::max(0.0, 255.0 - std::hypot(x - 7.5, y - 7.5) * 32));
        return std::array<uint8_t, 4>{255, 220, 160, a};
    });
    Picture glyphs = MakePicture(256, 256, [](int x, int y) {
        // Cells three texels wide and four high alternate: (0, 0) gives 0 and is clear, (3, 0)
        // gives 1 and is solid, (3, 4) gives 1 ^ 1 and is clear again.
        return std::array<uint8_t, 4>{255, 255, 255, uint8_t(((x / 3) ^ (y / 4)) & 1 ? 255 : 0)};
    });
};

const Pictures& ThePictures()
{
    // Built by the first frame constructed and kept for the whole process, so later frames pay
    // nothing for it.
    static const Pictures pictures;
    return pictures;
}

class SoftwareFrame
{
public:
    SoftwareFrame() : m_gx(std::make_unique<SoftwareGX>()), m_display(DisplayBufferFormat::GetRowBytes(WIDTH) * HEIGHT)
    {
        const Pictures& p = ThePictures();
        const auto load = [](GXTexObj& texture, const Picture& picture, GXTexWrapMode wrap) {
            texture.InitFromRGBA(picture.rgba.data(), uint16_t(picture.width), uint16_t(picture.height), wrap, wrap,
                                 false);
        };
        load(m_background, p.background, GXTexWrapMode::Clamp);
        load(m_sprite, p.sprite, GXTexWrapMode::Clamp);
        load(m_spriteAlpha, p.spriteAlpha, GXTexWrapMode::Clamp);
        load(m_particle, p.particle, GXTexWrapMode::Clamp);
        load(m_glyphs, p.glyphs, GXTexWrapMode::Clamp);

        SoftwareGX& gx = *m_gx;
        // With the viewport of the same size one unit is one pixel, so quads can be given in
        // screen positions.
        gx.SetProjection(Mtx44::Ortho(0, HEIGHT, 0, WIDTH, 0, 1), GXProjectionType::Orthographic);
        gx.SetViewport(0, 0, WIDTH, HEIGHT, 0, 1);
        gx.SetScissor(0, 0, WIDTH, HEIGHT);
        // Both formats describe the same layout. Format 0 serves the untextured lines and format 1
        // the textured quads; m_format tells Quad which is in use.
        for (GXVtxFmt format = 0; format < 2; ++format) {
            gx.SetVtxAttrFmt(format, GXAttr::Position, GXCompCount::Two, GXCompType::F32, 0);
            gx.SetVtxAttrFmt(format, GXAttr::Color0, GXCompCount::RGBA, GXCompType::RGBA8, 0);
            gx.SetVtxAttrFmt(format, GXAttr::TexCoord0, GXCompCount::ST, GXCompType::F32, 0);
        }
        // Swap1 puts green in all four channels. Stage 1 applies it to its texture, so the alpha
        // it reads from m_spriteAlpha is the green byte holding the fade; its vertex colour goes
        // through Swap0.
        gx.SetTevSwapModeTable(GXTevSwapSel::Swap1, GXTevColorChan::Green, GXTevColorChan::Green,
                               GXTevColorChan::Green, GXTevColorChan::Green);
        gx.SetTevSwapMode(1, GXTevSwapSel::Swap0, GXTevSwapSel::Swap1);
        gx.SetDispCopySrc(0, 0, WIDTH, HEIGHT);
        gx.SetDispCopyDst(WIDTH, HEIGHT);
        gx.SetDispCopyYScale(1.0f);
        // Seeds and counts have to match those in SdlFrame, or the two renderers would draw
        // different frames.
        m_sprites = Scatter(SPRITES, 1);
        m_particles = Scatter(PARTICLES, 2);
        m_glyphPlaces = Scatter(GLYPHS, 3);
    }

    // Paints from back to front, since blended layers need what lies beneath them already in the
    // frame buffer. Texture and blend mode stay set until changed, so each textured layer sets
    // both before its first quad; the lines keep the blend mode of the glyphs.
    void Draw()
    {
        SoftwareGX& gx = *m_gx;
        SetTexture(&m_background, nullptr);
        gx.SetBlendMode(GXBlendMode::None, GXBlendFactor::One, GXBlendFactor::Zero, GXLogicOp::NoOp);
        Quad(0, 0, WIDTH, HEIGHT, 255, 255, 255, 255, 0, 0, 1, 1);

        SetTexture(&m_sprite, &m_spriteAlpha);
        gx.SetBlendMode(GXBlendMode::Blend, GXBlendFactor::SrcAlpha, GXBlendFactor::InvSrcAlpha, GXLogicOp::NoOp);
        for (const Sprite& s : m_sprites) {
            // The right-hand factor applies first: the quad, given as 16 units each way around
            // zero, turns about its own middle and is then moved to its place.
            gx.LoadPosMtxImm(Mtx34::Translation(s.x, s.y, 0) *
                                 Mtx34::RotationAxisRad(0, 0, 1, s.degrees * float(M_PI / 180)),
                             GX_PNMTX0);
            Quad(-16, -16, 16, 16, s.r, s.g, s.b, s.a, 0, 0, 1, 1);
        }
        // The layers after this, and the background of the next call, give screen positions and
        // would otherwise be turned and moved like the last sprite.
        gx.LoadPosMtxImm(Mtx34::Identity(), GX_PNMTX0);

        SetTexture(&m_particle, nullptr);
        gx.SetBlendMode(GXBlendMode::Blend, GXBlendFactor::SrcAlpha, GXBlendFactor::One, GXLogicOp::NoOp);
        for (const Sprite& s : m_particles)
            Quad(s.x - 8, s.y - 8, s.x + 8, s.y + 8, s.r, s.g, s.b, s.a, 0, 0, 1, 1);

        SetTexture(&m_glyphs, nullptr);
        gx.SetBlendMode(GXBlendMode::Blend, GXBlendFactor::SrcAlpha, GXBlendFactor::InvSrcAlpha, GXLogicOp::NoOp);
        for (int i = 0; i < GLYPHS; ++i) {
            const Sprite& s = m_glyphPlaces[i];
            // Cuts the picture into 16 by 16 cells, taken row by row. Glyph 37 is column 5, row 2,
            // so u is 0.3125 and v is 0.125. A cell is 16 texels wide and is drawn 16 pixels wide.
            const float u = float(i % 16) / 16, v = float(i / 16 % 16) / 16;
            Quad(s.x, s.y, s.x + 16, s.y + 16, 255, 255, 255, 255, u, v, u + 1.0f / 16, v + 1.0f / 16);
        }

        SetTexture(nullptr, nullptr);
        // The width counts in sixths of a pixel, so 12 makes two pixels.
        gx.SetLineWidth(12, GXTexOffset::Zero);
        // The count promises two vertices a line, and the loop has to send exactly that many
        // before End.
        gx.Begin(GXPrimitive::Lines, 0, 2 * LINES);
        for (int i = 0; i < LINES; ++i) {
            gx.Position2f32(10.0f + i * 70, 20);
            gx.Color4u8(255, 255, 0, 255);
            gx.Position2f32(60.0f + i * 70, 460);
            gx.Color4u8(0, 255, 255, 255);
        }
        gx.End();
    }

    void Copy() { m_gx->CopyDisp(m_display.data(), true); }

private:
    // Declares which attributes each vertex will carry and sets up one or two colour stages to
    // match. Without a colour texture it returns early with the vertex colour alone, and alpha is
    // ignored.
    void SetTexture(const GXTexObj* colour, const GXTexObj* alpha)
    {
        SoftwareGX& gx = *m_gx;
        gx.ClearVtxDesc();
        gx.SetVtxDesc(GXAttr::Position, GXAttrType::Direct);
        gx.SetVtxDesc(GXAttr::Color0, GXAttrType::Direct);
        if (!colour) {
            gx.SetNumTevStages(1);
            gx.SetTevOrder(0, GXTexCoordID::TexCoordNull, GXTexMapID::TexMapNull, GXChannelID::Color0A0);
            gx.SetTevOp(0, GXTevMode::PassClr);
            m_format = 0;
            return;
        }
        gx.SetVtxDesc(GXAttr::TexCoord0, GXAttrType::Direct);
        m_format = 1;
        gx.LoadTexObj(*colour, GXTexMapID::TexMap0);
        gx.SetTevOrder(0, GXTexCoordID::TexCoord0, GXTexMapID::TexMap0, GXChannelID::Color0A0);
        gx.SetTevOp(0, GXTevMode::Modulate);
        // Set on each call, as the sprites leave two stages behind and the particles need one.
        gx.SetNumTevStages(alpha ? 2 : 1);
        if (alpha) {
            gx.LoadTexObj(*alpha, GXTexMapID::TexMap1);
            gx.SetTevOrder(1, GXTexCoordID::TexCoord0, GXTexMapID::TexMap1, GXChannelID::Color0A0);
            gx.SetTevColorIn(1, GXTevColorArg::Zero, GXTevColorArg::Zero, GXTevColorArg::Zero, GXTevColorArg::CPrev);
            // A stage yields d + (1 - c) * a + c * b, here texture alpha times vertex alpha: 128
            // and 200 give about 100. The alpha from stage 0 is dropped, while the line above
            // passes its colour through.
            gx.SetTevAlphaIn(1, GXTevAlphaArg::Zero, GXTevAlphaArg::TexA, GXTevAlphaArg::RasA, GXTevAlphaArg::Zero);
            gx.SetTevColorOp(1, GXTevOp::Add, GXTevBias::Zero, GXTevScale::Scale1, true, GXTevRegID::Prev);
            gx.SetTevAlphaOp(1, GXTevOp::Add, GXTevBias::Zero, GXTevScale::Scale1, true, GXTevRegID::Prev);
        }
    }

    void Quad(float x0, float y0, float x1, float y1, uint8_t r, uint8_t g, uint8_t b, uint8_t a, float s0, float t0,
              float s1, float t1)
    {
        SoftwareGX& gx = *m_gx;
        // The corners go round the edge, as a quad needs; taking them in rows would cross its
        // sides.
        const float corners[4][4] = {{x1, y0, s1, t0}, {x1, y1, s1, t1}, {x0, y1, s0, t1}, {x0, y0, s0, t0}};
        gx.Begin(GXPrimitive::Quads, m_format, 4);
        for (const auto& c : corners) {
            gx.Position2f32(c[0], c[1]);
            gx.Color4u8(r, g, b, a);
            // Vertices must carry just the attributes SetTexture declared, so texture coordinates
            // go out only with format 1.
            if (m_format == 1)
                gx.TexCoord2f32(c[2], c[3]);
        }
        gx.End();
    }

    std::unique_ptr<SoftwareGX> m_gx;
    // Target of Copy, with GetRowBytes(WIDTH) bytes for each of the HEIGHT rows.
    std::vector<uint8_t> m_display;
    GXTexObj m_background, m_sprite, m_spriteAlpha, m_particle, m_glyphs;
    std::vector<Sprite> m_sprites, m_particles, m_glyphPlaces;
    GXVtxFmt m_format = 0;
};

class SdlFrame
{
public:
    // The renderer draws into m_surface, which therefore has to exist first and outlive it.
    SdlFrame()
    {
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_RGBA32);
        m_renderer = SDL_CreateSoftwareRenderer(m_surface);
        const Pictures& p = ThePictures();
        m_background = Load(p.background, SDL_BLENDMODE_NONE);
        m_sprite = Load(p.spriteMerged, SDL_BLENDMODE_BLEND);
        m_particle = Load(p.particle, SDL_BLENDMODE_ADD);
        m_glyphs = Load(p.glyphs, SDL_BLENDMODE_BLEND);
        m_sprites = Scatter(SPRITES, 1);
        m_particles = Scatter(PARTICLES, 2);
        m_glyphPlaces = Scatter(GLYPHS, 3);
    }

    // Textures belong to the renderer and the renderer draws to the surface, so they go in that
    // order.
    ~SdlFrame()
    {
        for (SDL_Texture* texture : {m_background, m_sprite, m_particle, m_glyphs})
            SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(m_renderer);
        SDL_FreeSurface(m_surface);
    }

    bool IsValid() const { return m_renderer && m_background; }

    void Draw()
    {
        const SDL_Color white{255, 255, 255, 255};
        Quad(m_background, {{0, 0}, {WIDTH, 0}, {WIDTH, HEIGHT}, {0, HEIGHT}}, white, 0, 0, 1, 1);
        for (const Sprite& s : m_sprites) {
            const float a = s.degrees * float(M_PI / 180), c = std::cos(a), n = std::sin(a);
            SDL_FPoint corners[4];
            const float local[4][2] = {{-16, -16}, {16, -16}, {16, 16}, {-16, 16}};
            // Turns each corner by hand, as the matrix does in SoftwareFrame. At 90 degrees c is 0
            // and n is 1, so (-16, -16) lands at (s.x + 16, s.y - 16).
            for (int i = 0; i < 4; ++i)
                corners[i] = {s.x + c * local[i][0] - n * local[i][1], s.y + n * local[i][0] + c * local[i][1]};
            Quad(m_sprite, {corners[0], corners[1], corners[2], corners[3]}, SDL_Color{s.r, s.g, s.b, s.a}, 0, 0, 1,
                 1);
        }
        for (const Sprite& s : m_particles)
            Quad(m_particle, {{s.x - 8, s.y - 8}, {s.x + 8, s.y - 8}, {s.x + 8, s.y + 8}, {s.x - 8, s.y + 8}},
                 SDL_Color{s.r, s.g, s.b, s.a}, 0, 0, 1, 1);
        for (int i = 0; i < GLYPHS; ++i) {
            const Sprite& s = m_glyphPlaces[i];
            const float u = float(i % 16) / 16, v = float(i / 16 % 16) / 16;
            Quad(m_glyphs, {{s.x, s.y}, {s.x + 16, s.y}, {s.x + 16, s.y + 16}, {s.x, s.y + 16}}, white, u, v,
                 u + 1.0f / 16, v + 1.0f / 16);
        }
        // Two-pixel lines as thin quads, as ours are drawn.
        for (int i = 0; i < LINES; ++i) {
            const float x0 = 10.0f + i * 70, x1 = 60.0f + i * 70;
            Quad(nullptr, {{x0 - 1, 20}, {x0 + 1, 20}, {x1 + 1, 460}, {x1 - 1, 460}}, SDL_Color{255, 255, 0, 255}, 0,
                 0, 0, 0);
        }
        // SDL may keep draw commands in a queue; flushing makes their pixels part of the timed
        // frame.
        SDL_RenderFlush(m_renderer);
    }

private:
    // Returns null if SDL cannot make the texture. The row length passed is width * 4, as Picture
    // has no padding.
    SDL_Texture* Load(const Picture& picture, SDL_BlendMode mode)
    {
        SDL_Texture* texture =
            SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, picture.width, picture.height);
        if (texture) {
            SDL_UpdateTexture(texture, nullptr, picture.rgba.data(), picture.width * 4);
            SDL_SetTextureBlendMode(texture, mode);
        }
        return texture;
    }

    // Splits the quad into two triangles along the diagonal from corner 0 to corner 2, so callers
    // pass corners round the edge from the top left, matching uv. A null texture gives plain
    // colour.
    void Quad(SDL_Texture* texture, const SDL_FPoint (&corners)[4], SDL_Color colour, float s0, float t0, float s1,
              float t1)
    {
        const SDL_FPoint uv[4] = {{s0, t0}, {s1, t0}, {s1, t1}, {s0, t1}};
        SDL_Vertex vertices[4];
        for (int i = 0; i < 4; ++i)
            vertices[i] = SDL_Vertex{corners[i], colour, uv[i]};
        static const int indices[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(m_renderer, texture, vertices, 4, indices, 6);
    }

    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture *m_background = nullptr, *m_sprite = nullptr, *m_particle = nullptr, *m_glyphs = nullptr;
    std::vector<Sprite> m_sprites, m_particles, m_glyphPlaces;
};

void BM_SoftwareGXBusyFrame(benchmark::State& state)
{
    SoftwareFrame frame;
    for (auto _ : state)
        frame.Draw();
}
BENCHMARK(BM_SoftwareGXBusyFrame)->Unit(benchmark::kMillisecond);

void BM_SdlSoftwareRendererBusyFrame(benchmark::State& state)
{
    SdlFrame frame;
    // Without a renderer there is nothing to time, so the benchmark reports SDL's error instead of
    // a figure.
    if (!frame.IsValid()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    for (auto _ : state)
        frame.Draw();
}
BENCHMARK(BM_SdlSoftwareRendererBusyFrame)->Unit(benchmark::kMillisecond);

void BM_SoftwareGXCopyToDisplay(benchmark::State& state)
{
    SoftwareFrame frame;
    // Drawn once before the loop, so that only the copy is timed.
    frame.Draw();
    for (auto _ : state)
        frame.Copy();
}
BENCHMARK(BM_SoftwareGXCopyToDisplay)->Unit(benchmark::kMillisecond);
} // namespace
