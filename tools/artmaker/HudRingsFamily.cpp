// The HUD's power-up countdown rings, under data/gfx/Hud, drawn for a ring
// radius of 24 (the widget scales them by its radius over 24). The icon and
// the ring sit 5 pixels below the middle of the background and the overlay,
// so both are drawn with their disc centred there.
//   powerupRingBack     64 x 64  a dark glass disc with a bronze rim, under the ring
//   powerupRing         48 x 48  the whole circle the countdown arc is cut from: a
//                                golden band along its edge, lit from the upper left
//   powerupRingOverlay  64 x 64  a gloss over the upper left of the disc, on top
#include "tools/artmaker/ArtCanvas.h"
#include "tools/artmaker/ArtFamily.h"
#include "tools/artmaker/ArtOutput.h"

#include <cmath>
#include <numbers>

namespace HudRingsFamily
{
constexpr double PANEL_SIZE = 64.0;
constexpr double DISC_X = 32.0;
constexpr double DISC_Y = 37.0;
constexpr double DISC_RADIUS = 26.0;
constexpr double RING_SIZE = 48.0;
constexpr double BAND_OUTER = 23.0;
constexpr double BAND_INNER = 18.5;

// The band between two radii about the centre, as one even-odd path.
ArtShape Band(double cx, double cy, double outer, double inner)
{
    return [cx, cy, outer, inner](cairo_t* c) {
        cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_new_sub_path(c);
        cairo_arc(c, cx, cy, outer, 0.0, 2.0 * std::numbers::pi);
        cairo_new_sub_path(c);
        cairo_arc(c, cx, cy, inner, 0.0, 2.0 * std::numbers::pi);
    };
}

void DrawBackground(ArtOutput& output)
{
    ArtCanvas back(static_cast<int>(PANEL_SIZE), static_cast<int>(PANEL_SIZE));
    const ArtShape disc = ArtShapes::Circle(DISC_X, DISC_Y, DISC_RADIUS);
    back.SoftShadow(disc, 1.5, 2.0, 2.5, ArtColour::Grey(0.0, 0.55));
    back.FillRadial(disc, DISC_X - 6.0, DISC_Y - 8.0, DISC_RADIUS + 6.0,
                    {{0.0, ArtColour::Hex(0x3A4A5E, 0.92)}, {1.0, ArtColour::Hex(0x121A26, 0.92)}});
    back.Stroke(ArtShapes::Circle(DISC_X, DISC_Y, DISC_RADIUS - 0.8), 1.6, ArtColour::Hex(0x8A6A32));
    back.Stroke(ArtShapes::Circle(DISC_X, DISC_Y, DISC_RADIUS - 2.4), 0.8, ArtColour::Hex(0xE8C878, 0.35));
    output.WriteTexture("gfx/Hud/powerupRingBack", back);
}

void DrawRing(ArtOutput& output)
{
    ArtCanvas ring(static_cast<int>(RING_SIZE), static_cast<int>(RING_SIZE));
    const double centre = RING_SIZE / 2.0;
    ring.Fill(Band(centre, centre, BAND_OUTER + 0.8, BAND_INNER - 0.8), ArtColour::Hex(0x3A2A0C, 0.8));
    ring.FillRadial(Band(centre, centre, BAND_OUTER, BAND_INNER), centre - 8.0, centre - 10.0, BAND_OUTER + 12.0,
                    {{0.0, ArtColour::Hex(0xFFF2B0)}, {0.45, ArtColour::Hex(0xF2C23A)}, {1.0, ArtColour::Hex(0xA8741A)}});
    ring.Stroke(ArtShapes::Circle(centre, centre, (BAND_OUTER + BAND_INNER) / 2.0 - 0.6), 0.9,
                ArtColour::Hex(0xFFFFFF, 0.35));
    output.WriteTexture("gfx/Hud/powerupRing", ring);
}

void DrawOverlay(ArtOutput& output)
{
    ArtCanvas overlay(static_cast<int>(PANEL_SIZE), static_cast<int>(PANEL_SIZE));
    overlay.Highlight(DISC_X - 7.0, DISC_Y - 10.0, 13.0, 8.0, 0.45);
    overlay.Stroke(
        [](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_arc(c, DISC_X, DISC_Y, DISC_RADIUS - 3.5, 1.05 * std::numbers::pi, 1.45 * std::numbers::pi);
        },
        1.4, ArtColour::Grey(1.0, 0.5));
    output.WriteTexture("gfx/Hud/powerupRingOverlay", overlay);
}

void DrawHudRings(ArtOutput& output)
{
    DrawBackground(output);
    DrawRing(output);
    DrawOverlay(output);
}

const ArtFamily g_hudRings("hudrings", "the HUD's power-up countdown rings", DrawHudRings);
}
