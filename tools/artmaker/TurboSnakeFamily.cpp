// The turbo snake of the Classic win, under data/gfx/turbosnake:
//   gfx/turbosnake/TurboSnakeWalk_NNNN   48 x 48  a golden cobra from above,
//                                                 8 frames of its slither;
//                                                 its head points up the
//                                                 picture
// The snake runs back along the track like the scorpion, but the game turns
// its picture half a circle from the other movers', so its head is drawn at
// the top. The animation is named by data/anims/TurboSnake.animset.
#include "tools/artmaker/ArtCanvas.h"
#include "tools/artmaker/ArtFamily.h"
#include "tools/artmaker/ArtOutput.h"

#include <cmath>
#include <cstdio>

namespace TurboSnakeFamily
{
const ArtColour GOLD = ArtColour::Hex(0xE8B838);
const ArtColour LAPIS = ArtColour::Hex(0x2453B0);
const ArtColour INK = ArtColour::Hex(0x2A1E14);

void DrawTurboSnake(ArtOutput& output)
{
    constexpr int FRAMES = 8;
    constexpr int SEGMENTS = 9;
    for (int frame = 1; frame <= FRAMES; ++frame) {
        const double phase = (frame - 1) * 2.0 * M_PI / FRAMES;
        ArtCanvas canvas(48, 48);
        // The body sways in a wave that runs down it, thinning to the tail.
        for (int segment = SEGMENTS - 1; segment >= 0; --segment) {
            const double y = 14.0 + segment * 3.6;
            const double x = 24.0 + 3.5 * std::sin(phase - segment * 0.8) * (segment / double(SEGMENTS));
            const double radius = 5.2 - segment * 0.38;
            canvas.SoftShadow(ArtShapes::Circle(x, y, radius), 1.0, 1.2, 1.2, ArtColour::Grey(0.0, 0.3));
            canvas.Sphere(x, y, radius, segment % 2 == 0 ? GOLD : LAPIS);
        }
        // The hood spreads behind the head.
        const ArtShape hood = ArtShapes::Ellipse(24, 12, 8.5, 6.5);
        canvas.SoftShadow(hood, 1.0, 1.5, 1.5, ArtColour::Grey(0.0, 0.4));
        canvas.FillRadial(hood, 22, 10, 9, {{0.0, GOLD.Lighter(0.35)}, {1.0, GOLD.Lighter(-0.35)}});
        canvas.Stroke(ArtShapes::Ellipse(24, 12, 6.0, 4.4), 1.2, LAPIS);
        canvas.FillRadial(ArtShapes::Ellipse(24, 7, 4.2, 5.0), 23, 5.5, 5,
                          {{0.0, GOLD.Lighter(0.45)}, {1.0, GOLD.Lighter(-0.25)}});
        canvas.Fill(ArtShapes::Circle(22.2, 5.5, 0.9), INK);
        canvas.Fill(ArtShapes::Circle(25.8, 5.5, 0.9), INK);
        // The tongue flicks out every other frame.
        if (frame % 2 == 1)
            canvas.Stroke(
                [](cairo_t* c) {
                    cairo_move_to(c, 24, 2.2);
                    cairo_line_to(c, 24, 0.8);
                    cairo_line_to(c, 23, 0.0);
                    cairo_move_to(c, 24, 0.8);
                    cairo_line_to(c, 25, 0.0);
                },
                0.7, ArtColour::Hex(0xC03020));
        canvas.Highlight(22.5, 9, 1.6, 3, 0.4);
        char name[64];
        std::snprintf(name, sizeof name, "gfx/turbosnake/TurboSnakeWalk_%04d", frame);
        output.WriteTexture(name, canvas);
    }
}

const ArtFamily g_turboSnake("turbosnake", "the turbo snake of the Classic win", DrawTurboSnake);
}
