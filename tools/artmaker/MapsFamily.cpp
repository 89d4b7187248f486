// The maps' background pictures, under data/maps/<map>: for each map
// "BACK_01" (opaque) and its two masks, grey pictures read as the picture's
// alpha in two of the scene's passes:
//   BACK_01_bgmask  opaque but for the water, where the pond's colour and
//                   whatever swims under it show through
//   BACK_01_fgmask  opaque only where the picture stands above the balls:
//                   palm crowns and the rocks the tunnels run through
// and "thumb_back_01", the whole picture shrunk to 256 x 192 in a frame, for
// the level-select screens.
// The pictures are 640 x 480 and fill the playing field of 800 x 600; they
// are drawn in game coordinates, scaled by 0.8.
//
// geb, the palm oasis: dunes of warm sand, a paved court inside the track's
// loop with two sinkholes, the pond at the south that the track fords, rocks
// on the west edge where the caravans come out of their tunnels, and palms.
// Map02, the mushroom terraces: three lanes of track on the sand, each split
// twice around a mossy island, a sinkhole at the end, and palms around the
// edges.
#include "tools/artmaker/ArtCanvas.h"
#include "tools/artmaker/ArtFamily.h"
#include "tools/artmaker/ArtOutput.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace MapsFamily
{
constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
constexpr double SCALE = 0.8;
constexpr double PI = 3.14159265358979323846;
const ArtTexture OPAQUE_PICTURE{TPL_FORMAT_CMPR};
const ArtTexture MASK{TPL_FORMAT_I8};
// The level-select screens' picture of a map.
constexpr int THUMBNAIL_WIDTH = 256;
constexpr int THUMBNAIL_HEIGHT = 192;

struct Point
{
    double x, y;
};

// The track of geb as its source gives it (tools/trackmaker/geb.txt).
struct Section
{
    bool isUnderwater;
    std::vector<Point> controls;
};
const std::vector<Section> MAP01_TRACK = {
    {false, {{-60, 110}, {-10, 112}, {30, 118}}},
    {false, {{30, 118}, {62.64, 126.46}, {75, 135}, {115, 200}, {170, 300}}},
    {false, {{-60, 490}, {-10, 488}, {30, 482}}},
    {false, {{30, 482}, {62.64, 473.54}, {75, 465}, {115, 400}, {170, 300}}},
    {false, {{170, 300}, {235, 360}, {300, 450}, {400, 505}}},
    {true, {{400, 505}, {520, 510}, {625, 455}}},
    {false, {{625, 455}, {702, 360}, {710, 250}, {659, 151}, {530, 107}, {385, 112}, {262, 148}, {224, 224},
             {300, 300}}},
    {false, {{300, 300}, {370, 310}, {440, 282}, {478, 225}}},
    {false, {{300, 300}, {350, 368}, {430, 400}, {510, 382}}},
};

struct Palm
{
    double x, y, radius, turn;
};
const std::vector<Palm> MAP01_PALMS = {
    {160, 250, 62, 0.1}, {218, 338, 54, 0.5}, {118, 332, 46, 0.9}, {58, 222, 44, 0.3},  {385, 566, 50, 0.7},
    {655, 562, 52, 0.2}, {712, 482, 40, 0.6}, {762, 72, 50, 0.4},  {772, 300, 44, 0.8}, {300, 40, 40, 0.15},
    {40, 590, 46, 0.55},
};

const Point POND_CENTRE{515, 508};
constexpr double POND_RX = 128.0;
constexpr double POND_RY = 60.0;

// A fixed sequence, so every run draws the same picture.
class Dice
{
public:
    double Next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(m_state >> 11) / 9007199254740992.0;
    }
    double Between(double low, double high) { return low + (high - low) * Next(); }

private:
    uint64_t m_state = 20261214;
};

void UseGameCoordinates(ArtCanvas& canvas)
{
    cairo_scale(canvas.Cairo(), SCALE, SCALE);
}

void PaintLayer(ArtCanvas& base, const ArtCanvas& layer, double opacity = 1.0)
{
    cairo_save(base.Cairo());
    cairo_identity_matrix(base.Cairo());
    base.Paint(layer, 0.0, 0.0, opacity);
    cairo_restore(base.Cairo());
}

ArtShape Polyline(const std::vector<Point>& points)
{
    return [points](cairo_t* c) {
        cairo_move_to(c, points.front().x, points.front().y);
        for (const Point& p : points)
            cairo_line_to(c, p.x, p.y);
    };
}

Point CatmullRom(const Point& p0, const Point& p1, const Point& p2, const Point& p3, double t)
{
    const double t2 = t * t, t3 = t2 * t;
    const auto axis = [&](double a, double b, double c, double d) {
        return 0.5 * (2.0 * b + (c - a) * t + (2.0 * a - 5.0 * b + 4.0 * c - d) * t2 + (3.0 * b - a - 3.0 * c + d) * t3);
    };
    return {axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y)};
}

bool Same(const Point& a, const Point& b)
{
    return a.x == b.x && a.y == b.y;
}

// The curve the track maker samples: the neighbouring section's control
// point continues a section where they join, a mirrored one where it ends.
std::vector<Point> SampleSection(const std::vector<Section>& track, const Section& section)
{
    const std::vector<Point>& k = section.controls;
    Point before{2.0 * k[0].x - k[1].x, 2.0 * k[0].y - k[1].y};
    Point after{2.0 * k.back().x - k[k.size() - 2].x, 2.0 * k.back().y - k[k.size() - 2].y};
    for (const Section& other : track) {
        if (&other == &section)
            continue;
        if (Same(other.controls.back(), k.front()))
            before = other.controls[other.controls.size() - 2];
        if (Same(other.controls.front(), k.back()))
            after = other.controls[1];
    }
    std::vector<Point> c{before};
    c.insert(c.end(), k.begin(), k.end());
    c.push_back(after);
    std::vector<Point> points{k.front()};
    for (std::size_t i = 1; i + 2 < c.size(); ++i)
        for (int step = 1; step <= 16; ++step)
            points.push_back(CatmullRom(c[i - 1], c[i], c[i + 1], c[i + 2], step / 16.0));
    return points;
}

void DrawSand(ArtCanvas& picture, Dice& dice)
{
    picture.FillVertical(ArtShapes::RoundedRect(0, 0, 800, 600, 0), 0, 600, ArtColour::Hex(0xEED39A),
                         ArtColour::Hex(0xD9B271));
    // Dunes: a lit crest and its shadowed lee, blurred into soft swells.
    ArtCanvas dunes(WIDTH, HEIGHT);
    UseGameCoordinates(dunes);
    for (int i = 0; i < 14; ++i) {
        const double x = dice.Between(-40, 840), y = dice.Between(-20, 620);
        const double rx = dice.Between(90, 170), ry = dice.Between(26, 48);
        dunes.Fill(ArtShapes::Ellipse(x, y, rx, ry), ArtColour::Hex(0xF8E6B8, 0.45));
        dunes.Fill(ArtShapes::Ellipse(x + rx * 0.18, y + ry * 0.7, rx * 0.85, ry * 0.45), ArtColour::Hex(0xB98E52, 0.35));
    }
    dunes.Blur(9.0);
    PaintLayer(picture, dunes);
    // Wind ripples.
    for (int i = 0; i < 70; ++i) {
        const double x = dice.Between(-20, 800), y = dice.Between(0, 600), length = dice.Between(40, 110);
        std::vector<Point> ripple;
        for (int s = 0; s <= 12; ++s)
            ripple.push_back({x + length * s / 12.0, y + 3.0 * std::sin(s * 0.9 + x) + s * 0.6});
        picture.Stroke(Polyline(ripple), 1.4, ArtColour::Hex(0xA77F45, 0.22));
        std::vector<Point> lit = ripple;
        for (Point& p : lit)
            p.y -= 1.6;
        picture.Stroke(Polyline(lit), 1.0, ArtColour::Hex(0xFFF2CF, 0.25));
    }
}

const ArtShape COURT = ArtShapes::RoundedRect(262, 140, 405, 305, 46);

void DrawCourt(ArtCanvas& picture, Dice& dice)
{
    picture.Fill(COURT, ArtColour::Hex(0x8F7A55));
    cairo_t* c = picture.Cairo();
    cairo_save(c);
    cairo_new_path(c);
    COURT(c);
    cairo_clip(c);
    constexpr double TILE = 28.0;
    for (int row = 0; row * TILE < 320; ++row)
        for (int column = 0; column * TILE < 420; ++column) {
            const double x = 262 + column * TILE + (row % 2) * TILE * 0.5 - TILE * 0.5, y = 140 + row * TILE;
            const double shade = dice.Between(-0.06, 0.06);
            const ArtColour stone = ArtColour::Hex(0xD6C29A).Lighter(shade);
            const ArtShape tile = ArtShapes::RoundedRect(x + 1.5, y + 1.5, TILE - 3, TILE - 3, 3);
            picture.FillVertical(tile, y, y + TILE, stone.Lighter(0.05), stone.Lighter(-0.07));
        }
    cairo_restore(c);
    picture.Stroke(COURT, 7.0, ArtColour::Hex(0x7E6642));
    picture.Stroke(ArtShapes::RoundedRect(266, 144, 397, 297, 43), 2.0, ArtColour::Hex(0xEADBB5, 0.7));
}

void DrawTrackBed(ArtCanvas& picture, const std::vector<Section>& track)
{
    ArtCanvas bed(WIDTH, HEIGHT);
    UseGameCoordinates(bed);
    for (const Section& section : track)
        if (!section.isUnderwater)
            bed.Stroke(Polyline(SampleSection(track, section)), 44.0, ArtColour::Hex(0x6B4B25, 0.55));
    bed.Blur(4.0);
    PaintLayer(picture, bed);
    for (double width : {36.0, 28.0})
        for (const Section& section : track)
            if (!section.isUnderwater)
                picture.Stroke(Polyline(SampleSection(track, section)), width,
                               width > 30 ? ArtColour::Hex(0x9C7846) : ArtColour::Hex(0xBE9A62));
    for (const Section& section : track)
        if (!section.isUnderwater)
            picture.Stroke(Polyline(SampleSection(track, section)), 10.0, ArtColour::Hex(0xCDAC72, 0.6));
}

void DrawSinkhole(ArtCanvas& picture, Point centre)
{
    picture.FillRadial(ArtShapes::Circle(centre.x, centre.y, 34), centre.x, centre.y, 34,
                       {{0.0, ArtColour::Hex(0x0B0704)}, {0.55, ArtColour::Hex(0x24170B)},
                        {0.85, ArtColour::Hex(0x5C4326)}, {1.0, ArtColour::Hex(0x8F7A55)}});
    picture.Stroke(ArtShapes::Circle(centre.x, centre.y, 33), 4.0, ArtColour::Hex(0x6E5735));
    picture.Stroke(ArtShapes::Circle(centre.x - 1, centre.y - 1.5, 35), 1.5, ArtColour::Hex(0xEADBB5, 0.6));
}

const ArtShape POND = ArtShapes::Ellipse(POND_CENTRE.x, POND_CENTRE.y, POND_RX, POND_RY);
// A ball on the ford is drawn under the bank and changes over to be drawn
// on it as its centre leaves the ford: the pond runs on along the ford in
// shallows this far either side of it and round its ends, so that no bank
// stands over any of a ball there (a ball's radius, 16, on ground level, and
// the blurred edge of the mask).
constexpr double SHALLOWS_HALF_WIDTH = 24.0;

// The shallows along the ford, widened by `more`.
ArtShape Shallows(double more)
{
    std::vector<std::pair<double, double>> line;
    for (const Section& section : MAP01_TRACK)
        if (section.isUnderwater)
            for (const Point& p : SampleSection(MAP01_TRACK, section))
                line.push_back({p.x, p.y});
    return ArtShapes::Band(line, SHALLOWS_HALF_WIDTH + more);
}

void DrawPond(ArtCanvas& picture, Dice& dice)
{
    for (const auto& [widen, rimY, colour] : {std::tuple{18.0, 14.0, 0xB0915Cu}, std::tuple{7.0, 6.0, 0x8C7448u}}) {
        picture.Fill(ArtShapes::Ellipse(POND_CENTRE.x, POND_CENTRE.y, POND_RX + widen, POND_RY + rimY),
                     ArtColour::Hex(colour));
        picture.Fill(Shallows(widen), ArtColour::Hex(colour));
    }
    for (const ArtShape& water : {POND, Shallows(0.0)})
        picture.FillRadial(water, POND_CENTRE.x - 20, POND_CENTRE.y - 10, POND_RX,
                           {{0.0, ArtColour::Hex(0x3AA3A8)}, {0.7, ArtColour::Hex(0x23808C)},
                            {1.0, ArtColour::Hex(0x1A5F6A)}});
    // The ford: a shallow sandy bar where the track crosses.
    for (const Section& section : MAP01_TRACK)
        if (section.isUnderwater)
            picture.Stroke(Polyline(SampleSection(MAP01_TRACK, section)), 34.0, ArtColour::Hex(0xC9B07A, 0.45));
    for (int i = 0; i < 9; ++i) {
        const double x = POND_CENTRE.x + dice.Between(-95, 95), y = POND_CENTRE.y + dice.Between(-38, 38);
        const double ry = dice.Between(3, 6);
        const double rx = dice.Between(10, 22);
        picture.Stroke(ArtShapes::Ellipse(x, y, rx, ry), 1.2, ArtColour::Hex(0xCFF3EE, 0.45));
    }
    for (const Point& pad : {Point{430, 478}, Point{452, 540}, Point{598, 536}, Point{612, 488}}) {
        picture.Fill(ArtShapes::Circle(pad.x, pad.y, 9), ArtColour::Hex(0x4F8F3A));
        picture.Fill(ArtShapes::Circle(pad.x + 2, pad.y - 2, 3), ArtColour::Hex(0xF2E9F0));
    }
}

ArtShape Rock(Point centre, bool isNorth)
{
    return [centre, isNorth](cairo_t* c) {
        const double flip = isNorth ? 1.0 : -1.0;
        cairo_move_to(c, -10, centre.y - 62 * flip);
        cairo_line_to(c, 22, centre.y - 58 * flip);
        cairo_line_to(c, 44, centre.y - 30 * flip);
        cairo_line_to(c, 48, centre.y + 6 * flip);
        cairo_line_to(c, 40, centre.y + 42 * flip);
        cairo_line_to(c, 18, centre.y + 60 * flip);
        cairo_line_to(c, -10, centre.y + 64 * flip);
        cairo_close_path(c);
    };
}

const Point NORTH_TUNNEL{0, 116};
const Point SOUTH_TUNNEL{0, 484};

void DrawRocks(ArtCanvas& picture)
{
    for (const auto& [centre, isNorth] : {std::pair{NORTH_TUNNEL, true}, std::pair{SOUTH_TUNNEL, false}}) {
        const ArtShape rock = Rock(centre, isNorth);
        picture.FillVertical(rock, centre.y - 64, centre.y + 64, ArtColour::Hex(0xB9946A), ArtColour::Hex(0x7D5D3C));
        picture.Stroke(rock, 3.0, ArtColour::Hex(0x5A3F25));
        picture.Stroke(Polyline({{6, centre.y - 30}, {20, centre.y - 12}, {16, centre.y + 18}}), 2.0,
                       ArtColour::Hex(0x5A3F25, 0.7));
        picture.Stroke(Polyline({{26, centre.y - 44}, {36, centre.y - 22}}), 1.5, ArtColour::Hex(0xE3C9A0, 0.7));
        // The tunnel's mouth on the rock's east face.
        picture.FillRadial(ArtShapes::Ellipse(44, centre.y + 2, 9, 21), 46, centre.y + 2, 21,
                           {{0.0, ArtColour::Hex(0x0E0904)}, {1.0, ArtColour::Hex(0x3B2815)}});
    }
}

// Fronds radiating from the crown, seen from above.
void DrawPalm(ArtCanvas& canvas, const Palm& palm, bool asMask)
{
    constexpr int FRONDS = 9;
    for (int i = 0; i < FRONDS; ++i) {
        const double angle = palm.turn * 2.0 * PI + i * 2.0 * PI / FRONDS;
        const double length = palm.radius * (i % 2 ? 0.86 : 1.0), width = palm.radius * 0.2;
        const double cx = palm.x, cy = palm.y, dx = std::cos(angle), dy = std::sin(angle);
        const ArtShape frond = [=](cairo_t* c) {
            cairo_move_to(c, cx, cy);
            cairo_curve_to(c, cx + dx * length * 0.4 - dy * width, cy + dy * length * 0.4 + dx * width,
                           cx + dx * length * 0.8 - dy * width * 0.6, cy + dy * length * 0.8 + dx * width * 0.6,
                           cx + dx * length, cy + dy * length);
            cairo_curve_to(c, cx + dx * length * 0.8 + dy * width * 0.6, cy + dy * length * 0.8 - dx * width * 0.6,
                           cx + dx * length * 0.4 + dy * width, cy + dy * length * 0.4 - dx * width, cx, cy);
            cairo_close_path(c);
        };
        if (asMask) {
            canvas.Fill(frond, ArtColour::Grey(1.0));
            continue;
        }
        canvas.FillRadial(frond, cx, cy, length,
                          {{0.0, ArtColour::Hex(0x2C5E22)}, {0.6, ArtColour::Hex(0x4C8C32)},
                           {1.0, ArtColour::Hex(0x6FAE45)}});
        canvas.Stroke(Polyline({{cx, cy}, {cx + dx * length * 0.95, cy + dy * length * 0.95}}), 1.4,
                      ArtColour::Hex(0xB9D67A, 0.8));
    }
    if (asMask)
        return;
    canvas.FillRadial(ArtShapes::Circle(palm.x, palm.y, palm.radius * 0.16), palm.x - 2, palm.y - 2,
                      palm.radius * 0.16, {{0.0, ArtColour::Hex(0x9C7A45)}, {1.0, ArtColour::Hex(0x5B4122)}});
}

void DrawPalms(ArtCanvas& picture, const std::vector<Palm>& palms)
{
    ArtCanvas shadows(WIDTH, HEIGHT);
    UseGameCoordinates(shadows);
    for (const Palm& palm : palms)
        DrawPalm(shadows, Palm{palm.x + palm.radius * 0.25, palm.y + palm.radius * 0.2, palm.radius, palm.turn},
                 true);
    shadows.Blur(5.0);
    // The mask's white fronds become a brown shade on the sand.
    ArtCanvas tint(WIDTH, HEIGHT);
    tint.Clear(ArtColour::Hex(0x3E2A12));
    cairo_t* c = tint.Cairo();
    cairo_set_operator(c, CAIRO_OPERATOR_DEST_IN);
    cairo_surface_t* surface = cairo_get_target(shadows.Cairo());
    cairo_surface_flush(surface);
    cairo_set_source_surface(c, surface, 0, 0);
    cairo_paint(c);
    PaintLayer(picture, tint, 0.5);
    for (const Palm& palm : palms)
        DrawPalm(picture, palm, false);
}

// The foreground mask: opaque where the palms' crowns, and on geb the
// tunnels' rocks, stand over the balls.
void WriteForegroundMask(ArtOutput& output, const std::string& name, const std::vector<Palm>& palms,
                         bool withTunnelRocks)
{
    ArtCanvas standing(WIDTH, HEIGHT);
    UseGameCoordinates(standing);
    if (withTunnelRocks)
        for (const Point& tunnel : {NORTH_TUNNEL, SOUTH_TUNNEL})
            standing.Fill(Rock(tunnel, Same(tunnel, NORTH_TUNNEL)), ArtColour::Grey(1.0));
    for (const Palm& palm : palms)
        DrawPalm(standing, palm, true);
    // What runs off the picture stands over the balls to the picture's
    // edge: a ball going in under it must not show through a faded rim.
    standing.Blur(1.0, true);
    ArtCanvas foreground(WIDTH, HEIGHT);
    foreground.Clear(ArtColour::Grey(0.0));
    PaintLayer(foreground, standing);
    output.WriteTexture(name, foreground, MASK);
}

// The whole picture shrunk, in a thin gilt frame.
void WriteThumbnail(ArtOutput& output, const std::string& name, const ArtCanvas& picture)
{
    const ArtColour gilt = ArtColour::Hex(0xC99A3B);
    ArtCanvas thumbnail(THUMBNAIL_WIDTH, THUMBNAIL_HEIGHT);
    // The shrunk picture's edge pixels are part transparent.
    thumbnail.Clear(gilt);
    cairo_t* c = thumbnail.Cairo();
    cairo_save(c);
    cairo_scale(c, static_cast<double>(THUMBNAIL_WIDTH) / WIDTH, static_cast<double>(THUMBNAIL_HEIGHT) / HEIGHT);
    thumbnail.Paint(picture, 0, 0);
    cairo_restore(c);
    thumbnail.Stroke(ArtShapes::RoundedRect(2, 2, THUMBNAIL_WIDTH - 4, THUMBNAIL_HEIGHT - 4, 6), 4, gilt);
    output.WriteTexture(name, thumbnail, OPAQUE_PICTURE);
}

void DrawGeb(ArtOutput& output)
{
    Dice dice;
    ArtCanvas picture(WIDTH, HEIGHT);
    UseGameCoordinates(picture);
    DrawSand(picture, dice);
    DrawCourt(picture, dice);
    DrawPond(picture, dice);
    DrawTrackBed(picture, MAP01_TRACK);
    DrawSinkhole(picture, {478, 225});
    DrawSinkhole(picture, {510, 382});
    DrawRocks(picture);
    DrawPalms(picture, MAP01_PALMS);
    output.WriteTexture("maps/geb/BACK_01", picture, OPAQUE_PICTURE);
    WriteThumbnail(output, "maps/geb/thumb_back_01", picture);

    // Soft edges, blurred on a layer of their own so the masks stay opaque.
    ArtCanvas pond(WIDTH, HEIGHT);
    UseGameCoordinates(pond);
    pond.Fill(ArtShapes::Ellipse(POND_CENTRE.x, POND_CENTRE.y, POND_RX + 2, POND_RY + 2), ArtColour::Grey(0.0));
    pond.Fill(Shallows(2.0), ArtColour::Grey(0.0));
    pond.Blur(1.5);
    ArtCanvas background(WIDTH, HEIGHT);
    background.Clear(ArtColour::Grey(1.0));
    PaintLayer(background, pond);
    output.WriteTexture("maps/geb/BACK_01_bgmask", background, MASK);

    WriteForegroundMask(output, "maps/geb/BACK_01_fgmask", MAP01_PALMS, true);
}

// The track of Map02 as its source gives it (tools/trackmaker/Map02.txt).
const std::vector<Section> MAP02_TRACK = {
    {false, {{-60, 140}, {20, 140}, {90, 140}}},
    {false, {{90, 140}, {125, 113}, {175, 104}}},
    {false, {{175, 104}, {225, 113}, {260, 140}}},
    {false, {{90, 140}, {125, 166}, {175, 176}}},
    {false, {{175, 176}, {225, 166}, {260, 140}}},
    {false, {{260, 140}, {300, 140}, {340, 140}}},
    {false, {{340, 140}, {375, 113}, {425, 104}}},
    {false, {{425, 104}, {475, 113}, {510, 140}}},
    {false, {{340, 140}, {375, 166}, {425, 176}}},
    {false, {{425, 176}, {475, 166}, {510, 140}}},
    {false, {{510, 140}, {590, 140}, {660, 149}, {708, 179}, {724, 214}, {704, 248}, {650, 266}, {580, 270}}},
    {false, {{580, 270}, {545, 242}, {495, 232}}},
    {false, {{495, 232}, {445, 242}, {410, 270}}},
    {false, {{580, 270}, {545, 298}, {495, 308}}},
    {false, {{495, 308}, {445, 298}, {410, 270}}},
    {false, {{410, 270}, {370, 270}, {330, 270}}},
    {false, {{330, 270}, {295, 242}, {245, 232}}},
    {false, {{245, 232}, {195, 242}, {160, 270}}},
    {false, {{330, 270}, {295, 298}, {245, 308}}},
    {false, {{245, 308}, {195, 298}, {160, 270}}},
    {false, {{160, 270}, {100, 272}, {60, 300}, {45, 345}, {65, 395}, {115, 425}, {180, 435}}},
    {false, {{180, 435}, {215, 407}, {265, 397}}},
    {false, {{265, 397}, {315, 407}, {350, 435}}},
    {false, {{180, 435}, {215, 463}, {265, 473}}},
    {false, {{265, 473}, {315, 463}, {350, 435}}},
    {false, {{350, 435}, {390, 435}, {430, 435}}},
    {false, {{430, 435}, {465, 407}, {515, 397}}},
    {false, {{515, 397}, {565, 407}, {600, 435}}},
    {false, {{430, 435}, {465, 463}, {515, 473}}},
    {false, {{515, 473}, {565, 463}, {600, 435}}},
    {false, {{600, 435}, {660, 436}, {710, 420}, {742, 386}}},
};
// The middle of each island, between the legs of a fork and its merge.
const Point MAP02_ISLANDS[] = {{175, 136}, {425, 136}, {495, 270}, {245, 270}, {265, 435}, {515, 435}};
const std::vector<Palm> MAP02_PALMS = {
    {790, 196, 46, 0.2}, {22, 478, 40, 0.6}, {776, 300, 42, 0.7}, {40, 218, 34, 0.1},
    {112, 566, 46, 0.3}, {662, 562, 44, 0.85}, {404, 592, 36, 0.5},
};

// Moss on each island, dotted with small toadstools.
void DrawIslands(ArtCanvas& picture, Dice& dice)
{
    ArtCanvas moss(WIDTH, HEIGHT);
    UseGameCoordinates(moss);
    for (const Point& island : MAP02_ISLANDS)
        moss.Fill(ArtShapes::Ellipse(island.x, island.y, 62, 24), ArtColour::Hex(0x5E7D34));
    moss.Blur(3.0);
    PaintLayer(picture, moss);
    for (const Point& island : MAP02_ISLANDS) {
        picture.FillRadial(ArtShapes::Ellipse(island.x, island.y, 56, 20), island.x - 12, island.y - 6, 56,
                           {{0.0, ArtColour::Hex(0x8DB04E)}, {0.7, ArtColour::Hex(0x6C8F3C)},
                            {1.0, ArtColour::Hex(0x4F6B2A)}});
        for (int i = 0; i < 5; ++i) {
            const double x = island.x + dice.Between(-40, 40), y = island.y + dice.Between(-10, 10);
            const double cap = dice.Between(3.5, 5.5);
            picture.Fill(ArtShapes::Ellipse(x, y + cap * 0.6, cap * 0.35, cap * 0.7), ArtColour::Hex(0xF1E6CC));
            picture.FillRadial(ArtShapes::Ellipse(x, y, cap, cap * 0.65), x - 1, y - 1, cap,
                               {{0.0, ArtColour::Hex(0xE4573D)}, {1.0, ArtColour::Hex(0x9E2A1C)}});
            picture.Fill(ArtShapes::Circle(x - cap * 0.3, y - cap * 0.15, cap * 0.18), ArtColour::Hex(0xFFF4E0));
        }
    }
}

void DrawMap02(ArtOutput& output)
{
    Dice dice;
    ArtCanvas picture(WIDTH, HEIGHT);
    UseGameCoordinates(picture);
    DrawSand(picture, dice);
    DrawIslands(picture, dice);
    DrawTrackBed(picture, MAP02_TRACK);
    DrawSinkhole(picture, {742, 386});
    DrawPalms(picture, MAP02_PALMS);
    output.WriteTexture("maps/Map02/BACK_01", picture, OPAQUE_PICTURE);
    WriteThumbnail(output, "maps/Map02/thumb_back_01", picture);

    ArtCanvas background(WIDTH, HEIGHT);
    background.Clear(ArtColour::Grey(1.0));
    output.WriteTexture("maps/Map02/BACK_01_bgmask", background, MASK);
    WriteForegroundMask(output, "maps/Map02/BACK_01_fgmask", MAP02_PALMS, false);
}

void DrawMaps(ArtOutput& output)
{
    DrawGeb(output);
    DrawMap02(output);
}

const ArtFamily g_maps("maps", "the maps' background pictures and their masks", DrawMaps);
}
