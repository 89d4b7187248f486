// The pointer's cursors. "Crosshair" (data/CustomCursors.txt) is a white
// ring with four ticks aiming at a dot in its centre, outlined in dark so it
// reads over light and dark pictures, with a soft shadow. The pointer sits
// at the picture's centre.
#include "tools/artmaker/ArtCanvas.h"
#include "tools/artmaker/ArtFamily.h"
#include "tools/artmaker/ArtOutput.h"

#include <cmath>

namespace
{
constexpr int CROSSHAIR_SIZE = 32;
constexpr double RING_RADIUS = 9.5;
constexpr double TICK_INNER = 4.0;
constexpr double TICK_OUTER = 14.0;
constexpr double INK_WIDTH = 2.0;
constexpr double OUTLINE = 1.25;

ArtShape CrosshairStrokes()
{
    return [](cairo_t* cairo) {
        const double centre = CROSSHAIR_SIZE / 2.0;
        cairo_new_sub_path(cairo);
        cairo_arc(cairo, centre, centre, RING_RADIUS, 0.0, 2.0 * M_PI);
        for (int tick = 0; tick < 4; ++tick) {
            const double dx = std::cos(tick * M_PI / 2.0);
            const double dy = std::sin(tick * M_PI / 2.0);
            cairo_move_to(cairo, centre + dx * TICK_INNER, centre + dy * TICK_INNER);
            cairo_line_to(cairo, centre + dx * TICK_OUTER, centre + dy * TICK_OUTER);
        }
    };
}

void DrawCursors(ArtOutput& output)
{
    ArtCanvas crosshair(CROSSHAIR_SIZE, CROSSHAIR_SIZE);
    const double centre = CROSSHAIR_SIZE / 2.0;
    const ArtShape dot = ArtShapes::Circle(centre, centre, 1.5);
    const double outlined = INK_WIDTH + 2.0 * OUTLINE;

    ArtCanvas shadow(CROSSHAIR_SIZE, CROSSHAIR_SIZE);
    shadow.Stroke(CrosshairStrokes(), outlined, ArtColour::Grey(0.0, 0.5));
    shadow.Blur(1.5);
    crosshair.Paint(shadow, 1.0, 1.0);
    crosshair.Stroke(CrosshairStrokes(), outlined, ArtColour::Hex(0x101820, 0.85));
    crosshair.Fill(ArtShapes::Circle(centre, centre, 1.5 + OUTLINE), ArtColour::Hex(0x101820, 0.85));
    crosshair.Stroke(CrosshairStrokes(), INK_WIDTH, ArtColour::Grey(1.0));
    crosshair.Fill(dot, ArtColour::Grey(1.0));
    output.WriteTexture("gfx/cursors/Crosshair", crosshair, {TPL_FORMAT_RGBA8, ArtTexture::Alpha::Inside});
}

const ArtFamily g_cursors("cursors", "the pointer's cursors (the crosshair)", DrawCursors);
}
