// The pictures of the track's furniture:
//   gfx/switcher/switcher_base  24 x 96  a switch's gate arm: a brass hub at
//                                        the centre (the pivot) and the arm
//                                        running down from it, 40 long, so
//                                        the game turns it towards a leg
//   gfx/debug/{occupied,unoccupied,open,blocked}  16 x 16  lock icons
//   gfx/reflector/{spawn,idle,hit}NNNN  96 x 48  a reflector's frames: a
//                                        crystal bar 75 wide whose face lies
//                                        10 below the picture's centre, as
//                                        the game places it on its wall
#include "tools/artmaker/ArtCanvas.h"
#include "tools/artmaker/ArtFamily.h"
#include "tools/artmaker/ArtOutput.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace TracksFamily
{
const ArtColour BRASS = ArtColour::Hex(0xC9A13B);
const ArtColour CRYSTAL = ArtColour::Hex(0x4FD6E8);

void DrawGateArm(ArtOutput& output)
{
    ArtCanvas arm(24, 96);
    const ArtShape bar = ArtShapes::RoundedRect(8.0, 46.0, 8.0, 44.0, 4.0);
    arm.SoftShadow(bar, 1.0, 2.0, 2.0, ArtColour::Grey(0.0, 0.45));
    arm.FillVertical(bar, 46.0, 90.0, ArtColour::Hex(0xF2E2B0), ArtColour::Hex(0x8C6A22));
    arm.Stroke(bar, 1.0, ArtColour::Hex(0x5A4210));
    // Painted bands, as on a level-crossing barrier.
    for (double y = 56.0; y < 88.0; y += 12.0)
        arm.Fill(ArtShapes::RoundedRect(8.5, y, 7.0, 5.0, 1.0), ArtColour::Hex(0xB8322A));
    arm.SoftShadow(ArtShapes::Circle(12.0, 48.0, 9.0), 1.0, 2.0, 2.0, ArtColour::Grey(0.0, 0.5));
    arm.Sphere(12.0, 48.0, 9.0, BRASS);
    arm.Fill(ArtShapes::Circle(12.0, 48.0, 2.5), ArtColour::Hex(0x5A4210));
    output.WriteTexture("gfx/switcher/switcher_base", arm);
}

void DrawLockIcons(ArtOutput& output)
{
    ArtCanvas occupied(16, 16);
    occupied.Sphere(8.0, 8.0, 6.5, ArtColour::Hex(0xD83A2E));
    output.WriteTexture("gfx/debug/occupied", occupied);

    ArtCanvas unoccupied(16, 16);
    unoccupied.Stroke(ArtShapes::Circle(8.0, 8.0, 5.5), 2.0, ArtColour::Hex(0x3CC24A));
    output.WriteTexture("gfx/debug/unoccupied", unoccupied);

    ArtCanvas open(16, 16);
    open.Stroke(
        [](cairo_t* c) {
            cairo_move_to(c, 3.0, 8.5);
            cairo_line_to(c, 6.5, 12.0);
            cairo_line_to(c, 13.0, 4.0);
        },
        2.5, ArtColour::Hex(0x3CC24A));
    output.WriteTexture("gfx/debug/open", open);

    ArtCanvas blocked(16, 16);
    blocked.Stroke(
        [](cairo_t* c) {
            cairo_move_to(c, 4.0, 4.0);
            cairo_line_to(c, 12.0, 12.0);
            cairo_move_to(c, 12.0, 4.0);
            cairo_line_to(c, 4.0, 12.0);
        },
        2.5, ArtColour::Hex(0xD83A2E));
    output.WriteTexture("gfx/debug/blocked", blocked);
}

// One frame of the reflector: its growth (0 to 1) from the centre of the
// face, the glint's place along the bar (0 to 1, or below 0 for none) and
// the flash of a hit (0 to 1).
void DrawReflector(ArtCanvas& canvas, double growth, double glint, double flash)
{
    const double face = 34.0;
    const double half = 37.5 * growth;
    const double left = 48.0 - half;
    const double width = 2.0 * half;
    if (width < 1.0)
        return;
    // The crystal: a low prism standing on the face, its peak towards the
    // end the segment runs to (the game mirrors the picture for the other).
    const ArtShape prism = [=](cairo_t* c) {
        cairo_move_to(c, left, face);
        cairo_line_to(c, left + width * 0.12, face - 12.0 * growth);
        cairo_line_to(c, left + width * 0.70, face - 18.0 * growth);
        cairo_line_to(c, left + width, face - 8.0 * growth);
        cairo_line_to(c, left + width, face);
        cairo_close_path(c);
    };
    canvas.Glow(48.0, face - 6.0, 40.0 * growth, CRYSTAL.WithAlpha(0.35 + 0.5 * flash), 2.5);
    canvas.SoftShadow(prism, 0.0, 3.0, 3.0, ArtColour::Grey(0.0, 0.4));
    canvas.FillVertical(prism, face - 18.0, face, CRYSTAL.Lighter(0.55 + 0.4 * flash), CRYSTAL.Lighter(-0.35));
    canvas.Stroke(prism, 1.2, CRYSTAL.Lighter(-0.6));
    // The mirrored face itself: a bright rail.
    const ArtShape rail = ArtShapes::RoundedRect(left, face - 2.0, width, 4.0, 2.0);
    canvas.FillVertical(rail, face - 2.0, face + 2.0, ArtColour::Grey(1.0), CRYSTAL.Lighter(0.2));
    if (glint >= 0.0)
        canvas.Glow(left + width * glint, face - 4.0, 9.0, ArtColour::Grey(1.0, 0.9), 1.6);
    if (flash > 0.0)
        canvas.Glow(48.0, face - 2.0, 46.0 * flash, ArtColour::Grey(1.0, 0.8 * flash), 1.4);
}

std::string FrameName(const char* animation, int frame)
{
    char name[64];
    std::snprintf(name, sizeof name, "gfx/reflector/%s%04d", animation, frame);
    return name;
}

void DrawReflectorFrames(ArtOutput& output)
{
    const int spawnFrames = 8;
    for (int i = 1; i <= spawnFrames; ++i) {
        ArtCanvas frame(96, 48);
        const double t = static_cast<double>(i) / spawnFrames;
        DrawReflector(frame, 1.0 - std::pow(1.0 - t, 2.0), -1.0, 0.6 * (1.0 - t));
        output.WriteTexture(FrameName("spawn", i), frame);
    }
    const int idleFrames = 12;
    for (int i = 1; i <= idleFrames; ++i) {
        ArtCanvas frame(96, 48);
        // The glint crosses in the first two thirds of the cycle, then rests.
        const double t = (i - 1) / (idleFrames * 2.0 / 3.0);
        DrawReflector(frame, 1.0, t <= 1.0 ? t : -1.0, 0.0);
        output.WriteTexture(FrameName("idle", i), frame);
    }
    const int hitFrames = 6;
    for (int i = 1; i <= hitFrames; ++i) {
        ArtCanvas frame(96, 48);
        DrawReflector(frame, 1.0, -1.0, 1.0 - static_cast<double>(i - 1) / hitFrames);
        output.WriteTexture(FrameName("hit", i), frame);
    }
}

void DrawTracks(ArtOutput& output)
{
    DrawGateArm(output);
    DrawLockIcons(output);
    DrawReflectorFrames(output);
}

const ArtFamily g_tracks("tracks", "the track's switches, lock icons and reflectors", DrawTracks);
}
