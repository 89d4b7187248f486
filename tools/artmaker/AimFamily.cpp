// The aim's markers, under data/gfx/Hud: white and grey with soft alpha, so
// the game tints them with the loaded balls' colours. Each is drawn pointing
// up the screen and turned by the aim; a dark rim keeps them readable on
// light ground.
//   targetingIndicator            48 x 48  a ring round the ball the shot will meet, with a
//                                          chevron at the top (the way the shot flies) and
//                                          four ticks pointing in
//   targetingIndicatorNextBall    48 x 48  a small bead just below that ring, for the next ball
//   targetingIndicator_Reflector  40 x 40  an arrow that comes up and turns right, where the
//                                          shot bounces (mirrored for a left turn)
#include "tools/artmaker/ArtCanvas.h"
#include "tools/artmaker/ArtFamily.h"
#include "tools/artmaker/ArtOutput.h"

#include <cmath>
#include <numbers>

namespace AimFamily
{
const ArtTexture GREY_SPRITE{TPL_FORMAT_I8, ArtTexture::Alpha::Companion, TPL_FORMAT_I8};
const ArtColour WHITE = ArtColour::Grey(1.0);
const ArtColour RIM = ArtColour::Grey(0.12, 0.75);

constexpr double CENTRE = 24.0;
constexpr double RING_RADIUS = 16.0;

ArtShape Chevron()
{
    return [](cairo_t* c) {
        cairo_move_to(c, CENTRE - 5.0, 5.5);
        cairo_line_to(c, CENTRE, 1.5);
        cairo_line_to(c, CENTRE + 5.0, 5.5);
    };
}

// Short strokes pointing at the centre, on the diagonals.
ArtShape Ticks()
{
    return [](cairo_t* c) {
        for (int tick = 0; tick < 4; ++tick) {
            const double angle = std::numbers::pi * (0.25 + 0.5 * tick);
            const double dx = std::cos(angle);
            const double dy = std::sin(angle);
            cairo_move_to(c, CENTRE + dx * (RING_RADIUS - 1.0), CENTRE + dy * (RING_RADIUS - 1.0));
            cairo_line_to(c, CENTRE + dx * (RING_RADIUS - 6.0), CENTRE + dy * (RING_RADIUS - 6.0));
        }
    };
}

void DrawAimIndicator(ArtOutput& output)
{
    ArtCanvas aim(48, 48);
    aim.Glow(CENTRE, CENTRE, 21.0, WHITE.WithAlpha(0.18), 1.6);
    const ArtShape ring = ArtShapes::Circle(CENTRE, CENTRE, RING_RADIUS);
    for (const ArtShape& shape : {ring, Chevron(), Ticks()})
        aim.Stroke(shape, 4.5, RIM);
    aim.Stroke(ring, 2.2, WHITE);
    aim.Stroke(Chevron(), 2.4, WHITE);
    aim.Stroke(Ticks(), 2.0, ArtColour::Grey(0.9));
    output.WriteTexture("gfx/Hud/targetingIndicator", aim, GREY_SPRITE);
}

void DrawNextBallIndicator(ArtOutput& output)
{
    ArtCanvas next(48, 48);
    const double y = CENTRE + RING_RADIUS + 4.6;
    next.Fill(ArtShapes::Circle(CENTRE, y, 3.4), RIM);
    next.FillRadial(ArtShapes::Circle(CENTRE, y, 2.6), CENTRE - 1.0, y - 1.0, 3.2,
                    {{0.0, WHITE}, {1.0, ArtColour::Grey(0.7)}});
    output.WriteTexture("gfx/Hud/targetingIndicatorNextBall", next, GREY_SPRITE);
}

// From the bottom middle up, then a quarter turn to the right.
ArtShape TurnShaft()
{
    return [](cairo_t* c) {
        cairo_move_to(c, 14.0, 36.0);
        cairo_line_to(c, 14.0, 24.0);
        cairo_arc(c, 24.0, 24.0, 10.0, std::numbers::pi, 1.5 * std::numbers::pi);
        cairo_line_to(c, 28.0, 14.0);
    };
}

ArtShape TurnHead()
{
    return [](cairo_t* c) {
        cairo_move_to(c, 36.0, 14.0);
        cairo_line_to(c, 27.0, 7.0);
        cairo_line_to(c, 27.0, 21.0);
        cairo_close_path(c);
    };
}

void DrawReflectorIndicator(ArtOutput& output)
{
    ArtCanvas bounce(40, 40);
    bounce.Glow(20.0, 20.0, 19.0, WHITE.WithAlpha(0.15), 1.6);
    bounce.Stroke(TurnShaft(), 6.0, RIM);
    bounce.Stroke(TurnHead(), 3.0, RIM);
    bounce.Stroke(TurnShaft(), 3.2, WHITE);
    bounce.Fill(TurnHead(), WHITE);
    output.WriteTexture("gfx/Hud/targetingIndicator_Reflector", bounce, GREY_SPRITE);
}

void DrawAim(ArtOutput& output)
{
    DrawAimIndicator(output);
    DrawNextBallIndicator(output);
    DrawReflectorIndicator(output);
}

const ArtFamily g_aim("aim", "the aim's target, next-ball and bounce markers (white, for tinting)", DrawAim);
}
