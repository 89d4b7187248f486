// Sprites for effects' particles, under data/gfx/particles: white and grey
// with soft alpha, so an effect tints them to any colour and scales them.
//   glow   64 x 64  a round light fading smoothly to nothing
//   spark  32 x 32  a hot point with a halo and four thin rays
//   smoke  64 x 64  a soft, lumpy puff
//   ring   64 x 64  a shock-wave ring with soft edges
//   star   32 x 32  a five-pointed star with a glow around it
#include "tools/artmaker/ArtCanvas.h"
#include "tools/artmaker/ArtFamily.h"
#include "tools/artmaker/ArtOutput.h"

#include <cmath>
#include <cstdint>

namespace ParticlesFamily
{
const ArtTexture GREY_SPRITE{TPL_FORMAT_I8, ArtTexture::Alpha::Companion, TPL_FORMAT_I8};
const ArtColour WHITE = ArtColour::Grey(1.0);

void DrawGlow(ArtOutput& output)
{
    ArtCanvas glow(64, 64);
    glow.Glow(32.0, 32.0, 31.0, WHITE, 2.2);
    output.WriteTexture("gfx/particles/glow", glow, GREY_SPRITE);
}

void DrawSpark(ArtOutput& output)
{
    ArtCanvas spark(32, 32);
    spark.Glow(16.0, 16.0, 15.0, WHITE.WithAlpha(0.55), 2.5);
    // Rays: very thin ellipses, bright in the middle.
    spark.FillRadial(ArtShapes::Ellipse(16.0, 16.0, 15.0, 1.2), 16.0, 16.0, 15.0,
                     {{0.0, WHITE}, {0.4, WHITE.WithAlpha(0.5)}, {1.0, WHITE.WithAlpha(0.0)}});
    spark.FillRadial(ArtShapes::Ellipse(16.0, 16.0, 1.2, 15.0), 16.0, 16.0, 15.0,
                     {{0.0, WHITE}, {0.4, WHITE.WithAlpha(0.5)}, {1.0, WHITE.WithAlpha(0.0)}});
    spark.Glow(16.0, 16.0, 5.0, WHITE, 1.2);
    output.WriteTexture("gfx/particles/spark", spark, GREY_SPRITE);
}

// Lumps of a puff: fixed, so the picture is the same on every run.
struct Lump
{
    double x, y, radius, shade;
};
constexpr Lump SMOKE_LUMPS[] = {
    {32, 34, 17, 0.80}, {22, 30, 12, 0.88}, {42, 29, 12, 0.86}, {30, 22, 11, 0.95},
    {40, 40, 11, 0.74}, {23, 41, 10, 0.76}, {35, 26, 9, 1.00},  {27, 34, 8, 0.90},
};

void DrawSmoke(ArtOutput& output)
{
    ArtCanvas smoke(64, 64);
    for (const Lump& lump : SMOKE_LUMPS) {
        const ArtColour shade = ArtColour::Grey(lump.shade);
        smoke.FillRadial(ArtShapes::Circle(lump.x, lump.y, lump.radius), lump.x - lump.radius * 0.3,
                         lump.y - lump.radius * 0.3, lump.radius * 1.3,
                         {{0.0, shade.WithAlpha(0.55)}, {0.6, shade.WithAlpha(0.35)}, {1.0, shade.WithAlpha(0.05)}});
    }
    smoke.Blur(3.0);
    output.WriteTexture("gfx/particles/smoke", smoke, GREY_SPRITE);
}

void DrawRing(ArtOutput& output)
{
    ArtCanvas ring(64, 64);
    ring.FillRadial(ArtShapes::Circle(32.0, 32.0, 31.0), 32.0, 32.0, 31.0,
                    {{0.0, WHITE.WithAlpha(0.0)},
                     {0.55, WHITE.WithAlpha(0.0)},
                     {0.75, WHITE.WithAlpha(0.55)},
                     {0.85, WHITE},
                     {0.92, WHITE.WithAlpha(0.5)},
                     {1.0, WHITE.WithAlpha(0.0)}});
    output.WriteTexture("gfx/particles/ring", ring, GREY_SPRITE);
}

void DrawStar(ArtOutput& output)
{
    ArtCanvas star(32, 32);
    star.Glow(16.0, 16.5, 15.5, WHITE.WithAlpha(0.6), 2.0);
    const ArtShape shape = ArtShapes::Star(16.0, 17.0, 5, 12.0, 5.2);
    star.Stroke(shape, 1.5, ArtColour::Grey(0.85));
    star.FillRadial(shape, 16.0, 15.0, 12.0, {{0.0, WHITE}, {1.0, ArtColour::Grey(0.82)}});
    output.WriteTexture("gfx/particles/star", star, GREY_SPRITE);
}

void DrawParticles(ArtOutput& output)
{
    DrawGlow(output);
    DrawSpark(output);
    DrawSmoke(output);
    DrawRing(output);
    DrawStar(output);
}

const ArtFamily g_particles("particles", "effects' particle sprites (white, for tinting)", DrawParticles);
}
