// The save banner the console's data management shows for the game's saves,
// in the disc's banner folder: saveBanner.tpl (192 x 64) and saveIcon.tpl
// (eight frames of 48 x 48, shown in turn), RGB5A3 as the console wants.
// The banner: a train of glossy marbles rolling along a groove under a dusk
// sky. The icon: one marble spinning on a dark tile.
#include "tools/artmaker/ArtCanvas.h"
#include "tools/artmaker/ArtFamily.h"
#include "tools/artmaker/ArtOutput.h"

#include <cmath>
#include <memory>
#include <vector>

namespace BannerFamily
{
constexpr int BANNER_WIDTH = 192;
constexpr int BANNER_HEIGHT = 64;
constexpr int ICON_SIZE = 48;
constexpr int ICON_FRAMES = 8;

const ArtColour MARBLE_COLOURS[] = {
    ArtColour::Hex(0xE0302A), ArtColour::Hex(0xF2C230), ArtColour::Hex(0x35B84A),
    ArtColour::Hex(0x2F7DE0), ArtColour::Hex(0x9A48D0), ArtColour::Hex(0xF07C22),
};

// The groove: a gentle wave across the banner.
double GrooveY(double x) { return 40.0 + 9.0 * std::sin((x - 20.0) / BANNER_WIDTH * 2.0 * M_PI); }

ArtShape Groove()
{
    return [](cairo_t* cairo) {
        for (int x = -8; x <= BANNER_WIDTH + 8; x += 4)
            cairo_line_to(cairo, x, GrooveY(x));
    };
}

void DrawBanner(ArtCanvas& banner)
{
    const ArtShape all = ArtShapes::RoundedRect(0, 0, BANNER_WIDTH, BANNER_HEIGHT, 0);
    banner.FillVertical(all, 0, BANNER_HEIGHT, ArtColour::Hex(0x1B2450), ArtColour::Hex(0x4A2F6B));
    banner.Glow(150, 12, 60, ArtColour::Hex(0xFFB060, 0.45), 1.6);
    for (int i = 0; i < 14; ++i) {
        // Faint stars at fixed places.
        const double x = std::fmod(i * 53.0 + 11.0, BANNER_WIDTH);
        const double y = std::fmod(i * 29.0 + 5.0, 30.0);
        banner.Glow(x, y, 2.2, ArtColour::Grey(1.0, 0.7), 1.5);
    }
    banner.Stroke(Groove(), 17.0, ArtColour::Hex(0x0C0F24, 0.75));
    banner.Stroke(Groove(), 13.0, ArtColour::Hex(0x2A2440));
    const double spacing = 24.0;
    for (int i = 0; i < 7; ++i) {
        const double x = 22.0 + i * spacing;
        const double y = GrooveY(x) - 1.0;
        banner.SoftShadow(ArtShapes::Circle(x, y, 10.5), 1.5, 3.0, 2.5, ArtColour::Grey(0.0, 0.6));
        banner.Sphere(x, y, 10.5, MARBLE_COLOURS[(i * 5 + 1) % 6]);
    }
}

// A spinning marble: the stripe round its middle turns with the frame.
void DrawIcon(ArtCanvas& icon, int frame)
{
    const double centre = ICON_SIZE / 2.0;
    icon.RoundedPanel(2, 2, ICON_SIZE - 4, ICON_SIZE - 4, 9, ArtColour::Hex(0x2B3A78), ArtColour::Hex(0x151C3C),
                      ArtColour::Hex(0x0A0E20));
    const double radius = 15.0;
    icon.SoftShadow(ArtShapes::Circle(centre, centre, radius), 1.5, 2.5, 2.0, ArtColour::Grey(0.0, 0.6));
    icon.Sphere(centre, centre, radius, MARBLE_COLOURS[3]);
    cairo_t* cairo = icon.Cairo();
    cairo_save(cairo);
    cairo_arc(cairo, centre, centre, radius - 0.5, 0.0, 2.0 * M_PI);
    cairo_clip(cairo);
    // Two stripes on opposite sides of a turning ball: the one facing us
    // sweeps across as the frame advances, narrowing towards the rim.
    for (int side = 0; side < 2; ++side) {
        const double phase = frame * 2.0 * M_PI / ICON_FRAMES + side * M_PI;
        const double facing = std::cos(phase);
        if (facing < -0.01)
            continue;
        const double width = 5.0 * facing + 1.5;
        const ArtShape band = ArtShapes::Ellipse(centre + radius * std::sin(phase), centre, width, radius);
        icon.Fill(band, MARBLE_COLOURS[1].WithAlpha(0.85 * (0.4 + 0.6 * facing)));
    }
    cairo_restore(cairo);
    icon.Highlight(centre - radius * 0.32, centre - radius * 0.42, radius * 0.42, radius * 0.3, 1.0);
}

void DrawBannerFamily(ArtOutput& output)
{
    ArtCanvas banner(BANNER_WIDTH, BANNER_HEIGHT);
    DrawBanner(banner);
    output.WriteTextures(output.GetBannerFolder() / "saveBanner.tpl", {&banner}, TPL_FORMAT_RGB5A3);

    std::vector<std::unique_ptr<ArtCanvas>> frames;
    std::vector<const ArtCanvas*> pictures;
    for (int frame = 0; frame < ICON_FRAMES; ++frame) {
        frames.push_back(std::make_unique<ArtCanvas>(ICON_SIZE, ICON_SIZE));
        DrawIcon(*frames.back(), frame);
        pictures.push_back(frames.back().get());
    }
    output.WriteTextures(output.GetBannerFolder() / "saveIcon.tpl", pictures, TPL_FORMAT_RGB5A3);
}

const ArtFamily g_banner("banner", "the save banner and its spinning icon", DrawBannerFamily);
}
