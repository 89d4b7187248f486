// The map's shootable targets and the scorpion:
//   gfx/shootables/CanopicJar0N_0001      48 x 64  one of four alabaster canopic
//                                                  jars (N = 1 to 4) with gold
//                                                  and lapis bands, each closed
//                                                  by its guardian's head: a
//                                                  man in a striped headdress,
//                                                  a baboon, a jackal, a falcon
//   gfx/shootables/golden_scarab_01_idle_NNNN
//                                        48 x 48  a golden scarab seen from
//                                                  above, 8 frames of a shine
//                                                  sweeping over its shell
//   gfx/shootables/ScorpionMove_NNNN     48 x 48  a scorpion from above, 8
//                                                  frames of a walk; its head
//                                                  points down the picture
// The game turns a track mover's picture so that "up" points along the
// track; the scorpion runs against it, so its head is drawn at the bottom.
// The animations are named by data/anims/Shootables.animset.
#include "tools/artmaker/ArtCanvas.h"
#include "tools/artmaker/ArtFamily.h"
#include "tools/artmaker/ArtOutput.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace ShootablesFamily
{
// Some names here, such as GOLD and Polygon, also exist in SceneryFamily with other values or
// code; the namespaces keep them apart.
const ArtColour ALABASTER = ArtColour::Hex(0xEFE3C8);
const ArtColour GOLD = ArtColour::Hex(0xE2B23A);
const ArtColour LAPIS = ArtColour::Hex(0x1F4FA8);
const ArtColour INK = ArtColour::Hex(0x2A1E14);

// A mirror-symmetric outline about x = cx from an odd number of
// (half-width, y) pairs, top to bottom: every second pair is the control
// point of a curve between its neighbours.
ArtShape Profile(double cx, std::vector<std::pair<double, double>> points)
{
    // Goes down the left side and back up the right, mirroring the half-widths about cx. The jar's
    // body starts at (10, 24), curves towards (4, 34) to (7, 48), then towards (13, 56) to (12,
    // 58), crosses to (36, 58) and climbs the mirrored way. At least one point is needed, as
    // front() is read at once.
    return [cx, points](cairo_t* c) {
        cairo_move_to(c, cx - points.front().first, points.front().second);
        for (std::size_t i = 1; i + 1 < points.size(); i += 2)
            cairo_curve_to(c, cx - points[i].first, points[i].second, cx - points[i].first, points[i].second,
                           cx - points[i + 1].first, points[i + 1].second);
        // With an odd count the index is even and lands exactly on 0, which ends the loop. An even
        // count would take the unsigned index from 1 past zero to a huge value. The first line
        // crosses the bottom edge; later ones have no length, since the curve before has already
        // arrived there.
        for (std::size_t i = points.size() - 1; i > 0; i -= 2) {
            cairo_line_to(c, cx + points[i].first, points[i].second);
            if (i >= 2)
                cairo_curve_to(c, cx + points[i - 1].first, points[i - 1].second, cx + points[i - 1].first,
                               points[i - 1].second, cx + points[i - 2].first, points[i - 2].second);
        }
        // Draws the top edge, from the right end of the first pair back to the left.
        cairo_close_path(c);
    };
}

ArtShape Polygon(std::vector<std::pair<double, double>> points)
{
    // Keeps its own copy of the corners. The list must not be empty, because front() is read
    // before the loop.
    return [points](cairo_t* c) {
        cairo_move_to(c, points.front().first, points.front().second);
        // Starts again at the first corner, which adds a line of no length and leaves the outline
        // as it was.
        for (const auto& [x, y] : points)
            cairo_line_to(c, x, y);
        cairo_close_path(c);
    };
}

void Eye(ArtCanvas& canvas, double x, double y, double size)
{
    canvas.Fill(ArtShapes::Ellipse(x, y, size * 1.4, size * 0.8), ArtColour::Hex(0xF6F0E0));
    canvas.Fill(ArtShapes::Circle(x, y, size * 0.6), INK);
    canvas.Stroke(ArtShapes::Ellipse(x, y, size * 1.5, size * 0.9), 0.8, INK);
}

// The human-headed lid: a face framed by a blue and gold striped headdress.
void ManLid(ArtCanvas& canvas)
{
    // Reaches down to y 24, past the top of the jar's gold rim at y 22, so no gap shows between
    // lid and jar.
    const ArtShape headdress = Profile(24, {{9, 3}, {14, 8}, {15, 19}, {16, 22}, {18, 24}});
    canvas.Fill(headdress, GOLD);
    // Stripes are 1.6 high and 3.6 apart, leaving 2 pixels of gold between them; the last ends at
    // y 22. The face is painted afterwards and hides their middle.
    for (int stripe = 0; stripe < 5; ++stripe) {
        const double y = 6.0 + stripe * 3.6;
        canvas.Fill(ArtShapes::RoundedRect(9.0, y, 30.0, 1.6, 0.6), LAPIS);
    }
    canvas.FillVertical(ArtShapes::Ellipse(24, 14, 7.5, 9), 5, 23, ArtColour::Hex(0xD9A066),
                        ArtColour::Hex(0xB7794A));
    Eye(canvas, 21, 13, 1.3);
    Eye(canvas, 27, 13, 1.3);
    // One stroke with two separate lines, the nose and the mouth; the second cairo_move_to keeps
    // them from being joined.
    canvas.Stroke(
        [](cairo_t* c) {
            cairo_move_to(c, 24, 14);
            cairo_line_to(c, 23.2, 18);
            cairo_move_to(c, 22, 20.5);
            cairo_line_to(c, 26, 20.5);
        },
        0.7, INK.WithAlpha(0.7));
    canvas.Fill(ArtShapes::RoundedRect(22.5, 22, 3, 3, 1), LAPIS);
}

// The baboon: a round grey-brown head, a pale muzzle and small round ears.
void BaboonLid(ArtCanvas& canvas)
{
    const ArtColour fur = ArtColour::Hex(0x8D7A62);
    // The ears come before the head, which covers their inner parts and makes them look attached.
    canvas.Sphere(14, 11, 3.5, fur);
    canvas.Sphere(34, 11, 3.5, fur);
    canvas.FillRadial(ArtShapes::Ellipse(24, 13, 11, 10.5), 21, 9, 14,
                      {{0.0, fur.Lighter(0.3)}, {1.0, fur.Lighter(-0.35)}});
    // Has to follow the head, which would otherwise paint over the muzzle.
    canvas.FillRadial(ArtShapes::Ellipse(24, 17, 6, 5), 23, 15, 7,
                      {{0.0, ArtColour::Hex(0xE2C9A6)}, {1.0, ArtColour::Hex(0xB89A76)}});
    Eye(canvas, 20, 11, 1.2);
    Eye(canvas, 28, 11, 1.2);
    canvas.Fill(ArtShapes::Circle(22.8, 17, 0.8), INK);
    canvas.Fill(ArtShapes::Circle(25.2, 17, 0.8), INK);
    canvas.Stroke(ArtShapes::Ellipse(24, 13, 11, 10.5), 0.8, fur.Lighter(-0.6));
    canvas.Fill(ArtShapes::RoundedRect(14, 21, 20, 3, 1.2), GOLD);
}

// The jackal: black, with tall pointed ears and a long muzzle, gold-trimmed.
void JackalLid(ArtCanvas& canvas)
{
    const ArtColour black = ArtColour::Hex(0x1E1A1A);
    // Both ears are one polygon, joined by the stretch from (21, 10) to (27, 10). The head's
    // ellipse is painted over that bridge and over the bases of the ears.
    const ArtShape ears = Polygon({{15, 14}, {16, 0}, {21, 10}, {27, 10}, {32, 0}, {33, 14}});
    canvas.Fill(ears, black);
    canvas.Fill(Polygon({{17, 11}, {17.3, 3.5}, {20, 10}}), GOLD.Lighter(-0.2));
    // The left inner ear mirrored about x 24: 17 becomes 31, 17.3 becomes 30.7 and 20 becomes 28.
    canvas.Fill(Polygon({{31, 11}, {30.7, 3.5}, {28, 10}}), GOLD.Lighter(-0.2));
    canvas.FillRadial(ArtShapes::Ellipse(24, 14, 9.5, 8), 21, 10, 12,
                      {{0.0, black.Lighter(0.25)}, {1.0, black}});
    // Three pairs are one curve a side: the half-width shrinks from 5 at y 15 to 2.2 at y 24.
    canvas.FillRadial(Profile(24, {{5, 15}, {4, 20}, {2.2, 24}}), 24, 18, 7,
                      {{0.0, black.Lighter(0.2)}, {1.0, black}});
    // Plain gold ellipses in place of Eye, whose dark outline would hardly show against this fur.
    canvas.Fill(ArtShapes::Ellipse(20.5, 13, 1.8, 1.0), GOLD);
    canvas.Fill(ArtShapes::Ellipse(27.5, 13, 1.8, 1.0), GOLD);
    canvas.Fill(ArtShapes::Circle(20.7, 13, 0.5), INK);
    canvas.Fill(ArtShapes::Circle(27.3, 13, 0.5), INK);
    canvas.Fill(ArtShapes::Ellipse(24, 23.5, 1.6, 1.0), INK);
    // The collar is in two parts that leave x 20 to 28 free, so the muzzle hangs in front of it.
    canvas.Fill(ArtShapes::RoundedRect(15, 21, 5, 2.5, 1), GOLD);
    canvas.Fill(ArtShapes::RoundedRect(28, 21, 5, 2.5, 1), GOLD);
}

// The falcon: blue-grey crown, cream cheeks with the dark tear mark, a
// hooked gold beak.
void FalconLid(ArtCanvas& canvas)
{
    const ArtColour feathers = ArtColour::Hex(0x4A5E7A);
    canvas.FillRadial(ArtShapes::Ellipse(24, 12, 10.5, 10), 21, 8, 13,
                      {{0.0, feathers.Lighter(0.3)}, {1.0, feathers.Lighter(-0.3)}});
    canvas.Fill(ArtShapes::Ellipse(24, 17, 8, 5.5), ArtColour::Hex(0xE8DCC0));
    // Multiplying the offsets by -1 and 1 mirrors the mark and the eye about x 24: the left mark
    // spans x 17.5 to 19.5 at its top, the right one 28.5 to 30.5.
    for (double side : {-1.0, 1.0}) {
        canvas.Fill(Polygon({{24 + side * 4.5, 13}, {24 + side * 6.5, 13}, {24 + side * 6, 20}, {24 + side * 5, 20}}),
                    INK.WithAlpha(0.85));
        Eye(canvas, 24 + side * 5, 11.5, 1.3);
    }
    canvas.Fill(Polygon({{21.5, 14}, {26.5, 14}, {25.5, 20}, {24, 23}, {22.5, 20}}), GOLD);
    // Repeats the corners of the fill above, so a change to the beak has to be made in both lines.
    canvas.Stroke(Polygon({{21.5, 14}, {26.5, 14}, {25.5, 20}, {24, 23}, {22.5, 20}}), 0.6, GOLD.Lighter(-0.5));
    canvas.Fill(ArtShapes::RoundedRect(14, 21, 20, 3, 1.2), LAPIS);
}

// Paints the jar from the back forwards and calls lid last, so the head lies over the rim. A lid
// draws on the same 48 by 64 canvas, centred on x 24, and has to reach down to the rim at y 22.
// The number goes into the texture name and the inscription.
void DrawJar(ArtOutput& output, int number, void (*lid)(ArtCanvas&))
{
    ArtCanvas canvas(48, 64);
    const ArtShape body = Profile(24, {{14, 24}, {20, 34}, {17, 48}, {11, 56}, {12, 58}});
    canvas.SoftShadow(body, 1.5, 2.0, 2.5, ArtColour::Grey(0.0, 0.45));
    // With no offset, this second shadow lies straight under the foot and sets the jar on the
    // ground.
    canvas.SoftShadow(ArtShapes::Ellipse(24, 60, 14, 3), 0.0, 0.0, 2.0, ArtColour::Grey(0.0, 0.5));
    canvas.FillRadial(body, 18, 34, 26,
                      {{0.0, ALABASTER.Lighter(0.4)}, {0.6, ALABASTER}, {1.0, ALABASTER.Lighter(-0.3)}});
    // The foot and the rim.
    canvas.FillVertical(ArtShapes::RoundedRect(13, 56, 22, 5, 1.5), 56, 61, ALABASTER, ALABASTER.Lighter(-0.35));
    canvas.FillVertical(ArtShapes::RoundedRect(12, 22, 24, 4, 1.5), 22, 26, GOLD.Lighter(0.3), GOLD.Lighter(-0.3));
    // A band of alternating lapis and gold squares round the shoulder.
    for (int i = 0; i < 9; ++i) {
        // Squares 3 wide at steps of 3.7 leave gaps of 0.7 and run from x 7.5 to 40.1. Even
        // indices are lapis, so with nine squares both ends are lapis.
        const double x = 7.5 + i * 3.7;
        canvas.Fill(ArtShapes::RoundedRect(x, 29.5, 3.0, 3.0, 0.5), i % 2 ? GOLD : LAPIS);
    }
    // The inscription down the front, in a gold-edged panel.
    canvas.Fill(ArtShapes::RoundedRect(20, 35, 8, 16, 1.5), ALABASTER.Lighter(0.2));
    canvas.Stroke(ArtShapes::RoundedRect(20, 35, 8, 16, 1.5), 0.8, GOLD.Lighter(-0.2));
    canvas.Stroke(
        [number](cairo_t* c) {
            cairo_move_to(c, 22, 37.5);
            cairo_line_to(c, 26, 37.5);
            // cairo_arc first draws a line from the current point, so the bar's end at (26, 37.5)
            // is joined to the circle's start at (25.6, 41).
            cairo_arc(c, 24, 41, 1.6, 0, 2 * M_PI);
            cairo_move_to(c, 22.5, 45);
            // The peak rises with the jar's number, from y 43.3 on jar 1 to 42.7 on jar 4, so the
            // four inscriptions differ slightly.
            cairo_line_to(c, 24, 43.5 - number * 0.2);
            cairo_line_to(c, 25.5, 45);
            cairo_move_to(c, 22, 48.5);
            cairo_curve_to(c, 23, 47, 25, 50, 26, 48.5);
        },
        0.7, LAPIS);
    canvas.Highlight(17, 36, 3, 9, 0.5);
    canvas.Stroke(body, 0.8, ALABASTER.Lighter(-0.55));
    lid(canvas);
    char name[64];
    // Two digits for the jar and a fixed frame number, as a jar has a single picture: jar 3 gives
    // CanopicJar03_0001.
    std::snprintf(name, sizeof name, "gfx/shootables/CanopicJar%02d_0001", number);
    output.WriteTexture(name, canvas);
}

void DrawScarab(ArtOutput& output)
{
    constexpr int FRAMES = 8;
    for (int frame = 1; frame <= FRAMES; ++frame) {
        ArtCanvas canvas(48, 48);
        canvas.Glow(24, 24, 22, GOLD.WithAlpha(0.35));
        // Six legs, then the body over them.
        canvas.Stroke(
            [](cairo_t* c) {
                // Three legs a side, mirrored by the sign of side. A cairo_move_to starts each leg
                // afresh, so one stroke draws all six without lines between them.
                for (double side : {-1.0, 1.0}) {
                    cairo_move_to(c, 24 + side * 6, 20);
                    cairo_line_to(c, 24 + side * 13, 15);
                    cairo_line_to(c, 24 + side * 15, 9);
                    cairo_move_to(c, 24 + side * 7, 26);
                    cairo_line_to(c, 24 + side * 15, 27);
                    cairo_line_to(c, 24 + side * 19, 24);
                    cairo_move_to(c, 24 + side * 6, 31);
                    cairo_line_to(c, 24 + side * 13, 37);
                    cairo_line_to(c, 24 + side * 14, 43);
                }
            },
            1.6, GOLD.Lighter(-0.45));
        const ArtShape shell = ArtShapes::Ellipse(24, 28, 10, 11.5);
        const ArtShape thorax = ArtShapes::Ellipse(24, 16.5, 8, 4.5);
        const ArtShape head = Polygon({{19, 13}, {20, 8}, {22, 9.5}, {24, 7}, {26, 9.5}, {28, 8}, {29, 13}});
        // The order matters: the thorax overlaps the head, and the shell overlaps the thorax. The
        // three share one gradient centre, so they look lit by the same light.
        for (const ArtShape& part : {head, thorax, shell}) {
            canvas.FillRadial(part, 20, 20, 18, {{0.0, GOLD.Lighter(0.55)}, {0.5, GOLD}, {1.0, GOLD.Lighter(-0.45)}});
            canvas.Stroke(part, 0.8, GOLD.Lighter(-0.6));
        }
        canvas.Stroke(
            [](cairo_t* c) {
                cairo_move_to(c, 24, 17);
                cairo_line_to(c, 24, 39.5);
            },
            0.9, GOLD.Lighter(-0.6));
        // The shine sweeps across the shell and round again.
        const double t = (frame - 1) / double(FRAMES);
        // Moves from (16, 20) in frame 1 to (30, 28.75) in frame 8, with a strength of 0.6 at the
        // start and 0.9 in frame 5. Dividing by FRAMES leaves out t = 1, where the strength would
        // be back at 0.6.
        canvas.Highlight(16 + 16 * t, 20 + 10 * t, 4.5, 6.5, 0.6 + 0.3 * std::sin(t * M_PI));
        // Stays in place on the thorax while the other shine moves.
        canvas.Highlight(20, 15.5, 3, 1.5, 0.5);
        char name[64];
        std::snprintf(name, sizeof name, "gfx/shootables/golden_scarab_01_idle_%04d", frame);
        output.WriteTexture(name, canvas);
    }
}

void DrawScorpion(ArtOutput& output)
{
    constexpr int FRAMES = 8;
    const ArtColour shell = ArtColour::Hex(0x6B4A22);
    for (int frame = 1; frame <= FRAMES; ++frame) {
        // Steps of 45 degrees. A ninth frame would equal the first, so the walk loops without a
        // jump.
        const double phase = (frame - 1) * 2.0 * M_PI / FRAMES;
        ArtCanvas canvas(48, 48);
        // Four legs a side; neighbours and the two sides step in turn.
        canvas.Stroke(
            [phase](cairo_t* c) {
                for (double side : {-1.0, 1.0})
                    for (int leg = 0; leg < 4; ++leg) {
                        // Adding pi flips the sign for odd legs, and once more for the right side.
                        // In frame 3 the left leg 0 swings by 2.2 and the left leg 1 by -2.2,
                        // while the right side does the reverse.
                        const double swing = 2.2 * std::sin(phase + leg * M_PI + (side > 0 ? M_PI : 0.0));
                        const double y = 22 + leg * 3.2;
                        cairo_move_to(c, 24 + side * 4, y);
                        // The root stays fixed, the knee takes half the swing and the foot all of
                        // it, so the leg pivots at the body.
                        cairo_line_to(c, 24 + side * 10, y - 2 + swing * 0.5);
                        cairo_line_to(c, 24 + side * 15, y + 2 + swing);
                    }
            },
            1.3, shell.Lighter(-0.4));
        // The tail curls back up the picture to its sting.
        for (int segment = 0; segment < 5; ++segment) {
            // Each segment runs 0.6 radians ahead of the one before, so the sway passes along the
            // tail as a wave and does not shift it as a whole.
            const double sway = 0.8 * std::sin(phase + segment * 0.6);
            // Segments are 3.2 apart while their radii shrink from 2.9 to 1.9, so even the last
            // two overlap and the tail stays unbroken.
            canvas.Sphere(24 + sway, 16.5 - segment * 3.2, 2.9 - segment * 0.25, shell.Lighter(0.05));
        }
        canvas.FillRadial(Polygon({{22, 3.5}, {26, 3.5}, {25.5, 0.8}, {24, 0.2}}), 24, 3, 4,
                          {{0.0, ArtColour::Hex(0xC04A20)}, {1.0, ArtColour::Hex(0x5A1A08)}});
        // Pincers reach forward, opening and closing a little.
        const double open = 0.6 + 0.4 * std::sin(phase * 2.0);
        for (double side : {-1.0, 1.0}) {
            canvas.Stroke(
                [side](cairo_t* c) {
                    cairo_move_to(c, 24 + side * 3, 32);
                    cairo_line_to(c, 24 + side * 9, 35);
                    cairo_line_to(c, 24 + side * 10, 39);
                },
                1.8, shell.Lighter(-0.3));
            canvas.FillRadial(ArtShapes::Ellipse(24 + side * 10, 41, 3, 3.6), 24 + side * 9, 40, 4,
                              {{0.0, shell.Lighter(0.35)}, {1.0, shell.Lighter(-0.3)}});
            canvas.Stroke(
                [side, open](cairo_t* c) {
                    cairo_move_to(c, 24 + side * 9, 43.5);
                    // The inner finger moves much further than the outer one. At open = 1 the tips
                    // are 4 pixels apart across, at 0.2 they are 1.6.
                    cairo_line_to(c, 24 + side * (10 - open * 2.5), 46.5);
                    cairo_move_to(c, 24 + side * 11, 43.5);
                    cairo_line_to(c, 24 + side * (11 + open * 0.5), 46.8);
                },
                1.4, shell.Lighter(-0.35));
        }
        // The body, head down.
        const ArtShape body = ArtShapes::Ellipse(24, 26, 5.5, 9);
        // The body comes after the legs, tail and arms, so it covers the places where they join
        // it.
        canvas.SoftShadow(body, 1.0, 1.5, 1.5, ArtColour::Grey(0.0, 0.4));
        canvas.FillRadial(body, 22, 24, 10, {{0.0, shell.Lighter(0.4)}, {1.0, shell.Lighter(-0.35)}});
        canvas.Stroke(
            [](cairo_t* c) {
                for (int band = 0; band < 4; ++band) {
                    cairo_move_to(c, 19.5, 21 + band * 3);
                    cairo_curve_to(c, 22, 22 + band * 3, 26, 22 + band * 3, 28.5, 21 + band * 3);
                }
            },
            0.6, shell.Lighter(-0.55));
        // The eyes sit at y 33, near the lower end of the body, which makes that end the head.
        canvas.Fill(ArtShapes::Circle(22.8, 33, 0.7), INK);
        canvas.Fill(ArtShapes::Circle(25.2, 33, 0.7), INK);
        canvas.Highlight(22.5, 23, 1.8, 4, 0.35);
        char name[64];
        std::snprintf(name, sizeof name, "gfx/shootables/ScorpionMove_%04d", frame);
        output.WriteTexture(name, canvas);
    }
}

// The numbers tie each lid to its texture name, so swapping two lids changes which head appears
// under a name. The calls make their own canvases and may run in another order.
void DrawShootables(ArtOutput& output)
{
    DrawJar(output, 1, ManLid);
    DrawJar(output, 2, BaboonLid);
    DrawJar(output, 3, JackalLid);
    DrawJar(output, 4, FalconLid);
    DrawScarab(output);
    DrawScorpion(output);
}

// Hands the whole family over as a name, a description and the function that draws it; it stands
// last, after the colours it relies on have been initialised.
const ArtFamily g_shootables("shootables", "the canopic jars, the golden scarab and the scorpion", DrawShootables);
}
