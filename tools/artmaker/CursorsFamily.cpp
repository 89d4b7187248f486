// The pointer's cursors. "Crosshair" (data/CustomCursors.txt) is a white
// ring with four ticks aiming at a dot in its centre, outlined in dark so it
// reads over light and dark pictures, with a soft shadow. The pointer sits
// at the picture's centre. The UI edit mode's "UIEDIT_Move" (a four-way
// arrow) and "UIEDIT_Scale" (a diagonal two-way arrow toward the lower-right
// corner it drags) are drawn the same way, centred on the pointer too.
#include "tools/artmaker/ArtCanvas.h"
#include "tools/artmaker/ArtFamily.h"
#include "tools/artmaker/ArtOutput.h"

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace CursorsFamily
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

// An arrow shaft from the centre outward along (dx, dy) with a head at its
// end, for every direction given.
ArtShape Arrows(std::initializer_list<std::pair<double, double>> directions)
{
    const std::vector<std::pair<double, double>> list(directions);
    return [list](cairo_t* cairo) {
        const double centre = CROSSHAIR_SIZE / 2.0;
        constexpr double reach = 12.0;
        constexpr double head = 4.5;
        for (const auto& [dx, dy] : list) {
            const double length = std::hypot(dx, dy);
            const double ux = dx / length;
            const double uy = dy / length;
            const double tipX = centre + ux * reach;
            const double tipY = centre + uy * reach;
            cairo_move_to(cairo, centre, centre);
            cairo_line_to(cairo, tipX, tipY);
            cairo_move_to(cairo, tipX - head * (ux + uy), tipY - head * (uy - ux));
            cairo_line_to(cairo, tipX, tipY);
            cairo_line_to(cairo, tipX - head * (ux - uy), tipY - head * (uy + ux));
        }
    };
}

// White ink over a dark outline and a soft shadow, like the crosshair.
void DrawOutlinedCursor(ArtOutput& output, const char* name, const ArtShape& strokes)
{
    ArtCanvas cursor(CROSSHAIR_SIZE, CROSSHAIR_SIZE);
    const double outlined = INK_WIDTH + 2.0 * OUTLINE;
    ArtCanvas shadow(CROSSHAIR_SIZE, CROSSHAIR_SIZE);
    shadow.Stroke(strokes, outlined, ArtColour::Grey(0.0, 0.5));
    shadow.Blur(1.5);
    cursor.Paint(shadow, 1.0, 1.0);
    cursor.Stroke(strokes, outlined, ArtColour::Hex(0x101820, 0.85));
    cursor.Stroke(strokes, INK_WIDTH, ArtColour::Grey(1.0));
    output.WriteTexture(name, cursor, {TPL_FORMAT_RGBA8, ArtTexture::Alpha::Inside});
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

    DrawOutlinedCursor(output, "cursors/UIEDIT_Move", Arrows({{1, 0}, {-1, 0}, {0, 1}, {0, -1}}));
    DrawOutlinedCursor(output, "cursors/UIEDIT_Scale", Arrows({{1, 1}, {-1, -1}}));
}

const ArtFamily g_cursors("cursors", "the pointer's cursors (the crosshair, the UI edit mode's move and scale)", DrawCursors);
}
