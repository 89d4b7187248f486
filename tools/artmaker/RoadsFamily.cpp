// The pictures of the menu roads into a level:
//   gfx/ui/levelselect/arrow_{left,right}[_lit]        48 x 64 RGBA8  the gold
//       arrows that page through the levels and switch the free-play mode
//   gfx/ui/levelselect/lock                            64 x 80 RGBA8  the
//       bronze padlock over a level not yet open
//   gfx/ui/levelselect/veil                            16 x 16 RGBA8  the
//       shade that dims a locked level's thumbnail
//   gfx/ui/levelselect/glow_{top,bottom,left,right,    16-pixel pieces of the
//       topleft,topright,bottomleft,bottomright}       light round the chosen
//       256 x 192 thumbnail
//   gfx/ui/doors/door_L, door_R                        256 x 288 CMPR  the
//       two halves of the temple door that closes before a level
//   gfx/StoryGates/left_edge, right_edge               24 x 600 CMPR  the gilt
//       rims at the outer edges of a wide screen
//   gfx/StoryGates/left_edge_story_panel,              112 x 600 CMPR  the
//       right_edge_story_panel                         carved pillars beside
//       the play area on a wide screen
#include "tools/artmaker/ArtCanvas.h"
#include "tools/artmaker/ArtFamily.h"
#include "tools/artmaker/ArtOutput.h"

#include <cairo.h>

#include <string>

namespace RoadsFamily
{
constexpr int THUMB_WIDTH = 256;
constexpr int THUMB_HEIGHT = 192;
constexpr int GLOW = 16;
constexpr int GATE_HEIGHT = 600;
constexpr int EDGE_WIDTH = 24;
constexpr int PILLAR_WIDTH = 112;
const ArtTexture OPAQUE_PICTURE{TPL_FORMAT_CMPR};

const ArtColour GOLD = ArtColour::Hex(0xE8B850);
const ArtColour DARK_GOLD = ArtColour::Hex(0x7A4E12);
const ArtColour STONE = ArtColour::Hex(0x9A7A56);

ArtShape Rect(double x, double y, double width, double height)
{
    return ArtShapes::RoundedRect(x, y, width, height, 0);
}

// An arrow pointing left; the right one is its mirror image.
ArtShape ArrowHead(bool pointsLeft, double inset)
{
    return [pointsLeft, inset](cairo_t* c) {
        const double tip = pointsLeft ? 6 + inset : 42 - inset;
        const double back = pointsLeft ? 40 - inset : 8 + inset;
        cairo_move_to(c, tip, 32);
        cairo_line_to(c, back, 6 + inset * 1.4);
        cairo_line_to(c, back, 58 - inset * 1.4);
        cairo_close_path(c);
    };
}

void DrawArrow(ArtOutput& output, bool pointsLeft, bool lit)
{
    ArtCanvas arrow(48, 64);
    if (lit)
        arrow.Glow(24, 32, 26, ArtColour::Hex(0xFFE090, 0.7), 1.5);
    arrow.SoftShadow(ArrowHead(pointsLeft, 0), 2, 3, 3, ArtColour::Grey(0.0, 0.55));
    arrow.Fill(ArrowHead(pointsLeft, 0), DARK_GOLD);
    const ArtColour top = lit ? ArtColour::Hex(0xFFF0B0) : GOLD.Lighter(0.1);
    const ArtColour bottom = lit ? ArtColour::Hex(0xE8A830) : ArtColour::Hex(0xB07820);
    arrow.FillVertical(ArrowHead(pointsLeft, 3.5), 8, 56, top, bottom);
    arrow.Highlight(pointsLeft ? 26 : 22, 24, 9, 6, lit ? 0.7 : 0.5);
    const std::string name =
        std::string("gfx/ui/levelselect/arrow_") + (pointsLeft ? "left" : "right") + (lit ? "_lit" : "");
    output.WriteTexture(name, arrow);
}

void DrawLock(ArtOutput& output)
{
    ArtCanvas lock(64, 80);
    const ArtShape shackle = [](cairo_t* c) {
        cairo_move_to(c, 17, 42);
        cairo_line_to(c, 17, 30);
        cairo_arc(c, 32, 30, 15, 3.14159265358979323846, 2 * 3.14159265358979323846);
        cairo_line_to(c, 47, 42);
    };
    lock.Stroke(shackle, 8, DARK_GOLD);
    lock.Stroke(shackle, 4.5, ArtColour::Hex(0xC8A070));
    const ArtShape body = ArtShapes::RoundedRect(8, 36, 48, 38, 7);
    lock.SoftShadow(body, 2, 3, 3, ArtColour::Grey(0.0, 0.6));
    lock.Fill(body, DARK_GOLD);
    lock.FillVertical(ArtShapes::RoundedRect(10.5, 38.5, 43, 33, 5.5), 38, 72, ArtColour::Hex(0xD89A48),
                      ArtColour::Hex(0x8A5018));
    lock.Highlight(26, 44, 14, 4, 0.45);
    // The keyhole, shaped as a small ankh.
    lock.Fill(ArtShapes::Ellipse(32, 49, 4.5, 5.5), ArtColour::Hex(0x2A1406));
    lock.Fill(Rect(30, 53, 4, 13), ArtColour::Hex(0x2A1406));
    lock.Fill(Rect(25, 56, 14, 3), ArtColour::Hex(0x2A1406));
    output.WriteTexture("gfx/ui/levelselect/lock", lock);

    ArtCanvas veil(16, 16);
    veil.Clear(ArtColour::Hex(0x140A04, 0.55));
    output.WriteTexture("gfx/ui/levelselect/veil", veil);
}

// The light round a thumbnail, drawn whole and cut into the frame's eight
// pieces; each piece has the pixel size the frame draws it at.
void DrawThumbnailGlow(ArtOutput& output)
{
    constexpr int W = THUMB_WIDTH + 2 * GLOW;
    constexpr int H = THUMB_HEIGHT + 2 * GLOW;
    ArtCanvas glow(W, H);
    glow.Stroke(ArtShapes::RoundedRect(GLOW - 5, GLOW - 5, THUMB_WIDTH + 10, THUMB_HEIGHT + 10, 9), 8,
                ArtColour::Hex(0xFFD870, 0.9));
    glow.Blur(4);
    glow.Stroke(ArtShapes::RoundedRect(GLOW - 3, GLOW - 3, THUMB_WIDTH + 6, THUMB_HEIGHT + 6, 6), 2.5,
                ArtColour::Hex(0xFFF4C8));
    // Nothing of the light falls on the picture itself.
    cairo_t* c = glow.Cairo();
    cairo_save(c);
    cairo_set_operator(c, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(c, GLOW, GLOW, THUMB_WIDTH, THUMB_HEIGHT);
    cairo_fill(c);
    cairo_restore(c);

    const struct
    {
        const char* name;
        int x, y, width, height;
    } pieces[] = {
        {"top", GLOW, 0, THUMB_WIDTH, GLOW},
        {"bottom", GLOW, GLOW + THUMB_HEIGHT, THUMB_WIDTH, GLOW},
        {"left", 0, GLOW, GLOW, THUMB_HEIGHT},
        {"right", GLOW + THUMB_WIDTH, GLOW, GLOW, THUMB_HEIGHT},
        {"topleft", 0, 0, GLOW, GLOW},
        {"topright", GLOW + THUMB_WIDTH, 0, GLOW, GLOW},
        {"bottomleft", 0, GLOW + THUMB_HEIGHT, GLOW, GLOW},
        {"bottomright", GLOW + THUMB_WIDTH, GLOW + THUMB_HEIGHT, GLOW, GLOW},
    };
    for (const auto& piece : pieces) {
        ArtCanvas cut(piece.width, piece.height);
        cut.Paint(glow, -piece.x, -piece.y);
        output.WriteTexture(std::string("gfx/ui/levelselect/glow_") + piece.name, cut);
    }
}

// A sandstone door half with carved panels, a gold band and half of the
// sun disc on its seam; the left half's seam is its right edge.
void DrawDoorHalf(ArtOutput& output, bool left)
{
    constexpr int W = 256;
    constexpr int H = 288;
    ArtCanvas door(W, H);
    door.FillVertical(Rect(0, 0, W, H), 0, H, STONE.Lighter(0.12), STONE.Lighter(-0.3));
    for (int row = 0; row < 2; ++row) {
        const ArtShape panel = ArtShapes::RoundedRect(22, 22 + row * 136, W - 44, 108, 6);
        door.Fill(panel, ArtColour::Hex(0x2A1A0A, 0.18));
        door.Stroke(panel, 3.0, ArtColour::Hex(0x3A2614, 0.55));
        door.Stroke(ArtShapes::RoundedRect(24.5, 24.5 + row * 136, W - 49, 103, 5), 1.2,
                    ArtColour::Hex(0xE8D0A0, 0.35));
    }
    door.FillVertical(Rect(0, H / 2 - 10, W, 20), H / 2 - 10, H / 2 + 10, GOLD.Lighter(0.15), DARK_GOLD);
    const double seam = left ? W : 0;
    door.Fill(ArtShapes::Circle(seam, H / 2, 34), DARK_GOLD);
    door.FillRadial(ArtShapes::Circle(seam, H / 2, 31), seam + (left ? -10 : 10), H / 2 - 10, 40,
                    {{0.0, ArtColour::Hex(0xFFF0B0)}, {1.0, ArtColour::Hex(0xC88A20)}});
    door.Stroke(
        [seam](cairo_t* c) {
            cairo_move_to(c, seam, 0);
            cairo_line_to(c, seam, H);
        },
        4.0, ArtColour::Hex(0x2A1A0A));
    // The outer edge darkens, so the two halves read as one door.
    const double outer = left ? 0 : W - 12;
    door.Fill(Rect(outer, 0, 12, H), ArtColour::Hex(0x1A0E04, 0.35));
    output.WriteTexture(left ? "gfx/ui/doors/door_L" : "gfx/ui/doors/door_R", door, OPAQUE_PICTURE);
}

void DrawEdge(ArtOutput& output, bool left)
{
    ArtCanvas edge(EDGE_WIDTH, GATE_HEIGHT);
    edge.Clear(ArtColour::Hex(0x1A0E06));
    const double inner = left ? EDGE_WIDTH - 10 : 2;
    edge.FillVertical(Rect(inner, 0, 8, GATE_HEIGHT), 0, GATE_HEIGHT, GOLD, DARK_GOLD);
    edge.Fill(Rect(inner + 2, 0, 2, GATE_HEIGHT), ArtColour::Hex(0xFFF0C0, 0.5));
    output.WriteTexture(left ? "gfx/StoryGates/left_edge" : "gfx/StoryGates/right_edge", edge, OPAQUE_PICTURE);
}

// One carved sign of the pillar, centred on (x, y).
void DrawGlyph(ArtCanvas& pillar, int kind, double x, double y)
{
    const ArtColour cut = ArtColour::Hex(0x3A2410, 0.7);
    const ArtColour lit = ArtColour::Hex(0xF0D8A8, 0.45);
    switch (kind % 4) {
    case 0: // an ankh
        pillar.Stroke(ArtShapes::Ellipse(x, y - 14, 8, 10), 4, cut);
        pillar.Fill(Rect(x - 2, y - 4, 4, 30), cut);
        pillar.Fill(Rect(x - 13, y - 2, 26, 4), cut);
        break;
    case 1: // the sun over the horizon
        pillar.Fill(ArtShapes::Circle(x, y - 4, 11), cut);
        pillar.Fill(Rect(x - 18, y + 10, 36, 4), cut);
        pillar.Fill(ArtShapes::Circle(x - 3, y - 7, 4), lit);
        break;
    case 2: // an eye
        pillar.Stroke(ArtShapes::Ellipse(x, y, 16, 7), 3.5, cut);
        pillar.Fill(ArtShapes::Circle(x, y, 4.5), cut);
        pillar.Stroke(
            [x, y](cairo_t* c) {
                cairo_move_to(c, x - 4, y + 7);
                cairo_curve_to(c, x - 6, y + 16, x + 4, y + 18, x + 8, y + 14);
            },
            3, cut);
        break;
    default: // waves of water
        for (int wave = 0; wave < 3; ++wave)
            pillar.Stroke(
                [x, y, wave](cairo_t* c) {
                    const double row = y - 10 + wave * 10;
                    cairo_move_to(c, x - 18, row);
                    for (int step = 0; step < 4; ++step)
                        cairo_rel_curve_to(c, 3, -5, 6, -5, 9, 0);
                },
                3, cut);
        break;
    }
}

void DrawStoryPanel(ArtOutput& output, bool left)
{
    ArtCanvas pillar(PILLAR_WIDTH, GATE_HEIGHT);
    pillar.FillVertical(Rect(0, 0, PILLAR_WIDTH, GATE_HEIGHT), 0, GATE_HEIGHT, STONE.Lighter(0.08),
                        STONE.Lighter(-0.32));
    // Light falls from the play area's side.
    const double lightX = left ? PILLAR_WIDTH - 20 : 20;
    pillar.Glow(lightX, GATE_HEIGHT / 2.0, 260, ArtColour::Hex(0xFFE0A0, 0.25), 1.2);
    const ArtShape frame = ArtShapes::RoundedRect(14, 40, PILLAR_WIDTH - 28, GATE_HEIGHT - 80, 8);
    pillar.Fill(frame, ArtColour::Hex(0x2A1A0A, 0.15));
    pillar.Stroke(frame, 3, ArtColour::Hex(0x3A2614, 0.6));
    for (int sign = 0; sign < 6; ++sign)
        DrawGlyph(pillar, sign + (left ? 0 : 2), PILLAR_WIDTH / 2.0, 90 + sign * 84);
    for (const double y : {18.0, GATE_HEIGHT - 18.0})
        pillar.FillVertical(Rect(0, y - 8, PILLAR_WIDTH, 16), y - 8, y + 8, GOLD.Lighter(0.1), DARK_GOLD);
    output.WriteTexture(left ? "gfx/StoryGates/left_edge_story_panel" : "gfx/StoryGates/right_edge_story_panel",
                        pillar, OPAQUE_PICTURE);
}

void DrawRoads(ArtOutput& output)
{
    for (const bool left : {true, false}) {
        DrawArrow(output, left, false);
        DrawArrow(output, left, true);
        DrawDoorHalf(output, left);
        DrawEdge(output, left);
        DrawStoryPanel(output, left);
    }
    DrawLock(output);
    DrawThumbnailGlow(output);
}

const ArtFamily g_roads("roads", "the level-select screens, the doors before a level and the wide screen's side panels",
                        DrawRoads);
} // namespace
