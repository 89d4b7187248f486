// The falling power-ups' pictures, under data/gfx/powerups (RGBA8, with
// _alpha):
//   fall/base_01..04  64 x 64  the medallion a power-up falls on, one per
//                              upgrade rank: bronze, silver, gold, and gold
//                              set with lapis, each with one more gem
//   icons/<type>      40 x 40  one symbol per power-up, drawn over the
//                              medallion. The colour bomb, colour cloud and
//                              colour replacer are white, for the game
//                              tints them with the colour they act on.
#include "tools/artmaker/ArtCanvas.h"
#include "tools/artmaker/ArtFamily.h"
#include "tools/artmaker/ArtOutput.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace PowerupIconsFamily
{
// Builds each picture from closures that lay down a cairo path and steps that stroke or fill it.
// DrawPowerupIcons drives the work: it paints the four medallions through DrawBase, then walks a
// table that pairs a file name with a drawing function and gives each function a new canvas. The
// functions keep no state between calls and share just the path builders Polygon and Arc, the
// inking helpers Outlined and Solid, and the colours WHITE and INK. Painting order matters
// throughout, as later strokes cover earlier ones, so the dark ink goes down before the colour it
// borders.
constexpr double PI = 3.14159265358979323846;
const ArtColour WHITE = ArtColour::Grey(1.0);
const ArtColour INK = ArtColour::Grey(0.1, 0.85);

// One medallion's metal: light is the gradient's centre and the thin inner ring, dark the
// gradient's outer end, rim the heavy border.
struct Rank
{
    ArtColour light;
    ArtColour dark;
    ArtColour rim;
};

// Takes a rank from 0 to 3, which indexes RANKS unchecked; the file name counts from 1, so rank 0
// writes base_01.
void DrawBase(ArtOutput& output, int rank)
{
    static const Rank RANKS[] = {
        {ArtColour::Hex(0xE0A070), ArtColour::Hex(0x7A4420), ArtColour::Hex(0x4A2810)},
        {ArtColour::Hex(0xF4F6FA), ArtColour::Hex(0x8A94A4), ArtColour::Hex(0x4A5260)},
        {ArtColour::Hex(0xFFE680), ArtColour::Hex(0xC08A10), ArtColour::Hex(0x6A4800)},
        {ArtColour::Hex(0xFFF0A0), ArtColour::Hex(0xD09A18), ArtColour::Hex(0x1A3A9A)},
    };
    const Rank& colours = RANKS[rank];
    ArtCanvas base(64, 64);
    base.SoftShadow(ArtShapes::Circle(32, 33, 27), 1, 2, 3, ArtColour::Grey(0, 0.55));
    // The gradient's centre lies up and left of the disc's own, (24, 22) against (32, 32), so the
    // metal seems lit from the upper left.
    base.FillRadial(ArtShapes::Circle(32, 32, 27), 24, 22, 34, {{0.0, colours.light}, {1.0, colours.dark}});
    base.Stroke(ArtShapes::Circle(32, 32, 26), rank == 3 ? 3.5 : 2.5, colours.rim);
    base.Stroke(ArtShapes::Circle(32, 32, 20), 1.2, colours.light.WithAlpha(0.7));
    // The rank's gems along the bottom of the rim.
    for (int gem = 0; gem <= rank; ++gem) {
        // Canvas y grows downward, so PI / 2 is the bottom of the disc, and subtracting rank / 2.0
        // keeps the row centred there. Rank 0 puts its one gem at the bottom; rank 3 spreads four
        // at -0.63, -0.21, 0.21 and 0.63 radians from it. At radius 26 a step of 0.42 is about 11
        // pixels, enough to part gems 6.8 wide.
        const double angle = PI / 2 + (gem - rank / 2.0) * 0.42;
        const double x = 32 + 26 * std::cos(angle);
        const double y = 32 + 26 * std::sin(angle);
        base.Sphere(x, y, 3.4, rank == 3 ? ArtColour::Hex(0x2A5AE0) : ArtColour::Hex(0xD02828));
    }
    base.Highlight(26, 20, 14, 8, 0.35);
    output.WriteTexture("gfx/powerups/fall/base_0" + std::to_string(rank + 1), base);
}

// The list needs at least one point, since points[0] is read unchecked. The closure holds its own
// copy, so it may outlive the caller's vector. The path is always closed: two points give a plain
// bar, three a triangle.
ArtShape Polygon(std::vector<std::pair<double, double>> points)
{
    return [points](cairo_t* c) {
        cairo_move_to(c, points[0].first, points[0].second);
        for (size_t i = 1; i < points.size(); ++i)
            cairo_line_to(c, points[i].first, points[i].second);
        cairo_close_path(c);
    };
}

// Angles are in radians and run clockwise on screen, from the right-hand side.
ArtShape Arc(double cx, double cy, double radius, double from, double to)
{
    return [=](cairo_t* c) {
        // Without a new sub-path, cairo_arc would draw a line from any current point to the arc's
        // start.
        cairo_new_sub_path(c);
        cairo_arc(c, cx, cy, radius, from, to);
    };
}

// A symbol with a dark outline under it so it reads on every medallion.
void Outlined(ArtCanvas& icon, const ArtShape& shape, double width, ArtColour colour)
{
    // The ink is 3 wider than the colour, so 1.5 of it shows along each side.
    icon.Stroke(shape, width + 3.0, INK);
    icon.Stroke(shape, width, colour);
}

// Half of the 3-wide ink falls inside the edge and is covered by the fill, leaving a 1.5 border
// outside. An opaque colour hides the inner half fully.
void Solid(ArtCanvas& icon, const ArtShape& shape, ArtColour colour)
{
    icon.Stroke(shape, 3.0, INK);
    icon.Fill(shape, colour);
}

void DrawReverse(ArtCanvas& icon)
{
    const ArtColour red = ArtColour::Hex(0xFF7050);
    // The arc sweeps 1.35 PI, or 243 degrees, through the bottom and left, leaving a gap at the
    // top for the arrowhead.
    Outlined(icon, Arc(20, 21, 11, -PI * 0.1, PI * 1.25), 4.0, red);
    Solid(icon, Polygon({{24, 3}, {34, 9}, {24, 15}}), red);
}

void DrawSlow(ArtCanvas& icon)
{
    // An hourglass.
    const ArtColour green = ArtColour::Hex(0x60E070);
    Solid(icon, Polygon({{10, 6}, {30, 6}, {21, 20}, {30, 34}, {10, 34}, {19, 20}}), green);
    icon.Fill(Polygon({{14, 31}, {26, 31}, {20, 25}}), ArtColour::Hex(0xFFF0B0));
    // The end bars come last so that they cover the ink along the glass's top and bottom edges.
    Outlined(icon, Polygon({{8, 5}, {32, 5}}), 2.5, ArtColour::Hex(0xC08A30));
    Outlined(icon, Polygon({{8, 35}, {32, 35}}), 2.5, ArtColour::Hex(0xC08A30));
}

void DrawStop(ArtCanvas& icon)
{
    // Starting at PI / 8 instead of 0 puts flat sides, not corners, at the top, bottom, left and
    // right.
    std::vector<std::pair<double, double>> octagon;
    for (int i = 0; i < 8; ++i)
        octagon.emplace_back(20 + 15 * std::cos(PI / 8 + i * PI / 4), 20 + 15 * std::sin(PI / 8 + i * PI / 4));
    Solid(icon, Polygon(octagon), ArtColour::Hex(0x4A80F0));
    icon.Fill(ArtShapes::RoundedRect(11, 17, 18, 6, 2), WHITE);
}

void DrawWild(ArtCanvas& icon)
{
    // The whole star is inked once beneath the wedges; inking each wedge would draw dark lines
    // between the colours.
    icon.Stroke(ArtShapes::Star(20, 21, 5, 16, 7), 3.0, INK);
    static const uint32_t COLOURS[] = {0xE03030, 0xF0C020, 0x30B040, 0x3060E0, 0x9040C0};
    for (int i = 0; i < 5; ++i) {
        // Each wedge runs centre, tip a, the notch halfway, tip b, so every arm is split between
        // two colours. The first has a at -90 degrees, its notch at -54 and b at -18.
        const double a = -PI / 2 + i * 2 * PI / 5;
        const double b = a + 2 * PI / 5;
        icon.Fill(Polygon({{20, 21}, {20 + 16 * std::cos(a), 21 + 16 * std::sin(a)},
                           {20 + 7 * std::cos((a + b) / 2), 21 + 7 * std::sin((a + b) / 2)},
                           {20 + 16 * std::cos(b), 21 + 16 * std::sin(b)}}),
                  ArtColour::Hex(COLOURS[i]));
    }
    icon.Highlight(16, 15, 6, 4, 0.6);
}

void DrawColorBomb(ArtCanvas& icon)
{
    icon.Stroke(ArtShapes::Circle(18, 23, 12), 3.0, INK);
    icon.Sphere(18, 23, 12, WHITE);
    // The fuse starts on the ball's edge, about 12 from its centre, and ends at (34, 5), where the
    // glow is then placed.
    Outlined(icon, [](cairo_t* c) {
        cairo_move_to(c, 26, 14);
        cairo_curve_to(c, 29, 9, 32, 8, 34, 5);
    }, 2.0, ArtColour::Grey(0.85));
    icon.Glow(34, 5, 6, WHITE, 3.0);
}

void DrawColorSort(ArtCanvas& icon)
{
    static const uint32_t COLOURS[] = {0xE03030, 0xF0C020, 0x3060E0};
    for (int i = 0; i < 3; ++i) {
        // Widths come to 28, 20 and 12 from a shared left edge, which leaves room on the right for
        // the downward arrow.
        const double width = 28 - 8 * i;
        Solid(icon, ArtShapes::RoundedRect(6, 8 + i * 9, width, 7, 3), ArtColour::Hex(COLOURS[i]));
    }
    Solid(icon, Polygon({{31, 22}, {37, 22}, {34, 34}}), WHITE);
}

void DrawFireball(ArtCanvas& icon)
{
    const ArtShape flame = [](cairo_t* c) {
        cairo_move_to(c, 20, 4);
        cairo_curve_to(c, 26, 12, 34, 16, 32, 26);
        cairo_curve_to(c, 30, 34, 24, 36, 20, 36);
        cairo_curve_to(c, 14, 36, 8, 32, 8, 25);
        cairo_curve_to(c, 8, 18, 14, 16, 13, 9);
        cairo_curve_to(c, 17, 13, 18, 9, 20, 4);
        cairo_close_path(c);
    };
    // Solid takes a single flat colour, so its ink-then-fill order is repeated here with a
    // gradient spanning the flame's height, 4 to 36.
    icon.Stroke(flame, 3.0, INK);
    icon.FillVertical(flame, 4, 36, ArtColour::Hex(0xFFD040), ArtColour::Hex(0xE03010));
    icon.Glow(20, 28, 8, ArtColour::Hex(0xFFF4C0), 2.5);
}

void DrawColorCloud(ArtCanvas& icon)
{
    // Three circles and a rectangle overlap, all wound the same way, so cairo's default winding
    // rule fills them as one shape. The rectangle's foot at 31 is level with the outer circles'.
    const ArtShape cloud = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_arc(c, 13, 24, 7, 0, 2 * PI);
        cairo_new_sub_path(c);
        cairo_arc(c, 21, 17, 9, 0, 2 * PI);
        cairo_new_sub_path(c);
        cairo_arc(c, 29, 24, 7, 0, 2 * PI);
        cairo_new_sub_path(c);
        cairo_rectangle(c, 13, 22, 16, 9);
    };
    // This also inks the outlines where the parts cross inside the cloud; the white fill must
    // follow to hide them.
    icon.Stroke(cloud, 3.0, INK);
    icon.Fill(cloud, WHITE);
    icon.Highlight(18, 14, 6, 3, 0.5);
}

void DrawSpeedShot(ArtCanvas& icon)
{
    const ArtColour yellow = ArtColour::Hex(0xFFE040);
    // Polygon closes each path, so the marks are triangle outlines with a base, and each lower one
    // overlaps the ink of the one above.
    for (double y : {8.0, 18.0, 28.0})
        Outlined(icon, Polygon({{10, y + 8}, {20, y}, {30, y + 8}}), 3.5, yellow);
}

void DrawLightningBolt(ArtCanvas& icon)
{
    const ArtShape bolt = Polygon({{24, 3}, {10, 22}, {19, 22}, {14, 37}, {31, 16}, {21, 16}, {27, 3}});
    // Painted first so that the light stays behind the bolt.
    icon.Glow(20, 20, 18, ArtColour::Hex(0xC0D8FF, 0.7), 1.5);
    Solid(icon, bolt, ArtColour::Hex(0xFFF060));
}

void DrawMatchHighlighter(ArtCanvas& icon)
{
    const ArtShape eye = [](cairo_t* c) {
        cairo_move_to(c, 4, 20);
        cairo_curve_to(c, 12, 9, 28, 9, 36, 20);
        cairo_curve_to(c, 28, 31, 12, 31, 4, 20);
        cairo_close_path(c);
    };
    Solid(icon, eye, WHITE);
    icon.Fill(ArtShapes::Circle(20, 20, 7), ArtColour::Hex(0x3A70D0));
    icon.Fill(ArtShapes::Circle(20, 20, 3), ArtColour::Grey(0.05));
    icon.Glow(17, 17, 3, WHITE, 3.0);
}

void DrawNet(ArtCanvas& icon)
{
    const ArtColour gold = ArtColour::Hex(0xFFD860);
    Outlined(icon, ArtShapes::Circle(20, 20, 14), 2.5, gold);
    const ArtShape mesh = [](cairo_t* c) {
        for (double d = -10; d <= 10; d += 5) {
            // Half the chord at distance d from the centre, so the threads end on the ring: 14 at
            // d = 0, about 9.8 at d = 10. Keep d within 14, or the root is of a negative number.
            const double h = std::sqrt(14 * 14 - d * d);
            cairo_move_to(c, 20 + d, 20 - h);
            cairo_line_to(c, 20 + d, 20 + h);
            cairo_move_to(c, 20 - h, 20 + d);
            cairo_line_to(c, 20 + h, 20 + d);
        }
    };
    icon.Stroke(mesh, 1.5, gold);
}

void DrawScorpion(ArtCanvas& icon)
{
    const ArtColour shell = ArtColour::Hex(0xD08030);
    Outlined(icon, [](cairo_t* c) {
        cairo_move_to(c, 14, 30);
        cairo_curve_to(c, 30, 34, 36, 16, 26, 8);
    }, 3.5, shell);
    Solid(icon, Polygon({{26, 8}, {21, 4}, {29, 3}}), ArtColour::Hex(0xF0C060));
    // The body is painted after the tail to hide its root, which starts inside this ellipse.
    icon.Stroke(ArtShapes::Ellipse(12, 27, 8, 6), 3.0, INK);
    icon.Sphere(12, 27, 7, shell);
    Outlined(icon, Polygon({{6, 22}, {2, 16}}), 2.0, shell);
    Outlined(icon, Polygon({{12, 21}, {10, 14}}), 2.0, shell);
}

void DrawColorReplacer(ArtCanvas& icon)
{
    icon.Stroke(ArtShapes::Circle(10, 26, 7), 3.0, INK);
    icon.Fill(ArtShapes::Circle(10, 26, 7), ArtColour::Grey(0.55));
    icon.Stroke(ArtShapes::Circle(30, 14, 7), 3.0, INK);
    icon.Sphere(30, 14, 7, WHITE);
    Outlined(icon, Polygon({{16, 22}, {23, 17}}), 2.5, WHITE);
    Solid(icon, Polygon({{20, 13}, {25, 16}, {22, 21}}), WHITE);
}

void DrawSandstorm(ArtCanvas& icon)
{
    const ArtColour sand = ArtColour::Hex(0xF0C878);
    for (int i = 0; i < 3; ++i) {
        const double y = 10 + i * 10;
        const double x = 5 + i * 3;
        // Position is captured by value; rows are 10 apart and each starts 3 further right.
        Outlined(icon, [x, y](cairo_t* c) {
            cairo_move_to(c, x, y);
            cairo_curve_to(c, x + 8, y - 6, x + 14, y + 6, x + 22, y);
            cairo_curve_to(c, x + 26, y - 3, x + 28, y - 1, x + 28, y + 2);
        }, 3.0, sand);
    }
}

void DrawTrainBlocker(ArtCanvas& icon)
{
    icon.Stroke(ArtShapes::Star(20, 20, 10, 17, 10), 3.0, INK);
    icon.Fill(ArtShapes::Star(20, 20, 10, 17, 10), ArtColour::Hex(0xB0B4BC));
    // The ball's radius equals the star's inner one, so just the ten points show around it.
    icon.Sphere(20, 20, 10, ArtColour::Hex(0xC03030));
}

void DrawPowerupIcons(ArtOutput& output)
{
    for (int rank = 0; rank < 4; ++rank)
        DrawBase(output, rank);
    // Each name becomes the file name under icons/, so a new symbol needs a function and a row
    // here.
    const std::pair<const char*, void (*)(ArtCanvas&)> icons[] = {
        {"reverse", DrawReverse},
        {"slow", DrawSlow},
        {"stop", DrawStop},
        {"wild", DrawWild},
        {"colorbomb", DrawColorBomb},
        {"colorsort", DrawColorSort},
        {"fireball", DrawFireball},
        {"colorcloud", DrawColorCloud},
        {"speedshot", DrawSpeedShot},
        {"lightningbolt", DrawLightningBolt},
        {"matchhighlighter", DrawMatchHighlighter},
        {"net", DrawNet},
        {"scorpion", DrawScorpion},
        {"colorreplacer", DrawColorReplacer},
        {"sandstorm", DrawSandstorm},
        {"trainblocker", DrawTrainBlocker},
    };
    for (const auto& [name, draw] : icons) {
        // A new canvas per symbol keeps one drawing from showing through in the next.
        ArtCanvas icon(40, 40);
        draw(icon);
        output.WriteTexture(std::string("gfx/powerups/icons/") + name, icon);
    }
}

// Stays below WHITE and INK: objects in one source file are initialised in order, so both colours
// are ready before this one is built.
const ArtFamily g_powerupIcons("powerupicons", "the falling power-ups' medallions and icons", DrawPowerupIcons);
}
