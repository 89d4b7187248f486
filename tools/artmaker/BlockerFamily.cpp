// The train blocker's rolling frames:
//   gfx/blocker/trainblockerNNNN  40 x 40  a steel ball of 13 with eight
//                                          spikes reaching out to 19; over
//                                          the eight frames the spikes turn
//                                          by one spike's spacing (45
//                                          degrees), so the loop is seamless
// The art is grey steel so that the game's red tint of a blinking blocker
// reads as red. The animation's rate (data/anims/blocker.animset) makes the
// spikes turn as far as the ball rolls.
#include "tools/artmaker/ArtCanvas.h"
#include "tools/artmaker/ArtFamily.h"
#include "tools/artmaker/ArtOutput.h"

#include <cmath>
#include <cstdio>

namespace BlockerFamily
{
constexpr int SIZE = 40;
constexpr int FRAMES = 8;
constexpr int SPIKES = 8;
constexpr double CENTRE = SIZE / 2.0;
constexpr double BODY_RADIUS = 13.0;
constexpr double SPIKE_BASE_RADIUS = 10.0;
constexpr double SPIKE_TIP_RADIUS = 19.0;
constexpr double SPIKE_HALF_ANGLE = 0.28;

const ArtColour STEEL = ArtColour::Hex(0x8A919C);

// Every spike as one path, the first at `turn` radians from the right.
ArtShape Spikes(double turn)
{
    return [turn](cairo_t* c) {
        for (int i = 0; i < SPIKES; ++i) {
            const double angle = turn + i * 2.0 * M_PI / SPIKES;
            cairo_move_to(c, CENTRE + SPIKE_BASE_RADIUS * std::cos(angle - SPIKE_HALF_ANGLE),
                          CENTRE + SPIKE_BASE_RADIUS * std::sin(angle - SPIKE_HALF_ANGLE));
            cairo_line_to(c, CENTRE + SPIKE_TIP_RADIUS * std::cos(angle), CENTRE + SPIKE_TIP_RADIUS * std::sin(angle));
            cairo_line_to(c, CENTRE + SPIKE_BASE_RADIUS * std::cos(angle + SPIKE_HALF_ANGLE),
                          CENTRE + SPIKE_BASE_RADIUS * std::sin(angle + SPIKE_HALF_ANGLE));
            cairo_close_path(c);
        }
    };
}

void DrawBlocker(ArtOutput& output)
{
    for (int frame = 1; frame <= FRAMES; ++frame) {
        const double turn = (frame - 1) * (2.0 * M_PI / SPIKES) / FRAMES;
        ArtCanvas canvas(SIZE, SIZE);
        const ArtShape spikes = Spikes(turn);
        canvas.SoftShadow(ArtShapes::Circle(CENTRE, CENTRE, BODY_RADIUS), 1.0, 2.0, 2.0, ArtColour::Grey(0.0, 0.5));
        canvas.SoftShadow(spikes, 1.0, 2.0, 1.5, ArtColour::Grey(0.0, 0.4));
        canvas.FillRadial(spikes, CENTRE - 4.0, CENTRE - 4.0, SPIKE_TIP_RADIUS + 4.0,
                          {{0.0, STEEL.Lighter(0.45)}, {1.0, STEEL.Lighter(-0.45)}});
        canvas.Stroke(spikes, 0.8, STEEL.Lighter(-0.6));
        canvas.Sphere(CENTRE, CENTRE, BODY_RADIUS, STEEL);
        // Rivets between the spikes turn with them.
        for (int i = 0; i < SPIKES; ++i) {
            const double angle = turn + (i + 0.5) * 2.0 * M_PI / SPIKES;
            const double x = CENTRE + 9.0 * std::cos(angle);
            const double y = CENTRE + 9.0 * std::sin(angle);
            canvas.Fill(ArtShapes::Circle(x, y, 1.3), STEEL.Lighter(-0.5));
            canvas.Fill(ArtShapes::Circle(x - 0.4, y - 0.4, 0.5), STEEL.Lighter(0.5));
        }
        char name[64];
        std::snprintf(name, sizeof name, "gfx/blocker/trainblocker%04d", frame);
        output.WriteTexture(name, canvas);
    }
}

const ArtFamily g_blocker("blocker", "the train blocker's rolling frames", DrawBlocker);
}
