// The pictures of the game's start: full screens of 640 x 480 (CMPR), drawn
// at the screen's height.
//   StrapScreens/English/strap01  (disc root) the maker's card: a brindled
//                                 cap over a ring of marbles, on dusk blue
//   StrapScreens/English/strap02  the engine's card: a cog of six spokes
//                                 with a marble at its hub, on deep teal
//   StrapScreens/English/strap03  how a shot goes: the shooter at the foot
//                                 firing straight up a dotted line into a
//                                 curving train of marbles
//   StrapScreens/English/strap04  three marbles in a row meeting with a
//                                 burst of light as they vanish
//   splash/splash01               (disc root) the title scene: a pyramid at
//                                 sunset with a train of marbles winding
//                                 towards it over the dunes
//   gfx/ui/loading/loading_bg_01  the loading screen: night dunes under
//                                 stars, a dark band at the foot where the
//                                 word "Loading" and the walking pusher go
// The disc-root pictures go beside the data folder, where the disc's root is.
#include "tools/artmaker/ArtCanvas.h"
#include "tools/artmaker/ArtFamily.h"
#include "tools/artmaker/ArtOutput.h"

#include <cairo.h>

#include <cmath>

namespace BootFamily
{
constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
constexpr double PI = 3.14159265358979323846;

const ArtColour MARBLES[] = {
    ArtColour::Hex(0xE0302A), ArtColour::Hex(0xF2C230), ArtColour::Hex(0x35B84A),
    ArtColour::Hex(0x2F7DE0), ArtColour::Hex(0x9A48D0), ArtColour::Hex(0xF07C22),
};

ArtShape Whole()
{
    return ArtShapes::RoundedRect(0, 0, WIDTH, HEIGHT, 0);
}

// A dune's crest as a gentle wave, filled down to the foot of the picture.
ArtShape Dune(double baseY, double amplitude, double wavelength, double phase)
{
    return [=](cairo_t* c) {
        cairo_move_to(c, 0, HEIGHT);
        for (int x = 0; x <= WIDTH; x += 8)
            cairo_line_to(c, x, baseY + amplitude * std::sin(2.0 * PI * x / wavelength + phase));
        cairo_line_to(c, WIDTH, HEIGHT);
        cairo_close_path(c);
    };
}

void Stars(ArtCanvas& canvas, int count, double maxY)
{
    for (int i = 0; i < count; ++i) {
        const double x = std::fmod(i * 97.0 + 13.0, WIDTH);
        const double y = std::fmod(i * 61.0 + 7.0, maxY);
        canvas.Glow(x, y, 1.5 + (i % 3) * 0.8, ArtColour::Grey(1.0, 0.5 + 0.15 * (i % 3)), 1.5);
    }
}

// A spoke of a wheel about the card's centre, between two radii.
ArtShape Spoke(double angle, double inner, double outer)
{
    return [angle, inner, outer](cairo_t* c) {
        cairo_move_to(c, 320.0 + inner * std::cos(angle), 240.0 + inner * std::sin(angle));
        cairo_line_to(c, 320.0 + outer * std::cos(angle), 240.0 + outer * std::sin(angle));
    };
}

void WriteDiscPicture(ArtOutput& output, const char* path, const ArtCanvas& canvas)
{
    output.WriteTextures(output.GetDataFolder().parent_path() / path, {&canvas}, TPL_FORMAT_CMPR);
}

void DrawStrap(ArtOutput& output)
{
    ArtCanvas strap(WIDTH, HEIGHT);
    strap.FillVertical(Whole(), 0, HEIGHT, ArtColour::Hex(0x141B3A), ArtColour::Hex(0x2B1F45));
    strap.Glow(320, 230, 260, ArtColour::Hex(0x6A5AB0, 0.35), 1.4);
    // A ring of marbles round the emblem.
    for (int i = 0; i < 12; ++i) {
        const double angle = 2.0 * PI * i / 12.0 - PI / 2.0;
        const double x = 320.0 + 150.0 * std::cos(angle);
        const double y = 230.0 + 150.0 * std::sin(angle);
        strap.SoftShadow(ArtShapes::Circle(x, y, 17), 2, 4, 4, ArtColour::Grey(0.0, 0.5));
        strap.Sphere(x, y, 17, MARBLES[i % 6]);
    }
    // The cap: a dome of brindled stripes over a brim.
    const ArtShape dome = [](cairo_t* c) {
        cairo_move_to(c, 230, 250);
        cairo_curve_to(c, 230, 150, 410, 150, 410, 250);
        cairo_close_path(c);
    };
    strap.SoftShadow(dome, 3, 6, 8, ArtColour::Grey(0.0, 0.6));
    strap.FillVertical(dome, 160, 250, ArtColour::Hex(0xC98A3C), ArtColour::Hex(0x7A4A1C));
    // The stripes stay on the dome.
    cairo_save(strap.Cairo());
    dome(strap.Cairo());
    cairo_clip(strap.Cairo());
    for (int i = 0; i < 7; ++i) {
        const double x = 248.0 + i * 24.0;
        strap.Stroke(
            [x](cairo_t* c) {
                cairo_move_to(c, x, 250);
                cairo_curve_to(c, x + 10, 220, x - 6, 190, x + 8, 160);
            },
            6.0, ArtColour::Hex(0x4A2A10, 0.55));
    }
    cairo_restore(strap.Cairo());
    strap.Highlight(290, 200, 40, 18, 0.35);
    strap.Fill(ArtShapes::RoundedRect(200, 244, 250, 20, 10), ArtColour::Hex(0x5A3414));
    strap.Fill(ArtShapes::Circle(320, 176, 8), ArtColour::Hex(0xE8C060));
    WriteDiscPicture(output, "StrapScreens/English/strap01.tpl", strap);
}

void DrawEngineCard(ArtOutput& output)
{
    ArtCanvas card(WIDTH, HEIGHT);
    card.FillVertical(Whole(), 0, HEIGHT, ArtColour::Hex(0x0C2A33), ArtColour::Hex(0x06171D));
    card.Glow(320, 240, 240, ArtColour::Hex(0x3AA6A0, 0.3), 1.4);
    // The cog: twelve teeth round a ring, six spokes to the hub.
    const ArtShape cog = [](cairo_t* c) {
        constexpr int TEETH = 12;
        for (int i = 0; i < TEETH * 4; ++i) {
            const double angle = 2.0 * PI * i / (TEETH * 4);
            const double radius = (i % 4 < 2) ? 150.0 : 126.0;
            cairo_line_to(c, 320.0 + radius * std::cos(angle), 240.0 + radius * std::sin(angle));
        }
        cairo_close_path(c);
        cairo_new_sub_path(c);
        cairo_arc_negative(c, 320.0, 240.0, 100.0, 2.0 * PI, 0.0);
        cairo_close_path(c);
    };
    card.SoftShadow(cog, 4, 8, 10, ArtColour::Grey(0.0, 0.6));
    card.FillVertical(cog, 90, 390, ArtColour::Hex(0xC8D2D6), ArtColour::Hex(0x6A7A82));
    for (int i = 0; i < 6; ++i)
        card.Stroke(Spoke(2.0 * PI * i / 6.0, 40.0, 104.0), 18.0, ArtColour::Hex(0x8A9AA2));
    card.Fill(ArtShapes::Circle(320, 240, 44), ArtColour::Hex(0x5A6A72));
    card.Sphere(320, 240, 34, MARBLES[3]);
    WriteDiscPicture(output, "StrapScreens/English/strap02.tpl", card);
}

// The train's curve across the upper half of strap03.
double TrainY(double x)
{
    return 150.0 + 50.0 * std::sin((x - 40.0) / 110.0);
}

void DrawShotCard(ArtOutput& output)
{
    ArtCanvas card(WIDTH, HEIGHT);
    card.FillVertical(Whole(), 0, HEIGHT, ArtColour::Hex(0xE8C27A), ArtColour::Hex(0xB9833E));
    const ArtShape groove = [](cairo_t* c) {
        for (int x = -10; x <= WIDTH + 10; x += 5)
            cairo_line_to(c, x, TrainY(x));
    };
    card.Stroke(groove, 40.0, ArtColour::Hex(0x7A4A22, 0.6));
    card.Stroke(groove, 32.0, ArtColour::Hex(0x5A3418));
    for (int i = 0; i < 14; ++i) {
        const double x = 40.0 + i * 34.0;
        card.SoftShadow(ArtShapes::Circle(x, TrainY(x) - 2, 15), 2, 4, 3, ArtColour::Grey(0.0, 0.5));
        card.Sphere(x, TrainY(x) - 2, 15, MARBLES[(i * 7 + 1) % 6]);
    }
    // The dotted line straight up from the shooter to the train.
    for (double y = 400; y > TrainY(320) + 24; y -= 22)
        card.Fill(ArtShapes::Circle(320, y, 4), ArtColour::Grey(1.0, 0.85));
    // The shooter: a round base with the next marble in its mouth.
    card.SoftShadow(ArtShapes::Circle(320, 432, 40), 3, 6, 6, ArtColour::Grey(0.0, 0.5));
    card.FillVertical(ArtShapes::Circle(320, 432, 40), 392, 472, ArtColour::Hex(0x4E6A8A), ArtColour::Hex(0x22344A));
    card.Sphere(320, 420, 17, MARBLES[0]);
    WriteDiscPicture(output, "StrapScreens/English/strap03.tpl", card);
}

void DrawMatchCard(ArtOutput& output)
{
    ArtCanvas card(WIDTH, HEIGHT);
    card.FillVertical(Whole(), 0, HEIGHT, ArtColour::Hex(0x2A1240), ArtColour::Hex(0x120822));
    card.Glow(320, 240, 200, ArtColour::Hex(0xFFE08A, 0.55), 1.6);
    for (int i = 0; i < 16; ++i)
        card.Stroke(Spoke(2.0 * PI * i / 16.0, 90.0, 190.0), 4.0, ArtColour::Hex(0xFFF0C0, 0.5));
    for (int i = 0; i < 3; ++i) {
        const double x = 250.0 + i * 70.0;
        card.SoftShadow(ArtShapes::Circle(x, 240, 32), 3, 6, 6, ArtColour::Grey(0.0, 0.5));
        card.Sphere(x, 240, 32, MARBLES[1]);
    }
    WriteDiscPicture(output, "StrapScreens/English/strap04.tpl", card);
}

// The path the marbles take, from the lower left up to the pyramid's foot.
double TrailY(double x)
{
    return 430.0 - 0.22 * x + 18.0 * std::sin(x / 55.0);
}

void DrawSplash(ArtOutput& output)
{
    ArtCanvas splash(WIDTH, HEIGHT);
    splash.FillVertical(Whole(), 0, 300, ArtColour::Hex(0x2A1E5C), ArtColour::Hex(0xF09A4A));
    splash.Glow(470, 250, 170, ArtColour::Hex(0xFFD27A, 0.8), 1.6);
    splash.Fill(ArtShapes::Circle(470, 250, 46), ArtColour::Hex(0xFFE6A8));
    Stars(splash, 18, 110);
    // The pyramid, lit on its left face by the setting sun behind it.
    splash.Fill(
        [](cairo_t* c) {
            cairo_move_to(c, 250, 300);
            cairo_line_to(c, 380, 120);
            cairo_line_to(c, 380, 300);
            cairo_close_path(c);
        },
        ArtColour::Hex(0x8A5A34));
    splash.Fill(
        [](cairo_t* c) {
            cairo_move_to(c, 380, 120);
            cairo_line_to(c, 510, 300);
            cairo_line_to(c, 380, 300);
            cairo_close_path(c);
        },
        ArtColour::Hex(0x4E2F1E));
    splash.Fill(Dune(300, 10, 420, 0.5), ArtColour::Hex(0xB87838));
    splash.Fill(Dune(350, 16, 360, 2.0), ArtColour::Hex(0xD29048));
    splash.Fill(Dune(410, 12, 300, 4.0), ArtColour::Hex(0xE6A95C));
    // The groove and the train of marbles rolling along it.
    const ArtShape trail = [](cairo_t* c) {
        for (int x = -10; x <= 330; x += 5)
            cairo_line_to(c, x, TrailY(x));
    };
    splash.Stroke(trail, 30.0, ArtColour::Hex(0x7A4A22, 0.7));
    splash.Stroke(trail, 24.0, ArtColour::Hex(0x5A3418));
    for (int i = 0; i < 11; ++i) {
        const double x = 30.0 + i * 26.0;
        const double radius = 13.0 - i * 0.35;
        splash.SoftShadow(ArtShapes::Circle(x, TrailY(x) - 2, radius), 2, 4, 3, ArtColour::Grey(0.0, 0.5));
        splash.Sphere(x, TrailY(x) - 2, radius, MARBLES[(i * 5 + 2) % 6]);
    }
    WriteDiscPicture(output, "splash/splash01.tpl", splash);
}

void DrawLoadingBackground(ArtOutput& output)
{
    ArtCanvas back(WIDTH, HEIGHT);
    back.FillVertical(Whole(), 0, 360, ArtColour::Hex(0x070B22), ArtColour::Hex(0x23305E));
    Stars(back, 40, 260);
    back.Glow(520, 90, 40, ArtColour::Hex(0xDDE6FF, 0.8), 2.0);
    back.Fill(ArtShapes::Circle(520, 90, 18), ArtColour::Hex(0xEEF2FF));
    back.Fill(Dune(300, 14, 380, 1.0), ArtColour::Hex(0x2E2A48));
    back.Fill(Dune(340, 18, 300, 3.0), ArtColour::Hex(0x3E3452));
    // The band at the foot behind the text, a little darker than the sand.
    back.FillVertical(ArtShapes::RoundedRect(0, 370, WIDTH, 110, 0), 370, 480, ArtColour::Hex(0x1C1830, 0.0),
                      ArtColour::Hex(0x0E0C1A, 0.9));
    output.WriteTexture("gfx/ui/loading/loading_bg_01", back, {TPL_FORMAT_CMPR});
}

void DrawBoot(ArtOutput& output)
{
    DrawStrap(output);
    DrawEngineCard(output);
    DrawShotCard(output);
    DrawMatchCard(output);
    DrawSplash(output);
    DrawLoadingBackground(output);
}

const ArtFamily g_boot("boot", "the start screens, the splash screen and the loading screen's background", DrawBoot);
}
