// The falling rewards, under data/gfx/treasures:
//   gfx/treasures/AnkhCoin_NNNN      32 x 32  a gold coin struck with an ankh,
//                                             8 frames of one turn about its
//                                             upright axis
//   gfx/treasures/<Gem>_NNNN         32 x 32  a cut gem (Ruby, Emerald,
//                                             Sapphire, Topaz), 6 frames of a
//                                             glint crossing its facets
// The animations are named by data/anims/Treasures.animset; the flavours of
// data/TreasureFlavors.txt name the gems'.
#include "tools/artmaker/ArtCanvas.h"
#include "tools/artmaker/ArtFamily.h"
#include "tools/artmaker/ArtOutput.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace TreasuresFamily
{
const ArtColour COIN_DARK = ArtColour::Hex(0x8A5E10);
const ArtColour COIN_GOLD = ArtColour::Hex(0xE6B43C);
const ArtColour COIN_LIGHT = ArtColour::Hex(0xFFE6A0);

std::string FrameName(const std::string& stem, int frame)
{
    char number[8];
    std::snprintf(number, sizeof number, "%04d", frame);
    return "gfx/treasures/" + stem + "_" + number;
}

// A box of the given half width about x, from top to bottom.
ArtShape Bar(double x, double halfWidth, double top, double bottom)
{
    return [=](cairo_t* c) { cairo_rectangle(c, x - halfWidth, top, 2.0 * halfWidth, bottom - top); };
}

void DrawAnkhCoins(ArtOutput& output)
{
    constexpr int FRAMES = 8;
    for (int frame = 1; frame <= FRAMES; ++frame) {
        // The coin's width as it turns; it never quite vanishes edge-on.
        const double turn = std::cos((frame - 1) * M_PI / FRAMES);
        const double squash = std::max(0.18, std::fabs(turn));
        ArtCanvas canvas(32, 32);
        canvas.Fill(ArtShapes::Ellipse(16, 16, 14.5 * squash, 14.5), COIN_DARK);
        canvas.FillRadial(ArtShapes::Ellipse(16, 16, 13 * squash, 13), 16 - 5 * squash, 11, 18,
                          {{0.0, COIN_LIGHT}, {0.55, COIN_GOLD}, {1.0, COIN_DARK.Lighter(0.1)}});
        // The ankh shows on the face while the coin is turned towards us.
        if (squash > 0.4) {
            const ArtColour cut = COIN_DARK.WithAlpha(0.9);
            canvas.Stroke(ArtShapes::Ellipse(16, 10, 3.2 * squash, 3.6), 1.8, cut);
            canvas.Fill(Bar(16, 6.0 * squash, 14.2, 16.2), cut);
            canvas.Fill(Bar(16, 1.5 * squash, 14.2, 25.0), cut);
        }
        canvas.Highlight(16 - 4 * squash, 10, 4 * squash, 3, 0.5);
        output.WriteTexture(FrameName("AnkhCoin", frame), canvas);
    }
}

struct Gem
{
    const char* name;
    ArtColour colour;
};

// An octagonal brilliant seen from above: a table in the middle, facets
// around it, and a glint that runs across from the upper left.
void DrawGem(ArtOutput& output, const Gem& gem)
{
    constexpr int FRAMES = 6;
    const auto octagon = [](double radius) {
        return [radius](cairo_t* c) {
            for (int corner = 0; corner < 8; ++corner) {
                const double angle = (corner + 0.5) * M_PI / 4.0;
                cairo_line_to(c, 16 + radius * std::cos(angle), 16 + radius * std::sin(angle));
            }
            cairo_close_path(c);
        };
    };
    for (int frame = 1; frame <= FRAMES; ++frame) {
        ArtCanvas canvas(32, 32);
        canvas.SoftShadow(octagon(13), 1, 1.5, 1.5, ArtColour::Grey(0, 0.45));
        canvas.Fill(octagon(13.5), gem.colour.Lighter(-0.35));
        canvas.FillRadial(octagon(12.5), 12, 11, 18,
                          {{0.0, gem.colour.Lighter(0.35)}, {0.6, gem.colour}, {1.0, gem.colour.Lighter(-0.25)}});
        canvas.Fill(octagon(7), gem.colour.Lighter(0.15));
        canvas.Stroke(octagon(7), 0.8, gem.colour.Lighter(0.45).WithAlpha(0.8));
        for (int corner = 0; corner < 8; ++corner) {
            const double angle = (corner + 0.5) * M_PI / 4.0;
            canvas.Stroke(
                [angle](cairo_t* c) {
                    cairo_move_to(c, 16 + 7 * std::cos(angle), 16 + 7 * std::sin(angle));
                    cairo_line_to(c, 16 + 12.5 * std::cos(angle), 16 + 12.5 * std::sin(angle));
                },
                0.6, gem.colour.Lighter(-0.3).WithAlpha(0.7));
        }
        const double glint = 8.0 + (frame - 1) * 3.2;
        canvas.Glow(glint, glint, 4.5, ArtColour::Grey(1.0, 0.85), 2.0);
        output.WriteTexture(FrameName(gem.name, frame), canvas);
    }
}

void DrawTreasures(ArtOutput& output)
{
    DrawAnkhCoins(output);
    for (const Gem& gem : {Gem{"Ruby", ArtColour::Hex(0xD0203A)}, Gem{"Emerald", ArtColour::Hex(0x1FA656)},
                           Gem{"Sapphire", ArtColour::Hex(0x2452C8)}, Gem{"Topaz", ArtColour::Hex(0xE8A020)}})
        DrawGem(output, gem);
}

const ArtFamily g_treasures("treasures", "the falling ankh coins and gems", DrawTreasures);
}
