// The map "Caravanserai", under data/maps/Caravanserai: the sandy yard of a
// desert inn, with a paved ring round its well and two cobbled roads across
// the yard below it, each passing between gate pillars at the yard's edges.
//   BACK_01         640 x 480, opaque (CMPR), drawn for the 800 x 600 field
//   BACK_01_bgmask  white: nothing shows through the picture
//   BACK_01_fgmask  black: nothing of the picture stands above the balls
//   thumb_back_01   256 x 192, the level-select picture
// The ring and the roads follow the curves of the map's track source
// (tools/trackmaker/Caravanserai.txt): an ellipse and two sine waves.
#include "tools/artmaker/ArtCanvas.h"
#include "tools/artmaker/ArtFamily.h"
#include "tools/artmaker/ArtOutput.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace CaravanseraiFamily
{
// The picture is 640 x 480 pixels, but everything in it is placed in the units of the 800 x 600
// field. YARD_SCALE joins the two, 800 x 0.8 = 640 and 600 x 0.8 = 480, so the three constants
// must change together.
constexpr int YARD_WIDTH = 640;
constexpr int YARD_HEIGHT = 480;
constexpr double YARD_SCALE = 0.8;
const ArtTexture YARD_PICTURE{TPL_FORMAT_CMPR};
const ArtTexture YARD_MASK{TPL_FORMAT_I8};

// The ring of the track source.
constexpr double RING_X = 400.0;
constexpr double RING_Y = 165.0;
constexpr double RING_RX = 290.0;
constexpr double RING_RY = 105.0;

struct YardPoint
{
    double x, y;
};

// A road as a sine wave. The period divides x directly, so a full wave is 2 pi times as long: a
// period of 85 repeats about every 534 field units. The ends at -40 and 840 lie outside the field,
// which keeps the stroke's cut ends out of sight.
struct Road
{
    double fromX, toX, baseY, amplitude, period, phase;
    double YAt(double x) const { return baseY + amplitude * std::sin(x / period + phase); }
};
// As the track source's "WestRoad" and "EastRoad", over the visible yard.
const Road YARD_ROADS[] = {{-40, 840, 338, 10, 85, 0.0}, {-40, 840, 428, 10, 100, 1.3}};

// A fixed sequence, so every run draws the same picture.
class YardDice
{
public:
    // Steps a 64-bit generator that relies on unsigned wrap-around, then keeps its top 53 bits and
    // divides by 2 to the 53rd for a fraction from 0 up to but not including 1. Each call moves
    // the state on, so adding, dropping or reordering a call changes every later draw.
    double Between(double low, double high)
    {
        m_state = m_state * 2862933555777941757ULL + 3037000493ULL;
        return low + (high - low) * (static_cast<double>(m_state >> 11) / 9007199254740992.0);
    }

private:
    uint64_t m_state = 55;
};

// The shape holds its own copy of the points, so it may outlive the caller's list. The list must
// not be empty, since front() is read without a check.
ArtShape YardPath(const std::vector<YardPoint>& points)
{
    return [points](cairo_t* c) {
        cairo_move_to(c, points.front().x, points.front().y);
        for (const YardPoint& p : points)
            cairo_line_to(c, p.x, p.y);
    };
}

std::vector<YardPoint> RoadPoints(const Road& road)
{
    std::vector<YardPoint> points;
    for (double x = road.fromX; x <= road.toX; x += 4.0)
        points.push_back({x, road.YAt(x)});
    return points;
}

// Lays a layer of the picture's own pixel size over it one to one. The picture's context carries
// the 0.8 scale, which would shrink the layer to 512 x 384, so the matrix is reset for the paint
// and then restored for later drawing in field units.
void OnYardLayer(ArtCanvas& picture, const ArtCanvas& layer, double opacity)
{
    cairo_save(picture.Cairo());
    cairo_identity_matrix(picture.Cairo());
    picture.Paint(layer, 0.0, 0.0, opacity);
    cairo_restore(picture.Cairo());
}

void DrawYardSand(ArtCanvas& picture, YardDice& dice)
{
    picture.FillVertical(ArtShapes::RoundedRect(0, 0, 800, 600, 0), 0, 600, ArtColour::Hex(0xE9CB8E),
                         ArtColour::Hex(0xD2A762));
    // Long wind-blown swells, lit on their western flanks.
    ArtCanvas swells(YARD_WIDTH, YARD_HEIGHT);
    // A new canvas starts unscaled, so it needs the same scale for field units to land where they
    // do on the picture.
    cairo_scale(swells.Cairo(), YARD_SCALE, YARD_SCALE);
    for (int i = 0; i < 12; ++i) {
        // Separate declarators fix the order of the draws; as arguments of one call their order
        // would be up to the compiler.
        const double x = dice.Between(0, 800), y = dice.Between(0, 600), rx = dice.Between(110, 200);
        swells.Fill(ArtShapes::Ellipse(x - 10, y, rx, 30), ArtColour::Hex(0xF7E4B5, 0.4));
        swells.Fill(ArtShapes::Ellipse(x + 24, y + 16, rx * 0.8, 16), ArtColour::Hex(0xA8793F, 0.3));
    }
    // Blurring the separate layer softens the swells alone.
    swells.Blur(12.0);
    OnYardLayer(picture, swells, 1.0);
    // Pebbles and tufts scattered over the sand.
    for (int i = 0; i < 160; ++i) {
        const double x = dice.Between(0, 800), y = dice.Between(0, 600), r = dice.Between(1.0, 2.6);
        picture.Fill(ArtShapes::Circle(x, y, r), ArtColour::Hex(0x8C6434, dice.Between(0.25, 0.5)));
        picture.Fill(ArtShapes::Circle(x - r * 0.3, y - r * 0.3, r * 0.4), ArtColour::Hex(0xFFF0CC, 0.4));
    }
}

// Cobbles laid three abreast along the road's wave.
void DrawRoad(ArtCanvas& picture, const Road& road, YardDice& dice)
{
    const std::vector<YardPoint> points = RoadPoints(road);
    picture.Stroke(YardPath(points), 46.0, ArtColour::Hex(0x6E4C27, 0.35));
    // The bed is 8 narrower than the dark stroke beneath it, leaving an edge of 4 on each side.
    picture.Stroke(YardPath(points), 38.0, ArtColour::Hex(0x8F7552));
    for (double x = road.fromX; x <= road.toX; x += 9.0) {
        // The derivative of YAt. The unit normal (nx, ny) built from it keeps the three lanes
        // square to the road where it climbs or dips. At x = 0 on the first road the slope is 10 /
        // 85, about 0.118, and the normal about (-0.117, 0.993).
        const double slope = road.amplitude / road.period * std::cos(x / road.period + road.phase);
        const double length = std::sqrt(1.0 + slope * slope);
        const double nx = -slope / length, ny = 1.0 / length;
        for (int lane = -1; lane <= 1; ++lane) {
            // Shifts columns by 3 either way to stagger the stones. A negative odd column leaves a
            // remainder of -1, which still counts as true. The farthest centre is 10.5 + 3 = 13.5
            // out, and with the stone's 4.6 that stays inside the bed's half width of 19.
            const double offset = lane * 10.5 + (static_cast<int>(x / 9.0) % 2 ? 3.0 : -3.0);
            const double cx = x + nx * offset, cy = road.YAt(x) + ny * offset;
            const ArtColour stone = ArtColour::Hex(0xC9B58E).Lighter(dice.Between(-0.08, 0.06));
            picture.Fill(ArtShapes::Ellipse(cx, cy, 4.2, 4.6), stone);
            picture.Fill(ArtShapes::Ellipse(cx - 1.0, cy - 1.2, 1.8, 1.6), ArtColour::Hex(0xF4EAD2, 0.5));
        }
    }
}

// Pillars of the gates the roads pass at the yard's edges.
void DrawGatePillars(ArtCanvas& picture)
{
    for (const Road& road : YARD_ROADS)
        for (const double x : {14.0, 786.0})
            for (const double side : {-1.0, 1.0}) {
                // At 33 from the road's middle a pillar 22 wide has its inner face at 22, clear of
                // the bed's edge at 19. On the first road at x = 14 the middle is about 339.6, so
                // the pair stands at about 306.6 and 372.6.
                const double cx = x, cy = road.YAt(x) + side * 33.0;
                const ArtShape pillar = ArtShapes::RoundedRect(cx - 11, cy - 11, 22, 22, 3);
                picture.SoftShadow(pillar, 3.0, 4.0, 3.0, ArtColour::Grey(0.0, 0.4));
                picture.FillVertical(pillar, cy - 11, cy + 11, ArtColour::Hex(0xD8BD8A), ArtColour::Hex(0x9A7646));
                picture.Stroke(pillar, 1.5, ArtColour::Hex(0x5E4325));
                picture.Fill(ArtShapes::RoundedRect(cx - 7, cy - 7, 14, 14, 2), ArtColour::Hex(0xE8D3A6, 0.6));
            }
}

// The flagstones inside the ring, laid in spokes round the well.
void DrawCourtyard(ArtCanvas& picture)
{
    const ArtShape court = ArtShapes::Ellipse(RING_X, RING_Y, RING_RX - 34, RING_RY - 30);
    picture.FillRadial(court, RING_X, RING_Y, RING_RX - 34,
                       {{0.0, ArtColour::Hex(0xDCC79C)}, {1.0, ArtColour::Hex(0xB99C6A)}});
    cairo_t* c = picture.Cairo();
    cairo_save(c);
    // Clears any leftover path, which would otherwise become part of the clip.
    cairo_new_path(c);
    court(c);
    cairo_clip(c);
    const ArtColour joint = ArtColour::Hex(0x7D6440, 0.55);
    constexpr double PI = 3.14159265358979323846;
    for (int spoke = 0; spoke < 28; ++spoke) {
        const double angle = spoke * 2.0 * PI / 28;
        // Spokes start at 34 x 20 from the centre, so the upper and lower ones begin under the
        // well of radius 30, which is drawn later. They run out to the ring and rely on the clip
        // to end at the court's edge.
        picture.Stroke(YardPath({{RING_X + 34 * std::cos(angle), RING_Y + 20 * std::sin(angle)},
                                 {RING_X + RING_RX * std::cos(angle), RING_Y + RING_RY * std::sin(angle)}}),
                       1.4, joint);
    }
    for (const double scale : {0.35, 0.58, 0.8})
        picture.Stroke(ArtShapes::Ellipse(RING_X, RING_Y, (RING_RX - 34) * scale, (RING_RY - 30) * scale), 1.4,
                       joint);
    // The clip must go before the outline is drawn, or it would cut away the outer half of that
    // stroke.
    cairo_restore(c);
    picture.Stroke(court, 3.0, ArtColour::Hex(0x8A6C40));
}

// Builds the bed from strokes on one ellipse, widest first, so each narrower one leaves a border
// of the last. The blurred shade is 48 wide against the bed's 38 and shows as a soft rim on both
// sides.
void DrawRingBed(ArtCanvas& picture)
{
    const ArtShape ring = ArtShapes::Ellipse(RING_X, RING_Y, RING_RX, RING_RY);
    ArtCanvas shade(YARD_WIDTH, YARD_HEIGHT);
    cairo_scale(shade.Cairo(), YARD_SCALE, YARD_SCALE);
    shade.Stroke(ring, 48.0, ArtColour::Hex(0x5C3E1E, 0.6));
    shade.Blur(4.0);
    OnYardLayer(picture, shade, 1.0);
    picture.Stroke(ring, 38.0, ArtColour::Hex(0x9B7A4B));
    picture.Stroke(ring, 30.0, ArtColour::Hex(0xC4A673));
    picture.Stroke(ring, 9.0, ArtColour::Hex(0xA88657, 0.7));
    picture.Stroke(ArtShapes::Ellipse(RING_X, RING_Y, RING_RX + 18, RING_RY + 18), 2.0,
                   ArtColour::Hex(0xF0DDB2, 0.6));
}

// The stone disc of 30 under the water disc of 20 leaves a wall 10 wide. Both gradients are
// centred up and to the left, matching the light on the pebbles and cobbles.
void DrawWell(ArtCanvas& picture)
{
    picture.SoftShadow(ArtShapes::Circle(RING_X, RING_Y, 30), 3.0, 5.0, 4.0, ArtColour::Grey(0.0, 0.45));
    picture.FillRadial(ArtShapes::Circle(RING_X, RING_Y, 30), RING_X - 8, RING_Y - 8, 34,
                       {{0.0, ArtColour::Hex(0xE6D3AA)}, {1.0, ArtColour::Hex(0x8F7049)}});
    picture.FillRadial(ArtShapes::Circle(RING_X, RING_Y, 20), RING_X - 5, RING_Y - 6, 22,
                       {{0.0, ArtColour::Hex(0x2F8C98)}, {0.7, ArtColour::Hex(0x15505C)},
                        {1.0, ArtColour::Hex(0x0B2B33)}});
    picture.Stroke(ArtShapes::Circle(RING_X, RING_Y, 20), 2.0, ArtColour::Hex(0x5E4325));
    picture.Fill(ArtShapes::Ellipse(RING_X - 6, RING_Y - 7, 6, 2.5), ArtColour::Hex(0xD9F4F2, 0.6));
}

// Shrinks the finished picture by 256 / 640 = 192 / 480 = 0.4, the same both ways, so nothing is
// stretched.
void WriteYardThumbnail(ArtOutput& output, const ArtCanvas& picture)
{
    constexpr int WIDTH = 256;
    constexpr int HEIGHT = 192;
    ArtCanvas thumbnail(WIDTH, HEIGHT);
    thumbnail.Clear(ArtColour::Hex(0x9C7A45));
    cairo_t* c = thumbnail.Cairo();
    cairo_save(c);
    cairo_scale(c, static_cast<double>(WIDTH) / YARD_WIDTH, static_cast<double>(HEIGHT) / YARD_HEIGHT);
    thumbnail.Paint(picture, 0, 0);
    // Back to thumbnail pixels for the frame: a stroke 4 wide, inset by 2, covers the outer 4
    // pixels along each side.
    cairo_restore(c);
    thumbnail.Stroke(ArtShapes::RoundedRect(2, 2, WIDTH - 4, HEIGHT - 4, 6), 4, ArtColour::Hex(0x9C7A45));
    output.WriteTexture("maps/Caravanserai/thumb_back_01", thumbnail, YARD_PICTURE);
}

// Paints from the ground up, since each step covers part of the one before: sand, roads, pillars,
// court, ring bed, well. One YardDice runs through the sand and then both roads, so a change to
// the number of pebbles also changes the cobbles' shades. The thumbnail is taken from the picture
// once it is complete.
void DrawCaravanserai(ArtOutput& output)
{
    YardDice dice;
    ArtCanvas picture(YARD_WIDTH, YARD_HEIGHT);
    // Set once here for all the drawing steps, which work in field units and must leave this
    // matrix as they found it.
    cairo_scale(picture.Cairo(), YARD_SCALE, YARD_SCALE);
    DrawYardSand(picture, dice);
    for (const Road& road : YARD_ROADS)
        DrawRoad(picture, road, dice);
    DrawGatePillars(picture);
    DrawCourtyard(picture);
    DrawRingBed(picture);
    DrawWell(picture);
    output.WriteTexture("maps/Caravanserai/BACK_01", picture, YARD_PICTURE);
    WriteYardThumbnail(output, picture);

    ArtCanvas background(YARD_WIDTH, YARD_HEIGHT);
    background.Clear(ArtColour::Grey(1.0));
    output.WriteTexture("maps/Caravanserai/BACK_01_bgmask", background, YARD_MASK);
    ArtCanvas foreground(YARD_WIDTH, YARD_HEIGHT);
    foreground.Clear(ArtColour::Grey(0.0));
    output.WriteTexture("maps/Caravanserai/BACK_01_fgmask", foreground, YARD_MASK);
}

const ArtFamily g_caravanserai("caravanserai", "the map Caravanserai's background picture and its masks",
                               DrawCaravanserai);
}
