// The desert scenery that maps place around their tracks, under gfx/scenery:
//   palm          96 x 128  a date palm leaning a little, fronds and dates
//   rock          64 x 44   a sandstone boulder
//   ruin          56 x 112  a broken column of painted sandstone
//   obelisk       36 x 120  an obelisk with a gilded tip and carved signs
//   shrub         48 x 32   a tuft of desert grass
//   ibisNNNN      48 x 56   an ibis striding, four frames (anims/scenery.animset)
//   pyramid       160 x 112 a pyramid in evening light with a golden capstone
//   mushroomFull  48 x 56   the standing mushroom: a spotted cap on a stem
//   mushroomBroken 48 x 56  its stump and crumbs
//   mushroomGrowNNNN, mushroomBreakNNNN  48 x 56, six frames each: the cap
//                           rising from the sand; the cap bursting apart
// Everything is lit from the upper left with a soft shadow to the lower
// right, like the balls and the shooter.
#include "tools/artmaker/ArtCanvas.h"
#include "tools/artmaker/ArtFamily.h"
#include "tools/artmaker/ArtOutput.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace SceneryFamily
{
const ArtColour SAND = ArtColour::Hex(0xD9B46A);
const ArtColour SANDSTONE = ArtColour::Hex(0xC99A5B);
const ArtColour BARK = ArtColour::Hex(0x7A5532);
const ArtColour FROND = ArtColour::Hex(0x3E8A35);
// Black at an alpha of 0.35. DrawBrokenMushroom repeats the 0.35 when it scales this shadow by its
// opacity, so the two numbers have to change together.
const ArtColour SHADOW = ArtColour::Grey(0.0, 0.35);
const ArtColour GOLD = ArtColour::Hex(0xF2C641);
const ArtColour CAP = ArtColour::Hex(0xB8322A);
const ArtColour STEM = ArtColour::Hex(0xEFE2C4);
// Length of both mushroom sequences and the highest number in their texture names, so a change
// adds or drops pictures under those names.
constexpr int MUSHROOM_FRAMES = 6;

// Appends the frame as four zero-padded digits: "gfx/scenery/ibis" and 3 give
// "gfx/scenery/ibis0003".
std::string Numbered(const std::string& name, int frame)
{
    // Room for seven characters and the terminator; snprintf cuts a longer number short rather
    // than writing past the end.
    char number[8];
    std::snprintf(number, sizeof number, "%04d", frame);
    return name + number;
}

// Returns a path that is laid later, when a canvas runs it on its cairo context, so one shape can
// be filled and then stroked. Corners are in pixels with y growing downwards, and the first corner
// need not be repeated at the end.
ArtShape Polygon(std::initializer_list<std::pair<double, double>> corners)
{
    // A copy: the list's own array dies with the call.
    return [points = std::vector<std::pair<double, double>>(corners)](cairo_t* c) {
        // The first corner has to start a new subpath with cairo_move_to; a cairo_line_to there
        // would join on to whatever point the context already held.
        bool first = true;
        for (const auto& [x, y] : points) {
            if (first)
                cairo_move_to(c, x, y);
            else
                cairo_line_to(c, x, y);
            first = false;
        }
        // Supplies the edge from the final corner back to the first, so a stroke joins up there as
        // well.
        cairo_close_path(c);
    };
}

// A frond: a curved leaf from the crown along an arc, drooping at its end.
ArtShape Frond(double x, double y, double angle, double length, double droop)
{
    // The values are copied in because the path may be laid after Frond has returned.
    return [=](cairo_t* c) {
        const double dx = std::cos(angle), dy = std::sin(angle);
        // As y grows downwards, adding droop lowers the tip. The palm's first frond, with angle
        // 3.5, length 40 and droop 10 from (42, 40), ends near (4.5, 36.0).
        const double tipX = x + dx * length, tipY = y + dy * length + droop;
        // The bend sits 55 percent of the way out and 6 pixels above the undrooped line, which
        // arches the leaf before it falls to its tip.
        const double midX = x + dx * length * 0.55, midY = y + dy * length * 0.55 - 6.0;
        // A vector 6 pixels long at right angles to the frond; adding and subtracting it gives the
        // leaf its two edges.
        const double nx = -dy * 6.0, ny = dx * 6.0;
        cairo_move_to(c, x, y);
        // Using one control point twice pulls the middle of a cubic three quarters of the way
        // towards it. The two edges therefore stand 9 pixels apart there (0.75 of 12) and meet in
        // points at the crown and the tip.
        cairo_curve_to(c, midX + nx, midY + ny, midX + nx, midY + ny, tipX, tipY);
        cairo_curve_to(c, midX - nx, midY - ny, midX - nx, midY - ny, x, y);
        cairo_close_path(c);
    };
}

// Paints back to front: ground shadow, trunk, dates, fronds, crown. The trunk's curve and the
// crown's position are separate numbers that have to agree.
void DrawPalm(ArtOutput& output)
{
    ArtCanvas palm(96, 128);
    palm.Fill(ArtShapes::Ellipse(56, 120, 24, 6), SHADOW);
    // The trunk: rings of bark along a gentle curve.
    for (int i = 0; i < 14; ++i) {
        // Runs from 0 at the foot to 1 at the top, hence 13 for 14 rings. The first ring is
        // centred at (52, 118) and the last at about (42.3, 40), right at the crown.
        const double t = i / 13.0;
        const double x = 52.0 - 10.0 * t * t + 2.0 * std::sin(t * 3.0);
        const double y = 118.0 - 78.0 * t;
        // Rings are 6 pixels apart but 9 high, so neighbours overlap by 3 and the trunk has no
        // gaps.
        palm.FillRadial(ArtShapes::Ellipse(x, y, 6.5 - 1.5 * t, 4.5), x - 2.0, y - 1.0, 7.0,
                        {{0.0, BARK.Lighter(0.25)}, {1.0, BARK.Lighter(-0.35)}});
    }
    const double crownX = 42.0, crownY = 40.0;
    // Dates under the crown.
    for (int i = 0; i < 6; ++i)
        palm.Sphere(crownX - 5.0 + i * 2.2, crownY + 6.0 + (i % 2) * 2.5, 2.4, ArtColour::Hex(0xA0521D));
    // Radians, paired by index with the lengths; the loop's 8 must match both arrays. Angles above
    // pi point up the picture and the others down, and the order decides which frond lies over
    // which.
    const double angles[] = {3.5, 2.7, 4.2, 0.2, 5.2, 0.9, 4.7, 2.2};
    const double lengths[] = {40, 34, 36, 42, 34, 36, 28, 30};
    for (int i = 0; i < 8; ++i) {
        const ArtShape frond = Frond(crownX, crownY, angles[i], lengths[i], 10.0 + (i % 3) * 4.0);
        const ArtColour colour = FROND.Lighter(i % 2 ? 0.1 : -0.15);
        // Painted just before its own frond, so the shadow falls on the fronds already there and
        // sets the layers apart.
        palm.SoftShadow(frond, 2.0, 3.0, 2.0, ArtColour::Grey(0.0, 0.25));
        palm.FillRadial(frond, crownX - 8.0, crownY - 8.0, 46.0, {{0.0, colour.Lighter(0.3)}, {1.0, colour.Lighter(-0.3)}});
        palm.Stroke(frond, 0.6, colour.Lighter(-0.5));
    }
    // Comes last to cover the point where all eight fronds start.
    palm.Sphere(crownX, crownY, 4.0, BARK);
    output.WriteTexture("gfx/scenery/palm", palm);
}

// A rough ellipse with straight sides. Its unevenness comes from the corner's index, not from
// chance, so the fill and the stroke of one boulder line up and a new run draws the same stone.
ArtShape Boulder(double cx, double cy, double rx, double ry)
{
    return [=](cairo_t* c) {
        const int corners = 9;
        for (int i = 0; i <= corners; ++i) {
            const double a = i * 2.0 * M_PI / corners;
            // Stays between 0.92 and 1.08. The big boulder, centred at x 30 with rx 24, therefore
            // keeps between about 4 and 56 on a canvas 64 wide.
            const double wobble = 1.0 + 0.08 * std::sin(i * 2.3);
            const double x = cx + rx * wobble * std::cos(a), y = cy + ry * wobble * std::sin(a);
            if (i == 0)
                cairo_move_to(c, x, y);
            else
                cairo_line_to(c, x, y);
        }
        cairo_close_path(c);
    };
}

void DrawRockAndShrub(ArtOutput& output)
{
    ArtCanvas rock(64, 44);
    rock.Fill(ArtShapes::Ellipse(34, 36, 28, 6), SHADOW);
    const ArtShape boulder = Boulder(30, 24, 24, 15);
    rock.FillRadial(boulder, 22, 14, 34, {{0.0, SANDSTONE.Lighter(0.35)}, {1.0, SANDSTONE.Lighter(-0.45)}});
    rock.Stroke(boulder, 1.0, SANDSTONE.Lighter(-0.6));
    rock.Stroke([](cairo_t* c) { cairo_move_to(c, 18, 20); cairo_curve_to(c, 24, 24, 30, 22, 38, 28); }, 1.0,
                SANDSTONE.Lighter(-0.5));
    rock.Fill(Boulder(48, 32, 9, 6), SANDSTONE.Lighter(-0.15));
    output.WriteTexture("gfx/scenery/rock", rock);

    ArtCanvas shrub(48, 32);
    shrub.Fill(ArtShapes::Ellipse(24, 28, 18, 3.5), SHADOW);
    for (int i = 0; i < 11; ++i) {
        // Spreads 11 blades from 1.1 pi to 1.9 pi, the upper half of the circle when y grows
        // downwards: blade 0 leans left, blade 5 stands upright at 1.5 pi and blade 10 leans
        // right.
        const double a = M_PI * (1.1 + 0.8 * i / 10.0);
        const double length = 14.0 + 6.0 * std::sin(i * 1.7);
        shrub.Stroke([a, length](cairo_t* c) {
            cairo_move_to(c, 24, 28);
            // The second control point rises by the full length but the end by 0.8 of it, while
            // reaching 1.2 times as far out, so a leaning blade bends over at its tip.
            cairo_curve_to(c, 24 + std::cos(a) * length * 0.4, 28 + std::sin(a) * length * 0.9,
                           24 + std::cos(a) * length, 28 + std::sin(a) * length, 24 + std::cos(a) * length * 1.2,
                           28 + std::sin(a) * length * 0.8);
        }, 1.6, ArtColour::Hex(i % 2 ? 0x9AA14A : 0x6F7E33));
    }
    output.WriteTexture("gfx/scenery/shrub", shrub);
}

void DrawRuins(ArtOutput& output)
{
    ArtCanvas ruin(56, 112);
    ruin.Fill(ArtShapes::Ellipse(32, 104, 24, 6), SHADOW);
    // A base, a fluted drum and a broken top.
    ruin.FillVertical(ArtShapes::RoundedRect(8, 92, 40, 14, 2), 92, 106, SANDSTONE.Lighter(0.2),
                      SANDSTONE.Lighter(-0.3));
    // The sides stand on the base block's top at y 92, and the zigzag between them is the break.
    // Its lowest point is y 30; the flutes start at y 32 and so stay below it.
    const ArtShape drum = Polygon({{14, 92}, {14, 30}, {20, 22}, {26, 28}, {32, 18}, {38, 26}, {42, 24}, {42, 92}});
    ruin.Fill(drum, SANDSTONE);
    // Flutes start at x 15.5, 22.5, 29.5 and 36.5, inside the drum. Their top shade falls from
    // 0.35 to -0.10 from left to right, which turns the column away from the light.
    for (int i = 0; i < 4; ++i)
        ruin.FillVertical(ArtShapes::RoundedRect(15.5 + i * 7.0, 32, 3.0, 58, 1.5), 32, 90,
                          SANDSTONE.Lighter(0.35 - i * 0.15), SANDSTONE.Lighter(0.05 - i * 0.15));
    ruin.Stroke(drum, 1.0, SANDSTONE.Lighter(-0.55));
    // Faded paint: a blue and red band.
    ruin.Fill(ArtShapes::RoundedRect(14, 44, 28, 4, 1), ArtColour::Hex(0x2E6FA8, 0.55));
    ruin.Fill(ArtShapes::RoundedRect(14, 50, 28, 3, 1), ArtColour::Hex(0xA8402E, 0.5));
    ruin.Fill(Boulder(46, 100, 6, 4), SANDSTONE.Lighter(-0.1));
    output.WriteTexture("gfx/scenery/ruin", ruin);

    ArtCanvas obelisk(36, 120);
    obelisk.Fill(ArtShapes::Ellipse(22, 114, 14, 4), SHADOW);
    // Narrows from 20 pixels at the foot to 14 at the top. The gilded tip repeats the top corners
    // (11, 20) and (25, 20), so they have to move together.
    const ArtShape shaft = Polygon({{8, 114}, {11, 20}, {25, 20}, {28, 114}});
    obelisk.FillVertical(shaft, 20, 114, SANDSTONE.Lighter(0.25), SANDSTONE.Lighter(-0.25));
    // Thin black over the half right of x 18, so the gradient beneath still shows and the shaft
    // reads as two faces.
    obelisk.Fill(Polygon({{18, 20}, {25, 20}, {28, 114}, {18, 114}}), ArtColour::Grey(0.0, 0.18));
    obelisk.FillVertical(Polygon({{11, 20}, {18, 6}, {25, 20}}), 6, 20, GOLD.Lighter(0.4), GOLD.Lighter(-0.3));
    obelisk.Glow(16, 12, 6, ArtColour::Hex(0xFFF2B0, 0.6));
    // Carved signs: an eye, a reed, waves.
    const ArtColour carving = SANDSTONE.Lighter(-0.55);
    obelisk.Stroke(ArtShapes::Ellipse(18, 34, 4, 2), 1.0, carving);
    obelisk.Fill(ArtShapes::Circle(18, 34, 1.0), carving);
    obelisk.Stroke([](cairo_t* c) { cairo_move_to(c, 18, 44); cairo_line_to(c, 18, 56); cairo_move_to(c, 18, 46);
                                    cairo_line_to(c, 21, 43); }, 1.0, carving);
    for (int i = 0; i < 3; ++i)
        obelisk.Stroke([i](cairo_t* c) {
            const double y = 64.0 + i * 4.0;
            cairo_move_to(c, 13, y);
            // A relative curve starts where the last one ended, so four of them, 3 wide, run from
            // x 13 to 25 and stay within the shaft.
            for (int k = 0; k < 4; ++k)
                cairo_rel_curve_to(c, 1, -2, 2, -2, 3, 0);
        }, 0.8, carving);
    obelisk.Stroke(shaft, 0.8, SANDSTONE.Lighter(-0.6));
    output.WriteTexture("gfx/scenery/obelisk", obelisk);
}

void DrawIbis(ArtOutput& output)
{
    for (int frame = 1; frame <= 4; ++frame) {
        // Quarter turns: leg 0 swings by 0, 6, 0 and -6 pixels over the four frames, leg 1 by the
        // opposite, and the body lifts by 0, 1.5, 0 and 1.5. A fifth frame would equal the first,
        // so the stride loops.
        const double phase = (frame - 1) * M_PI / 2.0;
        ArtCanvas ibis(48, 56);
        ibis.Fill(ArtShapes::Ellipse(24, 52, 12, 2.5), SHADOW);
        // Legs swing in turn; the body bobs with them.
        const double bob = std::abs(std::sin(phase)) * 1.5;
        for (int leg = 0; leg < 2; ++leg) {
            const double swing = std::sin(phase + leg * M_PI) * 6.0;
            ibis.Stroke([=](cairo_t* c) {
                // The hip rises with the body but the foot stays at y 51, on the ground. The body
                // is painted later and hides this joint.
                cairo_move_to(c, 22 + leg * 3, 34 - bob);
                cairo_line_to(c, 22 + leg * 3 + swing * 0.5, 43);
                cairo_line_to(c, 22 + leg * 3 + swing, 51);
                cairo_rel_line_to(c, 4, 0);
            }, 1.4, ArtColour::Hex(0x3A3A3A));
        }
        const ArtShape body = ArtShapes::Ellipse(22, 29 - bob, 12, 7);
        ibis.SoftShadow(body, 1, 2, 1.5, ArtColour::Grey(0.0, 0.3));
        ibis.FillRadial(body, 18, 25 - bob, 14, {{0.0, ArtColour::Grey(1.0)}, {1.0, ArtColour::Grey(0.72)}});
        // Black wing tips at the tail.
        ibis.Fill(Polygon({{10, 27 - bob}, {4, 33 - bob}, {14, 33 - bob}}), ArtColour::Hex(0x202020));
        // Neck and head, the curved beak reaching down.
        ibis.Stroke([bob](cairo_t* c) { cairo_move_to(c, 30, 26 - bob); cairo_curve_to(c, 36, 20 - bob, 32, 12 - bob,
                                                                                        35, 8 - bob); }, 3.0,
                    ArtColour::Hex(0x202020));
        ibis.Fill(ArtShapes::Circle(36, 8 - bob, 3.2), ArtColour::Hex(0x202020));
        ibis.Stroke([bob](cairo_t* c) { cairo_move_to(c, 38.5, 8 - bob); cairo_curve_to(c, 43, 9 - bob, 45, 13 - bob,
                                                                                          46, 18 - bob); }, 1.5,
                    ArtColour::Hex(0x2A2A2A));
        output.WriteTexture(Numbered("gfx/scenery/ibis", frame), ibis);
    }
}

void DrawPyramid(ArtOutput& output)
{
    ArtCanvas pyramid(160, 112);
    pyramid.Fill(Polygon({{4, 108}, {156, 108}, {150, 100}, {12, 100}}), ArtColour::Grey(0.0, 0.2));
    // The lit west face, the shaded east face.
    pyramid.FillVertical(Polygon({{80, 8}, {10, 104}, {92, 104}}), 8, 104, SAND.Lighter(0.3), SAND.Lighter(-0.05));
    // Shares the ridge from (80, 8) to (92, 104) with the lit face; moving it in one polygon alone
    // would open a gap or an overlap.
    pyramid.FillVertical(Polygon({{80, 8}, {92, 104}, {150, 104}}), 8, 104, SAND.Lighter(-0.3), SAND.Lighter(-0.5));
    // Courses of stone.
    for (int i = 1; i < 12; ++i) {
        const double y = 8.0 + i * 8.0;
        // The share of the height covered so far, which gives the width of a course. For i = 6, y
        // is 56 and t is 0.5, so the line runs from x 45 through the ridge at 86 to 115.
        const double t = (y - 8.0) / 96.0;
        pyramid.Stroke([=](cairo_t* c) {
            cairo_move_to(c, 80 - 70 * t, y);
            cairo_line_to(c, 80 + 12 * t, y);
            cairo_line_to(c, 80 + 70 * t, y);
        }, 0.7, SAND.Lighter(-0.45).WithAlpha(0.6));
    }
    // The capstone and its shine.
    pyramid.FillVertical(Polygon({{80, 6}, {71, 19}, {82, 19}}), 6, 19, GOLD.Lighter(0.5), GOLD);
    // The capstone's corners at x 71 and 89 reach about a pixel beyond the faces at y 19, so no
    // sand shows beside the gold.
    pyramid.FillVertical(Polygon({{80, 6}, {82, 19}, {89, 19}}), 6, 19, GOLD.Lighter(-0.2), GOLD.Lighter(-0.45));
    pyramid.Glow(80, 10, 10, ArtColour::Hex(0xFFF6C8, 0.7));
    pyramid.Stroke(Polygon({{80, 6}, {10, 104}, {150, 104}}), 1.0, SAND.Lighter(-0.6));
    // The dark door at the foot of the lit face.
    pyramid.Fill(Polygon({{56, 104}, {56, 94}, {60, 90}, {64, 94}, {64, 104}}), ArtColour::Hex(0x3A2614));
    output.WriteTexture("gfx/scenery/pyramid", pyramid);
}

// The mushroom at a growth of 0 to 1, standing on the sand at the bottom.
void DrawMushroom(ArtCanvas& canvas, double growth)
{
    // A growth of 1 gives a stem of 20 and a cap radius of 20. DrawMushrooms also passes 1.05 for
    // the swollen first breaking frame, which makes the radius 20.8 and still fits the canvas.
    const double stemHeight = 20.0 * growth;
    const double capRadius = 4.0 + 16.0 * growth;
    const double base = 50.0;
    canvas.Fill(ArtShapes::Ellipse(26, base + 1, 6 + 12 * growth, 3), SHADOW);
    // The added 0.1 keeps the stem's width above zero at a growth of 0.
    canvas.FillVertical(ArtShapes::RoundedRect(24 - 5 * growth, base - stemHeight - 2, 10 * growth + 0.1,
                                               stemHeight + 2, 3 * growth),
                        base - stemHeight, base, STEM, STEM.Lighter(-0.25));
    // The rim of the cap, level with the top of the stem; at full growth it is 28. The cap's
    // underside sags below it and covers the joint.
    const double capY = base - stemHeight - 2;
    const ArtShape cap = [=](cairo_t* c) {
        cairo_move_to(c, 24 - capRadius, capY);
        cairo_curve_to(c, 24 - capRadius, capY - capRadius * 1.1, 24 + capRadius, capY - capRadius * 1.1,
                       24 + capRadius, capY);
        cairo_curve_to(c, 24 + capRadius * 0.5, capY + 3, 24 - capRadius * 0.5, capY + 3, 24 - capRadius, capY);
        cairo_close_path(c);
    };
    canvas.SoftShadow(cap, 1, 2, 1.5, ArtColour::Grey(0.0, 0.3));
    canvas.FillRadial(cap, 24 - capRadius * 0.4, capY - capRadius * 0.7, capRadius * 1.6,
                      {{0.0, CAP.Lighter(0.35)}, {1.0, CAP.Lighter(-0.35)}});
    // White spots.
    const double spots[][3] = {{-0.5, -0.45, 0.16}, {0.15, -0.7, 0.13}, {0.55, -0.35, 0.12}, {-0.1, -0.2, 0.1}};
    // Offsets and sizes are fractions of the cap radius, so the spots grow with the cap. At full
    // growth the first is centred at (14, 19) with radii of 4.16 and 3.2.
    for (const auto& spot : spots)
        canvas.Fill(ArtShapes::Ellipse(24 + spot[0] * capRadius, capY + spot[1] * capRadius, spot[2] * capRadius * 1.3,
                                       spot[2] * capRadius),
                    ArtColour::Grey(0.97, 0.9));
    canvas.Highlight(24 - capRadius * 0.35, capY - capRadius * 0.6, capRadius * 0.35, capRadius * 0.2, 0.5);
    canvas.Stroke(cap, 0.8, CAP.Lighter(-0.6));
}

// Burst runs from 0 to 1 and moves the pieces. Opacity scales the ground shadow and the pieces,
// while the stump keeps its own colours.
void DrawBrokenMushroom(ArtCanvas& canvas, double burst, double opacity)
{
    // The stump, and cap pieces flying out and falling as the burst goes on.
    canvas.Fill(ArtShapes::Ellipse(26, 51, 10, 2.5), SHADOW.WithAlpha(0.35 * opacity));
    canvas.FillVertical(ArtShapes::RoundedRect(20, 44, 8, 7, 2), 44, 51, STEM, STEM.Lighter(-0.3));
    canvas.Fill(Polygon({{20, 44}, {22, 41}, {24, 44}, {26, 40}, {28, 44}}), STEM.Lighter(-0.1));
    const double pieces[][2] = {{-1.0, -0.6}, {1.0, -0.8}, {-0.6, -1.2}, {0.5, -1.1}, {-1.2, 0.1}, {1.2, 0.0}};
    for (const auto& piece : pieces) {
        const double x = 24 + piece[0] * 16.0 * burst;
        // A steady throw plus a fall that grows with the square of burst, as under gravity. The
        // third piece, -1.2, rises to y 27.5 at burst 0.2 and has dropped to 35.2 at burst 1.
        const double y = 30 + piece[1] * 14.0 * burst + 22.0 * burst * burst;
        canvas.Fill(Polygon({{x - 3, y}, {x, y - 2.5}, {x + 3.5, y + 0.5}, {x + 1, y + 3}}),
                    CAP.Lighter(-0.1).WithAlpha(opacity));
        canvas.Fill(ArtShapes::Circle(x, y, 0.9), ArtColour::Grey(0.97, 0.9 * opacity));
    }
}

void DrawMushrooms(ArtOutput& output)
{
    ArtCanvas full(48, 56);
    DrawMushroom(full, 1.0);
    output.WriteTexture("gfx/scenery/mushroomFull", full);
    ArtCanvas broken(48, 56);
    DrawBrokenMushroom(broken, 1.0, 1.0);
    output.WriteTexture("gfx/scenery/mushroomBroken", broken);
    for (int frame = 1; frame <= MUSHROOM_FRAMES; ++frame) {
        // Ends at 1, so the last growing frame has a growth of 1.0 and matches mushroomFull; the
        // change to the still picture makes no jump.
        const double t = frame / double(MUSHROOM_FRAMES);
        ArtCanvas growing(48, 56);
        // Overshoots a little before settling.
        DrawMushroom(growing, std::min(1.0, t * 1.08) - (frame == MUSHROOM_FRAMES - 1 ? -0.04 : 0.0));
        output.WriteTexture(Numbered("gfx/scenery/mushroomGrow", frame), growing);

        ArtCanvas breaking(48, 56);
        // The first frame is still whole, a little swollen. Frames 2 to 6 then use bursts of 0.2
        // to 1.0, and the last matches mushroomBroken.
        if (frame == 1)
            DrawMushroom(breaking, 1.05);
        else
            DrawBrokenMushroom(breaking, (frame - 1) / double(MUSHROOM_FRAMES - 1), 1.0);
        output.WriteTexture(Numbered("gfx/scenery/mushroomBreak", frame), breaking);
    }
}

// The routines share nothing but the output and make their own canvases, so their order is free. A
// new picture needs its call here.
void DrawScenery(ArtOutput& output)
{
    DrawPalm(output);
    DrawRockAndShrub(output);
    DrawRuins(output);
    DrawIbis(output);
    DrawPyramid(output);
    DrawMushrooms(output);
}

// Globals in one source file are initialised in the order they are defined, so keeping this last
// means the colours above exist before it is constructed.
const ArtFamily g_scenery("scenery", "the maps' desert scenery, the pyramid and the mushrooms", DrawScenery);
}
