// The end-of-stage screen's pictures:
//   gfx/CanopicJar/canopic_jar_missed  48 x 64  the slot of a canopic jar
//                                               that got away: the jar's
//                                               ghostly outline over the
//                                               shards of a broken jar, the
//                                               colour of dull clay
#include "tools/artmaker/ArtCanvas.h"
#include "tools/artmaker/ArtFamily.h"
#include "tools/artmaker/ArtOutput.h"

#include <cairo.h>

#include <utility>
#include <vector>

namespace EndOfStageFamily
{
const ArtColour CLAY = ArtColour::Hex(0x9C8A72);
const ArtColour DARK_CLAY = ArtColour::Hex(0x4A3C2C);
const ArtColour PALE = ArtColour::Hex(0xE8DCC0);

ArtShape Shard(std::vector<std::pair<double, double>> points)
{
    return [points](cairo_t* c) {
        bool first = true;
        for (const auto& [x, y] : points) {
            if (first)
                cairo_move_to(c, x, y);
            else
                cairo_line_to(c, x, y);
            first = false;
        }
        cairo_close_path(c);
    };
}

// The outline of the jar that belonged here: lid, shoulders, body and foot.
ArtShape JarOutline()
{
    return [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_arc(c, 24, 15, 7, 0, 6.283185307179586);
        cairo_move_to(c, 14, 24);
        cairo_curve_to(c, 6, 32, 6, 44, 13, 56);
        cairo_line_to(c, 35, 56);
        cairo_curve_to(c, 42, 44, 42, 32, 34, 24);
        cairo_close_path(c);
    };
}

void DrawMissedJar(ArtOutput& output)
{
    ArtCanvas canvas(48, 64);
    // The ghost of the jar, dashed, with a faint fill.
    canvas.Fill(JarOutline(), PALE.WithAlpha(0.12));
    cairo_t* c = canvas.Cairo();
    cairo_save(c);
    const double dashes[] = {3.0, 2.5};
    cairo_set_dash(c, dashes, 2, 0);
    canvas.Stroke(JarOutline(), 1.4, PALE.WithAlpha(0.55));
    cairo_restore(c);

    // The shards on the floor of the slot, shaded from the upper left.
    const ArtShape shards[] = {
        Shard({{8, 60}, {13, 50}, {20, 53}, {18, 61}}),
        Shard({{19, 61}, {22, 52}, {30, 50}, {31, 61}}),
        Shard({{31, 61}, {33, 54}, {40, 52}, {42, 60}}),
        Shard({{14, 47}, {19, 43}, {22, 48}, {17, 51}}),
        Shard({{28, 46}, {34, 44}, {35, 49}, {30, 50}}),
    };
    for (const ArtShape& shard : shards)
        canvas.SoftShadow(shard, 1.0, 1.5, 1.5, ArtColour::Grey(0.0, 0.5));
    for (const ArtShape& shard : shards) {
        canvas.FillRadial(shard, 16, 46, 26, {{0.0, CLAY.Lighter(0.35)}, {0.6, CLAY}, {1.0, CLAY.Lighter(-0.35)}});
        canvas.Stroke(shard, 0.7, DARK_CLAY.WithAlpha(0.9));
    }
    // A crack across the largest shard and a few crumbs of clay.
    canvas.Stroke(
        [](cairo_t* cr) {
            cairo_move_to(cr, 23, 53);
            cairo_line_to(cr, 25, 56);
            cairo_line_to(cr, 24, 59);
        },
        0.6, DARK_CLAY);
    for (const auto& [x, y] : {std::pair{11.0, 58.0}, {27.0, 44.0}, {38.0, 49.0}, {44.0, 61.0}})
        canvas.Fill(ArtShapes::Circle(x, y, 0.9), CLAY.Lighter(-0.2));
    canvas.Highlight(14, 53, 2.5, 1.5, 0.35);
    output.WriteTexture("gfx/CanopicJar/canopic_jar_missed", canvas);
}

const ArtFamily g_endofstage("endofstage", "the end-of-stage screen's missed canopic jar", DrawMissedJar);
}
