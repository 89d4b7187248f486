// The HUD's and the statistics screens' pictures:
//   gfx/Hud/ankhCoin   40 x 40  a gold coin struck with an ankh, beside the
//                               coin count and the earned achievements
//   gfx/Hud/jarSlot    48 x 64  the dark niche a canopic jar stands in until
//                               it is caught
//   gfx/Hud/band       16 x 64  the shade behind the HUD's rows at the top of
//                               the field, stretched across it: dark down to
//                               the text's foot, fading out below, so the cream
//                               letters read on the palest map
#include "tools/artmaker/ArtCanvas.h"
#include "tools/artmaker/ArtFamily.h"
#include "tools/artmaker/ArtOutput.h"

#include <cairo.h>

namespace StatsFamily
{
const ArtColour DEEP_GOLD = ArtColour::Hex(0x9A6A12);
const ArtColour GOLD = ArtColour::Hex(0xE2B23A);
const ArtColour PALE_GOLD = ArtColour::Hex(0xFFE29A);

// The ankh: a loop over a cross bar over a tapering stem, centred on x.
ArtShape Ankh(double x, double top, double scale)
{
    return [x, top, scale](cairo_t* c) {
        const double s = scale;
        cairo_new_sub_path(c);
        cairo_save(c);
        cairo_translate(c, x, top + 5.5 * s);
        cairo_scale(c, 4.2 * s, 5.5 * s);
        cairo_arc(c, 0, 0, 1, 0, 6.283185307179586);
        cairo_restore(c);
        cairo_new_sub_path(c);
        cairo_save(c);
        cairo_translate(c, x, top + 5.5 * s);
        cairo_scale(c, 2.0 * s, 3.4 * s);
        cairo_arc_negative(c, 0, 0, 1, 0, -6.283185307179586);
        cairo_restore(c);
        cairo_rectangle(c, x - 7.5 * s, top + 11.5 * s, 15 * s, 3 * s);
        cairo_move_to(c, x - 1.6 * s, top + 10.5 * s);
        cairo_line_to(c, x + 1.6 * s, top + 10.5 * s);
        cairo_line_to(c, x + 2.6 * s, top + 26 * s);
        cairo_line_to(c, x - 2.6 * s, top + 26 * s);
        cairo_close_path(c);
    };
}

void DrawAnkhCoin(ArtOutput& output)
{
    ArtCanvas coin(40, 40);
    coin.SoftShadow(ArtShapes::Circle(20, 21, 17), 1, 2, 2, ArtColour::Grey(0, 0.5));
    coin.Fill(ArtShapes::Circle(20, 20, 17.5), DEEP_GOLD);
    coin.FillRadial(ArtShapes::Circle(20, 20, 16), 14, 13, 22,
                    {{0.0, PALE_GOLD}, {0.55, GOLD}, {1.0, ArtColour::Hex(0xB07E1C)}});
    coin.Stroke(ArtShapes::Circle(20, 20, 13.5), 1.0, DEEP_GOLD.WithAlpha(0.8));
    // Struck into the metal: a dark cut under a lit edge.
    coin.Fill(Ankh(20.6, 7.6, 0.95), ArtColour::Hex(0xFFF0C0, 0.7));
    coin.Fill(Ankh(20, 7, 0.95), DEEP_GOLD);
    coin.Highlight(15, 12, 7, 4, 0.5);
    output.WriteTexture("gfx/Hud/ankhCoin", coin);
}

void DrawJarSlot(ArtOutput& output)
{
    ArtCanvas slot(48, 64);
    const ArtShape niche = ArtShapes::RoundedRect(3, 3, 42, 58, 10);
    slot.Fill(niche, GOLD.WithAlpha(0.85));
    slot.FillVertical(ArtShapes::RoundedRect(5, 5, 38, 54, 8), 5, 59, ArtColour::Hex(0x140C04, 0.85),
                      ArtColour::Hex(0x3A2812, 0.75));
    slot.Stroke(ArtShapes::RoundedRect(6.5, 6.5, 35, 51, 7), 1.0, ArtColour::Grey(0, 0.5));
    // The faint outline of the jar that belongs there.
    slot.Stroke(ArtShapes::Ellipse(24, 40, 11, 15), 1.2, PALE_GOLD.WithAlpha(0.25));
    slot.Stroke(ArtShapes::Ellipse(24, 18, 7, 7), 1.2, PALE_GOLD.WithAlpha(0.25));
    output.WriteTexture("gfx/Hud/jarSlot", slot);
}

void DrawBand(ArtOutput& output)
{
    ArtCanvas band(16, 64);
    const ArtColour shade = ArtColour::Hex(0x1A0C02);
    band.FillVertical(ArtShapes::RoundedRect(0, 0, 16, 52, 0), 0, 52, shade.WithAlpha(0.6), shade.WithAlpha(0.45));
    band.FillVertical(ArtShapes::RoundedRect(0, 52, 16, 12, 0), 52, 64, shade.WithAlpha(0.45), shade.WithAlpha(0.0));
    output.WriteTexture("gfx/Hud/band", band);
}

void DrawStats(ArtOutput& output)
{
    DrawAnkhCoin(output);
    DrawJarSlot(output);
    DrawBand(output);
}

const ArtFamily g_stats("stats", "the HUD's coin, jar slots and band", DrawStats);
}
