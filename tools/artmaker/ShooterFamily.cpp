// The shooters "normal" (gold) and "jade", under data/gfx/shooter/<name>/:
// a scarab seen from above that clasps the loaded ball between its front
// legs and shows the next ball as two jewels set in its wing cases.
//   below0001 ... below0011   112 x 112  legs, wing cases, thorax and head,
//                                        under the balls
//   above0001 ... above0011   112 x 112  the front claws and the jewels'
//                                        settings, over the balls
//   tinted0001 ... tinted0011 112 x 112  (I8) grey light round the ball and
//                                        on the thorax gem; the game adds it
//                                        in the loaded ball's colour
//   shadow                    112 x 112  (I8) the soft shadow on the ground
// Frame 6 (the sixth of eleven) stands upright; the others turn the scarab
// about the loaded ball, up to 12 degrees to the left at frame 1 and to the
// right at frame 11, with the legs swinging, so it leans into its moves.
// The scarab is drawn at seven eighths of its size about the loaded ball, so
// that its body and shadow end above the foot of the playing field, where
// the shooter stands. The loaded ball sits at (0, -26) from the picture's
// centre, the jewels at (-12.25, 28.25) and (12.25, 28.25), as
// data/ShooterDefs.txt says.
#include "tools/artmaker/ArtCanvas.h"
#include "tools/artmaker/ArtFamily.h"
#include "tools/artmaker/ArtOutput.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

namespace ShooterFamily
{
constexpr int SIZE = 112;
constexpr int FRAMES = 11;
constexpr double CX = 56.0;
// The loaded ball's centre: the pivot of every turn.
constexpr double BALL_X = CX;
constexpr double BALL_Y = 30.0;
constexpr double BALL_RADIUS = 16.0;
constexpr double JEWEL_DX = 14.0;
constexpr double JEWEL_Y = 92.0;
constexpr double JEWEL_RADIUS = 8.0;
constexpr double MAX_TURN_DEGREES = 12.0;
constexpr double DRAWN_SCALE = 0.875;
// The light and the shadow are grey: one channel and its alpha.
const ArtTexture GREY{TPL_FORMAT_I8, ArtTexture::Alpha::Companion, TPL_FORMAT_I8};

struct Palette
{
    ArtColour body;     // the shell's main colour
    ArtColour light;    // its lit edge
    ArtColour dark;     // creases and legs
    ArtColour trim;     // rims, seams and settings
    ArtColour inlay;    // the inlay on the thorax
};

struct Shooter
{
    const char* name;
    Palette palette;
};

const Shooter SHOOTERS[] = {
    {"normal",
     {ArtColour::Hex(0xD9A521), ArtColour::Hex(0xFFE58A), ArtColour::Hex(0x6B4A0C), ArtColour::Hex(0xFFD35C),
      ArtColour::Hex(0x1F4FA8)}},
    {"jade",
     {ArtColour::Hex(0x2E9B6A), ArtColour::Hex(0x9BF0C4), ArtColour::Hex(0x14452F), ArtColour::Hex(0xE8B93A),
      ArtColour::Hex(0xB8322A)}},
};

// -1 at the first frame, 0 upright, 1 at the last.
double Lean(int frame)
{
    return (frame - (FRAMES - 1) / 2) / double((FRAMES - 1) / 2);
}

// Turns everything drawn after it about the loaded ball; undone by the
// canvas's next Restore.
void TurnAboutBall(ArtCanvas& canvas, double lean)
{
    cairo_t* cairo = canvas.Cairo();
    cairo_save(cairo);
    cairo_translate(cairo, BALL_X, BALL_Y);
    cairo_rotate(cairo, lean * MAX_TURN_DEGREES * std::numbers::pi / 180.0);
    cairo_scale(cairo, DRAWN_SCALE, DRAWN_SCALE);
    cairo_translate(cairo, -BALL_X, -BALL_Y);
}

void Restore(ArtCanvas& canvas)
{
    cairo_restore(canvas.Cairo());
}

// A leg as a tapered polyline from the body out to a foot.
ArtShape Leg(double x0, double y0, double x1, double y1, double x2, double y2, double width)
{
    return [=](cairo_t* c) {
        const double nx = -(y1 - y0), ny = x1 - x0;
        const double length = std::hypot(nx, ny);
        const double ox = nx / length * width, oy = ny / length * width;
        cairo_move_to(c, x0 + ox, y0 + oy);
        cairo_line_to(c, x1 + ox * 0.7, y1 + oy * 0.7);
        cairo_line_to(c, x2, y2);
        cairo_line_to(c, x1 - ox * 0.7, y1 - oy * 0.7);
        cairo_line_to(c, x0 - ox, y0 - oy);
        cairo_close_path(c);
    };
}

void DrawLegs(ArtCanvas& canvas, const Palette& colours, double lean)
{
    // Middle and hind legs swing against each other as the scarab turns.
    const double swing = lean * 5.0;
    for (const double side : {-1.0, 1.0}) {
        const ArtShape legs[] = {
            Leg(CX + side * 18, 70, CX + side * 36, 66 - swing * side, CX + side * 46, 56 - swing * side, 2.6),
            Leg(CX + side * 20, 88, CX + side * 38, 94 + swing * side, CX + side * 46, 106 + swing * side, 2.6),
        };
        for (const ArtShape& leg : legs) {
            canvas.Fill(leg, colours.dark);
            canvas.Stroke(leg, 0.8, colours.body.Lighter(-0.2));
        }
    }
}

void DrawFrontLegs(ArtCanvas& canvas, const Palette& colours)
{
    for (const double side : {-1.0, 1.0}) {
        const ArtShape leg = Leg(CX + side * 10, 54, CX + side * 24, 46, CX + side * 17, 24, 2.8);
        canvas.Fill(leg, colours.dark);
        canvas.Stroke(leg, 0.8, colours.trim.WithAlpha(0.8));
        // The claw curling over the ball's flank.
        const ArtShape claw = [side](cairo_t* c) {
            cairo_move_to(c, CX + side * 18, 27);
            cairo_curve_to(c, CX + side * 17, 20, CX + side * 13, 17, CX + side * 9, 17);
            cairo_curve_to(c, CX + side * 12, 20, CX + side * 14, 24, CX + side * 14, 29);
            cairo_close_path(c);
        };
        canvas.FillVertical(claw, 16, 29, colours.trim.Lighter(0.3), colours.dark);
        canvas.Stroke(claw, 0.7, colours.dark);
    }
}

void DrawBody(ArtCanvas& canvas, const Palette& colours, double lean)
{
    // Wing cases: two halves meeting on the middle seam.
    for (const double side : {-1.0, 1.0}) {
        const ArtShape elytron = [side](cairo_t* c) {
            cairo_move_to(c, CX, 74);
            cairo_curve_to(c, CX + side * 20, 72, CX + side * 30, 84, CX + side * 28, 96);
            cairo_curve_to(c, CX + side * 26, 106, CX + side * 12, 111, CX, 110);
            cairo_close_path(c);
        };
        const double lit = side < 0 ? 0.25 : 0.0;
        canvas.FillRadial(elytron, CX - 14 - lean * 4, 82, 40,
                          {{0.0, colours.light.Lighter(lit * 0.5)}, {0.45, colours.body}, {1.0, colours.dark}});
        canvas.Stroke(elytron, 1.2, colours.dark);
    }
    canvas.Stroke([](cairo_t* c) {
        cairo_move_to(c, CX, 75);
        cairo_line_to(c, CX, 109);
    }, 1.4, colours.trim);

    // Thorax: a wide shield with the inlaid gem.
    const ArtShape thorax = ArtShapes::Ellipse(CX, 66, 25, 13);
    canvas.FillRadial(thorax, CX - 10 - lean * 4, 60, 32,
                      {{0.0, colours.light}, {0.5, colours.body}, {1.0, colours.dark}});
    canvas.Stroke(thorax, 1.4, colours.dark);
    canvas.Stroke(ArtShapes::Ellipse(CX, 66, 21, 10), 1.0, colours.trim.WithAlpha(0.7));
    canvas.FillRadial(ArtShapes::Ellipse(CX, 66, 7, 5), CX - 2, 64, 8,
                      {{0.0, colours.inlay.Lighter(0.5)}, {0.6, colours.inlay}, {1.0, colours.inlay.Lighter(-0.5)}});
    canvas.Stroke(ArtShapes::Ellipse(CX, 66, 7, 5), 1.0, colours.trim);

    // Head with its fan of a brow, just behind the ball.
    const ArtShape head = [](cairo_t* c) {
        cairo_move_to(c, CX - 15, 56);
        cairo_curve_to(c, CX - 16, 46, CX - 8, 43, CX, 44);
        cairo_curve_to(c, CX + 8, 43, CX + 16, 46, CX + 15, 56);
        cairo_close_path(c);
    };
    canvas.FillVertical(head, 43, 57, colours.light, colours.body.Lighter(-0.25));
    canvas.Stroke(head, 1.2, colours.dark);
    for (int ridge = -2; ridge <= 2; ++ridge)
        canvas.Stroke([ridge](cairo_t* c) {
            cairo_move_to(c, CX + ridge * 2.0, 54);
            cairo_line_to(c, CX + ridge * 5.0, 46);
        }, 0.8, colours.dark.WithAlpha(0.6));

    // The cradle under the loaded ball and the sockets of the jewels.
    canvas.FillRadial(ArtShapes::Circle(BALL_X, BALL_Y, BALL_RADIUS + 1.5), BALL_X, BALL_Y, BALL_RADIUS + 1.5,
                      {{0.0, ArtColour::Grey(0.0, 0.55)}, {0.85, ArtColour::Grey(0.0, 0.35)},
                       {1.0, ArtColour::Grey(0.0, 0.0)}});
    for (const double side : {-1.0, 1.0})
        canvas.Fill(ArtShapes::Circle(CX + side * JEWEL_DX, JEWEL_Y, JEWEL_RADIUS + 0.5), ArtColour::Grey(0.05, 0.85));
}

void DrawSettings(ArtCanvas& canvas, const Palette& colours)
{
    // Gold bezels round the jewels, drawn over them.
    for (const double side : {-1.0, 1.0}) {
        const double x = CX + side * JEWEL_DX;
        canvas.Stroke(ArtShapes::Circle(x, JEWEL_Y, JEWEL_RADIUS + 0.6), 2.2, colours.trim);
        canvas.Stroke(ArtShapes::Circle(x, JEWEL_Y, JEWEL_RADIUS + 1.8), 0.8, colours.dark);
        for (int prong = 0; prong < 4; ++prong) {
            const double angle = (prong * 90.0 + 45.0) * std::numbers::pi / 180.0;
            canvas.Fill(ArtShapes::Circle(x + std::cos(angle) * (JEWEL_RADIUS + 0.5),
                                          JEWEL_Y + std::sin(angle) * (JEWEL_RADIUS + 0.5), 1.4),
                        colours.trim.Lighter(0.3));
        }
    }
}

void DrawLight(ArtCanvas& canvas)
{
    // A halo ring round the loaded ball and a glint on the thorax gem.
    canvas.FillRadial(ArtShapes::Circle(BALL_X, BALL_Y, BALL_RADIUS + 9), BALL_X, BALL_Y, BALL_RADIUS + 9,
                      {{0.0, ArtColour::Grey(1.0, 0.0)},
                       {0.62, ArtColour::Grey(1.0, 0.0)},
                       {0.72, ArtColour::Grey(1.0, 0.55)},
                       {1.0, ArtColour::Grey(1.0, 0.0)}});
    canvas.Glow(CX, 66, 10, ArtColour::Grey(1.0, 0.7), 1.6);
    canvas.Stroke([](cairo_t* c) {
        cairo_move_to(c, CX, 76);
        cairo_line_to(c, CX, 108);
    }, 1.6, ArtColour::Grey(1.0, 0.35));
}

std::string FrameName(const std::string& folder, const char* layer, int frame)
{
    char number[12];
    std::snprintf(number, sizeof number, "%04d", frame + 1);
    return folder + layer + number;
}

void DrawShooter(ArtOutput& output, const Shooter& shooter)
{
    const std::string folder = std::string("gfx/shooter/") + shooter.name + "/";
    const Palette& colours = shooter.palette;
    for (int frame = 0; frame < FRAMES; ++frame) {
        const double lean = Lean(frame);

        ArtCanvas below(SIZE, SIZE);
        TurnAboutBall(below, lean);
        DrawLegs(below, colours, lean);
        DrawBody(below, colours, lean);
        Restore(below);
        output.WriteTexture(FrameName(folder, "below", frame), below);

        ArtCanvas above(SIZE, SIZE);
        TurnAboutBall(above, lean);
        DrawFrontLegs(above, colours);
        DrawSettings(above, colours);
        Restore(above);
        output.WriteTexture(FrameName(folder, "above", frame), above);

        ArtCanvas tinted(SIZE, SIZE);
        TurnAboutBall(tinted, lean);
        DrawLight(tinted);
        Restore(tinted);
        output.WriteTexture(FrameName(folder, "tinted", frame), tinted, GREY);
    }

    ArtCanvas shadow(SIZE, SIZE);
    TurnAboutBall(shadow, 0.0);
    shadow.Fill(ArtShapes::Ellipse(CX, 76, 32, 34), ArtColour::Grey(0.0, 0.45));
    shadow.Fill(ArtShapes::Circle(BALL_X, BALL_Y, BALL_RADIUS), ArtColour::Grey(0.0, 0.35));
    Restore(shadow);
    shadow.Blur(5.0);
    output.WriteTexture(folder + "shadow", shadow, GREY);
}

void DrawShooters(ArtOutput& output)
{
    for (const Shooter& shooter : SHOOTERS)
        DrawShooter(output, shooter);
}

const ArtFamily g_shooter("shooter", "the shooters", DrawShooters);
}
