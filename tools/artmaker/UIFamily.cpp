// The UI's pictures, under data/gfx/ui, in a warm desert-and-gold look:
// - a rounded button cut in three (a middle that stretches and two end caps
//   that keep their proportion), in the states normal, lit (highlighted),
//   pressed and off (disabled);
// - a panel frame cut in nine 16 x 16 pieces around a sandstone tile that
//   repeats, for frames drawn at the pieces' own pixel size;
// - the dusk-over-the-dunes backdrop the menus sit on, and the sun emblem
//   of the title;
// - a slider's dark groove, the gold fill that runs along it and its thumb,
//   plain and lit, and the glow behind a list's chosen row.
#include "tools/artmaker/ArtCanvas.h"
#include "tools/artmaker/ArtFamily.h"
#include "tools/artmaker/ArtOutput.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace UIFamily
{
constexpr int BUTTON_HEIGHT = 48;
constexpr int CAP_WIDTH = 24;
constexpr int BUTTON_MIDDLE = 64;
constexpr int FRAME_PIECE = 16;

struct ButtonLook
{
    const char* suffix;
    ArtColour top;
    ArtColour bottom;
    ArtColour border;
    double gloss;
};

// The whole pill, then its three slices.
void DrawButton(ArtOutput& output, const ButtonLook& look)
{
    const int width = 2 * CAP_WIDTH + BUTTON_MIDDLE;
    ArtCanvas pill(width, BUTTON_HEIGHT);
    const double radius = BUTTON_HEIGHT / 2.0 - 2.0;
    const ArtShape outer = ArtShapes::RoundedRect(2, 2, width - 4, BUTTON_HEIGHT - 4, radius);
    const ArtShape inner = ArtShapes::RoundedRect(5, 5, width - 10, BUTTON_HEIGHT - 10, radius - 3);
    pill.Fill(outer, look.border);
    pill.FillVertical(inner, 5, BUTTON_HEIGHT - 5, look.top, look.bottom);
    // A glossy band over the upper half and a thin lit line under the rim.
    pill.FillVertical(ArtShapes::RoundedRect(9, 7, width - 18, BUTTON_HEIGHT / 2.0 - 7, radius - 7), 7,
                      BUTTON_HEIGHT / 2.0, ArtColour::Grey(1.0, look.gloss), ArtColour::Grey(1.0, 0.0));
    pill.Stroke(ArtShapes::RoundedRect(5.5, 5.5, width - 11, BUTTON_HEIGHT - 11, radius - 3.5), 1.0,
                look.top.Lighter(0.25).WithAlpha(0.6));

    const std::string base = std::string("gfx/ui/button") + look.suffix;
    ArtCanvas left(CAP_WIDTH, BUTTON_HEIGHT), middle(BUTTON_MIDDLE, BUTTON_HEIGHT), right(CAP_WIDTH, BUTTON_HEIGHT);
    left.Paint(pill, 0, 0);
    middle.Paint(pill, -CAP_WIDTH, 0);
    right.Paint(pill, -(CAP_WIDTH + BUTTON_MIDDLE), 0);
    output.WriteTexture(base + "_left", left);
    output.WriteTexture(base + "_middle", middle);
    output.WriteTexture(base + "_right", right);
}

// A small fixed generator: the same grain on every run.
class Grain
{
public:
    double Next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return (m_state >> 8) / double(1u << 24);
    }

private:
    uint32_t m_state = 20261214u;
};

void DrawPanel(ArtOutput& output)
{
    // The sandstone: warm brown with soft grain and a few darker strata.
    ArtCanvas stone(64, 64);
    stone.Clear(ArtColour::Hex(0x5A3C1E));
    Grain grain;
    for (int i = 0; i < 220; ++i) {
        const double x = grain.Next() * 64, y = grain.Next() * 64, r = 0.6 + grain.Next() * 1.8;
        const double light = grain.Next() < 0.5 ? -0.05 : 0.06;
        stone.Fill(ArtShapes::Circle(x, y, r), ArtColour::Hex(0x5A3C1E).Lighter(light).WithAlpha(0.55));
    }
    stone.Blur(0.8);
    for (int band = 0; band < 3; ++band)
        stone.Fill(ArtShapes::RoundedRect(0, 10 + band * 21, 64, 1.5, 0), ArtColour::Hex(0x3E2812, 0.35));
    output.WriteTexture("gfx/ui/panel_back", stone);

    // The frame: a gold band with a dark outer line and a lit inner edge,
    // drawn whole and cut in nine.
    const int size = 3 * FRAME_PIECE;
    ArtCanvas frame(size, size);
    cairo_t* cairo = frame.Cairo();
    cairo_save(cairo);
    cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_EVEN_ODD);
    ArtShapes::RoundedRect(2, 2, size - 4, size - 4, 11)(cairo);
    cairo_rectangle(cairo, FRAME_PIECE, FRAME_PIECE, FRAME_PIECE, FRAME_PIECE);
    cairo_set_source_rgba(cairo, 0.23, 0.13, 0.04, 1.0);
    cairo_fill(cairo);
    ArtShapes::RoundedRect(4, 4, size - 8, size - 8, 9)(cairo);
    cairo_rectangle(cairo, FRAME_PIECE - 3, FRAME_PIECE - 3, FRAME_PIECE + 6, FRAME_PIECE + 6);
    cairo_pattern_t* gold = cairo_pattern_create_linear(0, 4, 0, size - 4);
    cairo_pattern_add_color_stop_rgb(gold, 0.0, 0.98, 0.85, 0.50);
    cairo_pattern_add_color_stop_rgb(gold, 0.5, 0.80, 0.58, 0.20);
    cairo_pattern_add_color_stop_rgb(gold, 1.0, 0.60, 0.40, 0.12);
    cairo_set_source(cairo, gold);
    cairo_fill(cairo);
    cairo_pattern_destroy(gold);
    cairo_restore(cairo);
    frame.Stroke(ArtShapes::RoundedRect(FRAME_PIECE - 1.5, FRAME_PIECE - 1.5, FRAME_PIECE + 3, FRAME_PIECE + 3, 0), 1.0,
                 ArtColour::Hex(0x3A2208, 0.9));

    const char* const names[3][3] = {{"topleft", "top", "topright"},
                                     {"left", nullptr, "right"},
                                     {"bottomleft", "bottom", "bottomright"}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (!names[row][column])
                continue;
            ArtCanvas piece(FRAME_PIECE, FRAME_PIECE);
            piece.Paint(frame, -column * FRAME_PIECE, -row * FRAME_PIECE);
            output.WriteTexture(std::string("gfx/ui/panel_") + names[row][column], piece);
        }
    }
}

// Dusk over the dunes: a sky from indigo to amber, a low sun, three ridges
// of dunes, each nearer one warmer and darker.
void DrawBackdrop(ArtOutput& output)
{
    constexpr int width = 512, height = 256;
    ArtCanvas sky(width, height);
    const ArtShape all = ArtShapes::RoundedRect(0, 0, width, height, 0);
    sky.FillVertical(all, 0, height * 0.75, ArtColour::Hex(0x1C1840), ArtColour::Hex(0xE88A3A));
    sky.Glow(width * 0.68, height * 0.58, 150, ArtColour::Hex(0xFFC070, 0.55), 1.4);
    sky.Fill(ArtShapes::Circle(width * 0.68, height * 0.6, 22), ArtColour::Hex(0xFFE2A0));
    Grain grain;
    for (int i = 0; i < 40; ++i) {
        const double x = grain.Next() * width, y = grain.Next() * height * 0.35;
        const double brightness = 0.35 + grain.Next() * 0.4;
        const double radius = 1.5 + grain.Next() * 1.5;
        sky.Glow(x, y, radius, ArtColour::Grey(1.0, brightness), 1.5);
    }
    const struct
    {
        double base, amplitude, phase, waves;
        uint32_t top, bottom;
    } ridges[] = {
        {0.66, 14, 0.3, 2.0, 0xB0602A, 0x7A3A1A},
        {0.76, 18, 1.9, 1.5, 0x8C4520, 0x5A2A12},
        {0.88, 16, 4.1, 2.5, 0x5E2C12, 0x2E140A},
    };
    for (const auto& ridge : ridges) {
        const ArtShape dune = [&ridge](cairo_t* c) {
            cairo_move_to(c, 0, height);
            for (int x = 0; x <= width; x += 4)
                cairo_line_to(c, x, height * ridge.base - ridge.amplitude * std::sin(ridge.phase + x * ridge.waves * 2 * M_PI / width));
            cairo_line_to(c, width, height);
            cairo_close_path(c);
        };
        sky.FillVertical(dune, height * ridge.base - ridge.amplitude, height, ArtColour::Hex(ridge.top),
                         ArtColour::Hex(ridge.bottom));
    }
    output.WriteTexture("gfx/ui/backdrop", sky, {TPL_FORMAT_CMPR});
}

// The title's sun disk: gold rays behind a glossy gold sphere.
void DrawEmblem(ArtOutput& output)
{
    ArtCanvas emblem(128, 128);
    emblem.Glow(64, 64, 64, ArtColour::Hex(0xFFD070, 0.6), 1.5);
    emblem.Fill(ArtShapes::Star(64, 64, 16, 60, 34), ArtColour::Hex(0xE0A030, 0.9));
    emblem.Fill(ArtShapes::Star(64, 64, 16, 50, 30), ArtColour::Hex(0xFFD878, 0.9));
    emblem.SoftShadow(ArtShapes::Circle(64, 64, 28), 2, 3, 3, ArtColour::Grey(0.0, 0.5));
    emblem.Sphere(64, 64, 28, ArtColour::Hex(0xF0B030));
    output.WriteTexture("gfx/ui/emblem", emblem);
}

// The groove and the fill are whole bars: a slider stretches the groove and
// shows the fill's left part up to the thumb.
void DrawSlider(ArtOutput& output)
{
    constexpr int length = 256, height = 24;
    ArtCanvas groove(length, height);
    groove.Fill(ArtShapes::RoundedRect(1, 5, length - 2, height - 10, 7), ArtColour::Hex(0x2A1806));
    groove.FillVertical(ArtShapes::RoundedRect(3, 7, length - 6, height - 14, 5), 7, height - 7,
                        ArtColour::Hex(0x140A02), ArtColour::Hex(0x3E2810));
    output.WriteTexture("gfx/ui/slider_track", groove);

    ArtCanvas fill(length, height);
    fill.FillVertical(ArtShapes::RoundedRect(3, 7, length - 6, height - 14, 5), 7, height - 7,
                      ArtColour::Hex(0xFFE090), ArtColour::Hex(0xC07A20));
    fill.FillVertical(ArtShapes::RoundedRect(6, 8, length - 12, 4, 2), 8, 12, ArtColour::Grey(1.0, 0.5),
                      ArtColour::Grey(1.0, 0.0));
    output.WriteTexture("gfx/ui/slider_fill", fill);

    const struct
    {
        const char* name;
        uint32_t colour;
    } thumbs[] = {{"gfx/ui/slider_thumb", 0xE8B040}, {"gfx/ui/slider_thumb_lit", 0xFFD870}};
    for (const auto& look : thumbs) {
        ArtCanvas thumb(24, 32);
        thumb.SoftShadow(ArtShapes::Circle(12, 16, 10), 1, 2, 2, ArtColour::Grey(0.0, 0.5));
        thumb.Fill(ArtShapes::Circle(12, 16, 11), ArtColour::Hex(0x4A2C0C));
        thumb.Sphere(12, 16, 9.5, ArtColour::Hex(look.colour));
        output.WriteTexture(look.name, thumb);
    }

    ArtCanvas selection(64, 32);
    selection.FillVertical(ArtShapes::RoundedRect(1, 1, 62, 30, 8), 1, 31, ArtColour::Hex(0xFFD070, 0.55),
                           ArtColour::Hex(0xB07A22, 0.55));
    selection.Stroke(ArtShapes::RoundedRect(1.5, 1.5, 61, 29, 8), 1.0, ArtColour::Hex(0xFFF0B8, 0.8));
    output.WriteTexture("gfx/ui/list_selection", selection);
}

void DrawUI(ArtOutput& output)
{
    const ButtonLook looks[] = {
        {"", ArtColour::Hex(0xF4D27A), ArtColour::Hex(0xB07A22), ArtColour::Hex(0x4A2C0C), 0.45},
        {"_lit", ArtColour::Hex(0xFFF0B8), ArtColour::Hex(0xE0A038), ArtColour::Hex(0x7A4A10), 0.6},
        {"_pressed", ArtColour::Hex(0xC89A40), ArtColour::Hex(0x8A5A18), ArtColour::Hex(0x3A2208), 0.2},
        {"_off", ArtColour::Hex(0xB8AA90), ArtColour::Hex(0x857860), ArtColour::Hex(0x4A4236), 0.25},
    };
    for (const ButtonLook& look : looks)
        DrawButton(output, look);
    DrawPanel(output);
    DrawBackdrop(output);
    DrawEmblem(output);
    DrawSlider(output);
}

const ArtFamily g_ui("ui", "the menus' buttons, panel, backdrop, title emblem, slider and list pieces", DrawUI);
}
