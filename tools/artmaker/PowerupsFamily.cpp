// The power-ups' pictures, under data/gfx/powerups. White and grey with soft
// alpha, so the game tints them with the ball loaded in the shooter:
//   effects/speedShotAimer  32 x 256  the speed shot's aiming beam, drawn
//                                     stretched from the shooter to its
//                                     target: a soft glow with a bright core
//                                     and chevrons pointing up the beam
#include "tools/artmaker/ArtCanvas.h"
#include "tools/artmaker/ArtFamily.h"
#include "tools/artmaker/ArtOutput.h"

namespace PowerupsFamily
{
const ArtTexture GREY_SPRITE{TPL_FORMAT_I8, ArtTexture::Alpha::Companion, TPL_FORMAT_I8};
const ArtColour WHITE = ArtColour::Grey(1.0);

void DrawSpeedShotAimer(ArtOutput& output)
{
    ArtCanvas aimer(32, 256);
    aimer.Fill(ArtShapes::RoundedRect(4, 0, 24, 256, 10), WHITE.WithAlpha(0.22));
    aimer.Fill(ArtShapes::RoundedRect(10, 0, 12, 256, 6), WHITE.WithAlpha(0.35));
    aimer.Blur(3.0);
    aimer.Fill(ArtShapes::RoundedRect(14.5, 0, 3, 256, 1.5), WHITE.WithAlpha(0.9));
    for (double y = 12.0; y < 256.0; y += 32.0) {
        const ArtShape chevron = [y](cairo_t* c) {
            cairo_move_to(c, 6, y + 12);
            cairo_line_to(c, 16, y);
            cairo_line_to(c, 26, y + 12);
        };
        aimer.Stroke(chevron, 3.0, WHITE.WithAlpha(0.8));
    }
    output.WriteTexture("gfx/powerups/effects/speedShotAimer", aimer, GREY_SPRITE);
}

const ArtFamily g_powerups("powerups", "the power-ups' pictures", DrawSpeedShotAimer);
}
