// The pictures the game loads at start-up for its menus and level screens,
// so that they show without loading later:
//   gfx/ui/pyramid_progression/Pyramid_progression_bg   640 x 480 CMPR  the
//       night desert behind the adventure's pyramid, its outline faint
//   gfx/ui/pyramid_progression/Pyramid_level_01..12     RGBA8  one course of
//       the pyramid each, bottom (01) to capstone (12), lit gold
//   gfx/ui/pyramid_progression/Pyramid_progression_fg   512 x 64 RGB5A3  the
//       dunes in front of the pyramid
//   gfx/ui/stage_1..11_screen_L, _R                     200 x 600 CMPR  the
//       two halves of each stage's stone door, a pip per stage number on
//       their seam and a hue of their own
//   gfx/ui/story/story_background                       640 x 480 CMPR  a
//       papyrus scroll
//   gfx/ui/instruction/AnubisTextBG (read as gfx/UI/...) 384 x 96 RGB5A3  the
//       dark panel behind an instruction's text
//   gfx/powerups/fall/matchHighlighter                  64 x 64 I8  a ring of
//       light, tinted by the game
#include "tools/artmaker/ArtCanvas.h"
#include "tools/artmaker/ArtFamily.h"
#include "tools/artmaker/ArtOutput.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>

namespace MenusFamily
{
constexpr double PI = 3.14159265358979323846;
constexpr int COURSES = 12;
constexpr double PYRAMID_BASE = 420.0;
constexpr double COURSE_HEIGHT = 24.0;
const ArtTexture OWN_ALPHA{TPL_FORMAT_RGBA8, ArtTexture::Alpha::Inside};
const ArtTexture OWN_ALPHA_16{TPL_FORMAT_RGB5A3, ArtTexture::Alpha::Inside};

ArtShape Rect(double x, double y, double width, double height)
{
    return ArtShapes::RoundedRect(x, y, width, height, 0);
}

ArtShape Trapezoid(double cx, double top, double bottom, double topWidth, double bottomWidth)
{
    return [=](cairo_t* c) {
        cairo_move_to(c, cx - bottomWidth / 2, bottom);
        cairo_line_to(c, cx - topWidth / 2, top);
        cairo_line_to(c, cx + topWidth / 2, top);
        cairo_line_to(c, cx + bottomWidth / 2, bottom);
        cairo_close_path(c);
    };
}

double CourseWidth(int fromBottom)
{
    return PYRAMID_BASE * (1.0 - double(fromBottom) / COURSES);
}

void DrawPyramid(ArtOutput& output)
{
    ArtCanvas back(640, 480);
    back.FillVertical(Rect(0, 0, 640, 480), 0, 480, ArtColour::Hex(0x0B1030), ArtColour::Hex(0x3A2A48));
    for (int i = 0; i < 30; ++i)
        back.Glow(std::fmod(i * 83.0 + 21.0, 640.0), std::fmod(i * 47.0 + 9.0, 200.0), 1.6 + (i % 3) * 0.6,
                  ArtColour::Grey(1.0, 0.6), 1.5);
    back.Fill(Trapezoid(320, 400 - COURSES * COURSE_HEIGHT, 400, 0, PYRAMID_BASE), ArtColour::Hex(0x2A2034, 0.8));
    for (int i = 1; i < COURSES; ++i)
        back.Stroke(
            [i](cairo_t* c) {
                const double y = 400 - i * COURSE_HEIGHT;
                cairo_move_to(c, 320 - CourseWidth(i) / 2, y);
                cairo_line_to(c, 320 + CourseWidth(i) / 2, y);
            },
            1.0, ArtColour::Hex(0x5A4A6A, 0.6));
    back.Fill(Rect(0, 400, 640, 80), ArtColour::Hex(0x4A3A40));
    output.WriteTexture("gfx/ui/pyramid_progression/Pyramid_progression_bg", back, {TPL_FORMAT_CMPR});

    for (int level = 1; level <= COURSES; ++level) {
        const double bottomWidth = CourseWidth(level - 1);
        const double topWidth = CourseWidth(level);
        const int width = (int(std::ceil(bottomWidth)) + 8 + 3) / 4 * 4;
        ArtCanvas course(width, 32);
        const ArtShape band = Trapezoid(width / 2.0, 4, 4 + COURSE_HEIGHT, topWidth, bottomWidth);
        course.FillVertical(band, 4, 4 + COURSE_HEIGHT, ArtColour::Hex(0xF4D27A), ArtColour::Hex(0xB07A2A));
        course.Stroke(band, 1.5, ArtColour::Hex(0x6A4410));
        // Joints between the blocks, every other course's set off by half a
        // block; only those inside the course's narrower top, so that none
        // stands out past its sloping ends.
        const double inside = topWidth / 2 - 4;
        for (double x = width / 2.0 - bottomWidth / 2 + 18 + (level % 2) * 15; x < width / 2.0 + inside; x += 30) {
            if (x < width / 2.0 - inside)
                continue;
            course.Stroke(
                [x](cairo_t* c) {
                    cairo_move_to(c, x, 6);
                    cairo_line_to(c, x, 2 + COURSE_HEIGHT);
                },
                1.0, ArtColour::Hex(0x7A5218, 0.7));
        }
        char name[80];
        std::snprintf(name, sizeof name, "gfx/ui/pyramid_progression/Pyramid_level_%02d", level);
        output.WriteTexture(name, course, OWN_ALPHA);
    }

    ArtCanvas front(512, 64);
    const ArtShape dune = [](cairo_t* c) {
        cairo_move_to(c, 0, 64);
        for (int x = 0; x <= 512; x += 8)
            cairo_line_to(c, x, 30 + 12 * std::sin(x / 60.0));
        cairo_line_to(c, 512, 64);
        cairo_close_path(c);
    };
    front.FillVertical(dune, 18, 64, ArtColour::Hex(0x8A6A50), ArtColour::Hex(0x3A2A30));
    output.WriteTexture("gfx/ui/pyramid_progression/Pyramid_progression_fg", front, OWN_ALPHA_16);
}

// Each stage's door in its own hue round the colour wheel; the left half's
// seam is its right edge.
void DrawDoorHalf(ArtOutput& output, int stage, bool left)
{
    // Full height: beside the play area on a wide screen a half stands in
    // the margin at its own size.
    constexpr int W = 200;
    constexpr int H = 600;
    ArtCanvas door(W, H);
    const double hue = (stage - 1) / 11.0;
    const ArtColour stone = ArtColour::Hex(0x9A8060);
    const ArtColour tint{0.5 + 0.3 * std::cos(2 * PI * hue), 0.45 + 0.25 * std::cos(2 * PI * (hue - 0.33)),
                         0.4 + 0.3 * std::cos(2 * PI * (hue - 0.66)), 1.0};
    door.FillVertical(Rect(0, 0, W, H), 0, H, stone.Lighter(0.15), stone.Lighter(-0.35));
    door.Fill(Rect(0, 0, W, H), tint.WithAlpha(0.25));
    // Carved panels.
    for (int row = 0; row < 3; ++row)
        door.Stroke(ArtShapes::RoundedRect(18, 24 + row * 192, W - 36, 168, 6), 3.0, ArtColour::Hex(0x3A2A18, 0.6));
    const double seam = left ? W - 1.5 : 1.5;
    door.Stroke(
        [seam](cairo_t* c) {
            cairo_move_to(c, seam, 0);
            cairo_line_to(c, seam, H);
        },
        3.0, ArtColour::Hex(0x2A1A0A));
    // The stage's pips, half of each on either side of the seam.
    for (int pip = 0; pip < stage; ++pip) {
        const double y = 20 + pip * (H - 40) / 10.0;
        door.Fill(ArtShapes::Circle(left ? W : 0, y, 8), ArtColour::Hex(0xE8C060));
        door.Stroke(ArtShapes::Circle(left ? W : 0, y, 8), 1.5, ArtColour::Hex(0x6A4410));
    }
    char name[64];
    std::snprintf(name, sizeof name, "gfx/ui/stage_%d_screen_%c", stage, left ? 'L' : 'R');
    output.WriteTexture(name, door, {TPL_FORMAT_CMPR});
}

void DrawStory(ArtOutput& output)
{
    ArtCanvas story(640, 480);
    story.FillVertical(Rect(0, 0, 640, 480), 0, 480, ArtColour::Hex(0x2A1A10), ArtColour::Hex(0x140C08));
    const ArtShape sheet = ArtShapes::RoundedRect(70, 50, 500, 380, 8);
    story.SoftShadow(sheet, 4, 8, 10, ArtColour::Grey(0.0, 0.7));
    story.FillVertical(sheet, 50, 430, ArtColour::Hex(0xEAD7A4), ArtColour::Hex(0xC9AE72));
    // Papyrus fibres.
    for (int i = 0; i < 40; ++i) {
        const double y = 58 + i * 9.3;
        story.Stroke(
            [y, i](cairo_t* c) {
                cairo_move_to(c, 76, y);
                cairo_curve_to(c, 240, y + (i % 3) - 1, 400, y - (i % 2), 564, y + 0.5);
            },
            0.8, ArtColour::Hex(0x8A6A38, 0.25));
    }
    for (const double x : {70.0, 570.0}) {
        story.FillVertical(ArtShapes::RoundedRect(x - 14, 36, 28, 408, 12), 36, 444, ArtColour::Hex(0x8A5A2A),
                           ArtColour::Hex(0x4A2A10));
        story.Highlight(x - 4, 240, 5, 180, 0.25);
    }
    output.WriteTexture("gfx/ui/story/story_background", story, {TPL_FORMAT_CMPR});
}

void DrawInstructionPanel(ArtOutput& output)
{
    ArtCanvas panel(384, 96);
    panel.RoundedPanel(4, 4, 376, 88, 14, ArtColour::Hex(0x2A2238, 0.92), ArtColour::Hex(0x120E1A, 0.92),
                       ArtColour::Hex(0xC89A3A));
    output.WriteTexture("gfx/ui/instruction/AnubisTextBG", panel, OWN_ALPHA_16);
}

void DrawMatchHighlighter(ArtOutput& output)
{
    ArtCanvas ring(64, 64);
    const ArtColour white = ArtColour::Grey(1.0);
    ring.FillRadial(ArtShapes::Circle(32, 32, 31), 32, 32, 31,
                    {{0.0, white.WithAlpha(0.0)},
                     {0.55, white.WithAlpha(0.2)},
                     {0.75, white},
                     {0.9, white.WithAlpha(0.4)},
                     {1.0, white.WithAlpha(0.0)}});
    output.WriteTexture("gfx/powerups/fall/matchHighlighter", ring, {TPL_FORMAT_I8});
}

void DrawMenus(ArtOutput& output)
{
    DrawPyramid(output);
    for (int stage = 1; stage <= 11; ++stage) {
        DrawDoorHalf(output, stage, true);
        DrawDoorHalf(output, stage, false);
    }
    DrawStory(output);
    DrawInstructionPanel(output);
    DrawMatchHighlighter(output);
}

const ArtFamily g_menus("menus", "the pyramid, stage doors, story scroll and match highlight the game preloads",
                        DrawMenus);
}
