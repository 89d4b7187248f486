// The maps of the journey's later places, under data/maps/<map>: for each
// "BACK_01" (CMPR, 640 x 480, drawn for the 800 x 600 field), its masks
// "BACK_01_bgmask" (transparent where water shows the map's water colour)
// and "BACK_01_fgmask" (opaque where the picture stands over the balls:
// tree crowns, and the rock, dune or gate each tunnel runs under), I8, and
// the level-select thumbnail "thumb_back_01" (CMPR, 256 x 192).
// Each map reads its track's source (tools/trackmaker/<map>.txt) and lays
// its track bed along the same curves the track file holds; the rest of a
// map is its own: its ground, water, buildings, rocks and trees.
#include "tools/artmaker/ArtCanvas.h"
#include "tools/artmaker/ArtFamily.h"
#include "tools/artmaker/ArtOutput.h"
#include "tools/trackmaker/TrackSource.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace JourneyFamily
{
constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
constexpr double FIELD_SCALE = 0.8;
constexpr double PI = 3.14159265358979323846;
const ArtTexture PICTURE{TPL_FORMAT_CMPR};
const ArtTexture MASK{TPL_FORMAT_I8};

struct Spot
{
    double x, y;
};
using Outline = std::vector<Spot>;

// A fixed sequence per map, so every run draws the same picture.
class Dice
{
public:
    explicit Dice(uint64_t seed) : m_state(seed) {}
    double Between(double low, double high)
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return low + (high - low) * (static_cast<double>(m_state >> 11) / 9007199254740992.0);
    }

private:
    uint64_t m_state;
};

// The map's track, sampled as the track maker samples it.
class Track
{
public:
    explicit Track(const std::string& map)
        : m_source(TrackSource::Read(std::string(QUIL_TRACK_SOURCE_DIR) + "/" + map + ".txt"))
    {
    }
    Outline Curve(const std::string& section) const
    {
        for (const TrackSource::Section& s : m_source.sections)
            if (s.name == section) {
                Outline curve;
                for (const TrackSource::Point3& p : TrackSource::Sample(m_source, s))
                    curve.push_back({p.x, p.y});
                return curve;
            }
        throw std::runtime_error("tools/trackmaker: the track has no section " + section);
    }
    std::vector<std::string> Sections() const
    {
        std::vector<std::string> names;
        for (const TrackSource::Section& s : m_source.sections)
            names.push_back(s.name);
        return names;
    }
    Spot Point(const std::string& name) const
    {
        for (const auto& [pointName, at] : m_source.points)
            if (pointName == name)
                return {at.first, at.second};
        throw std::runtime_error("tools/trackmaker: the track has no point " + name);
    }
    std::vector<std::pair<Spot, Spot>> Reflectors() const
    {
        std::vector<std::pair<Spot, Spot>> walls;
        for (const TrackSource::Reflector& r : m_source.reflectors)
            walls.push_back({{r.x1, r.y1}, {r.x2, r.y2}});
        return walls;
    }

private:
    TrackSource::Source m_source;
};

ArtShape Line(const Outline& points)
{
    return [points](cairo_t* c) {
        cairo_move_to(c, points.front().x, points.front().y);
        for (const Spot& p : points)
            cairo_line_to(c, p.x, p.y);
    };
}

ArtShape Polygon(const Outline& points)
{
    return [points](cairo_t* c) {
        cairo_move_to(c, points.front().x, points.front().y);
        for (const Spot& p : points)
            cairo_line_to(c, p.x, p.y);
        cairo_close_path(c);
    };
}

// A closed curve through the points, rounded by quadratic joins.
ArtShape Blob(const Outline& points)
{
    return [points](cairo_t* c) {
        const std::size_t n = points.size();
        const auto mid = [&](std::size_t i) {
            const Spot& a = points[i % n];
            const Spot& b = points[(i + 1) % n];
            return Spot{(a.x + b.x) / 2, (a.y + b.y) / 2};
        };
        Spot start = mid(0);
        cairo_move_to(c, start.x, start.y);
        for (std::size_t i = 1; i <= n; ++i) {
            const Spot& control = points[i % n];
            const Spot end = mid(i);
            double x0, y0;
            cairo_get_current_point(c, &x0, &y0);
            cairo_curve_to(c, x0 + 2.0 / 3.0 * (control.x - x0), y0 + 2.0 / 3.0 * (control.y - y0),
                           end.x + 2.0 / 3.0 * (control.x - end.x), end.y + 2.0 / 3.0 * (control.y - end.y), end.x,
                           end.y);
        }
        cairo_close_path(c);
    };
}

ArtShape Box(double x, double y, double width, double height)
{
    return ArtShapes::RoundedRect(x, y, width, height, 0.0);
}

// A new canvas that draws in game coordinates.
class Layer : public ArtCanvas
{
public:
    Layer() : ArtCanvas(WIDTH, HEIGHT) { cairo_scale(Cairo(), FIELD_SCALE, FIELD_SCALE); }
};

void PaintLayer(ArtCanvas& base, const ArtCanvas& layer, double opacity = 1.0)
{
    cairo_save(base.Cairo());
    cairo_identity_matrix(base.Cairo());
    base.Paint(layer, 0.0, 0.0, opacity);
    cairo_restore(base.Cairo());
}

// A shape's blurred silhouette in a colour, laid over the picture.
void Shade(ArtCanvas& picture, const std::vector<ArtShape>& shapes, ArtColour colour, double blur)
{
    Layer shade;
    for (const ArtShape& shape : shapes)
        shade.Fill(shape, colour);
    shade.Blur(blur);
    PaintLayer(picture, shade);
}

// The ground: a gradient, soft patches of light and shade, then grains.
struct Ground
{
    uint32_t top, bottom, light, dark, grain;
    int patches;
    double patchWidth, patchHeight, grains;
};

void DrawGround(ArtCanvas& picture, Dice& dice, const Ground& ground)
{
    picture.FillVertical(Box(0, 0, 800, 600), 0, 600, ArtColour::Hex(ground.top), ArtColour::Hex(ground.bottom));
    Layer patches;
    for (int i = 0; i < ground.patches; ++i) {
        const double x = dice.Between(-40, 840), y = dice.Between(-30, 630);
        const double rx = ground.patchWidth * dice.Between(0.6, 1.2), ry = ground.patchHeight * dice.Between(0.6, 1.2);
        patches.Fill(ArtShapes::Ellipse(x, y, rx, ry), ArtColour::Hex(ground.light, 0.4));
        patches.Fill(ArtShapes::Ellipse(x + rx * 0.3, y + ry * 0.6, rx * 0.8, ry * 0.5), ArtColour::Hex(ground.dark, 0.3));
    }
    patches.Blur(10.0);
    PaintLayer(picture, patches);
    for (int i = 0; i < ground.grains; ++i) {
        const double x = dice.Between(0, 800), y = dice.Between(0, 600), r = dice.Between(0.8, 2.4);
        picture.Fill(ArtShapes::Circle(x, y, r), ArtColour::Hex(ground.grain, dice.Between(0.2, 0.5)));
    }
}

// The track's bed: a shadow, two tones and a worn middle.
struct Bed
{
    uint32_t shadow, edge, floor, middle;
    double width;
};

void DrawBed(ArtCanvas& picture, const Track& track, const Bed& bed, const std::set<std::string>& skipped = {})
{
    std::vector<Outline> curves;
    for (const std::string& name : track.Sections())
        if (!skipped.count(name))
            curves.push_back(track.Curve(name));
    Layer shadow;
    for (const Outline& curve : curves)
        shadow.Stroke(Line(curve), bed.width + 8, ArtColour::Hex(bed.shadow, 0.55));
    shadow.Blur(4.0);
    PaintLayer(picture, shadow);
    for (const Outline& curve : curves)
        picture.Stroke(Line(curve), bed.width, ArtColour::Hex(bed.edge));
    for (const Outline& curve : curves)
        picture.Stroke(Line(curve), bed.width - 8, ArtColour::Hex(bed.floor));
    for (const Outline& curve : curves)
        picture.Stroke(Line(curve), bed.width * 0.3, ArtColour::Hex(bed.middle, 0.6));
}

// A hole at the end of a track, ringed by the ground's own colour.
void DrawSinkhole(ArtCanvas& picture, Spot at, uint32_t rim)
{
    picture.FillRadial(ArtShapes::Circle(at.x, at.y, 32), at.x, at.y, 32,
                       {{0.0, ArtColour::Hex(0x050302)}, {0.6, ArtColour::Hex(0x1E140B)},
                        {0.9, ArtColour::Hex(rim).Lighter(-0.35)}, {1.0, ArtColour::Hex(rim)}});
    picture.Stroke(ArtShapes::Circle(at.x, at.y, 31), 3.0, ArtColour::Hex(rim).Lighter(-0.2));
    picture.Stroke(ArtShapes::Circle(at.x - 1, at.y - 1.5, 33), 1.5, ArtColour::Hex(0xFFF4DA, 0.5));
}

// Water inside an outline, with a darker middle, a shore and glints; the
// inlets are more water running on from it, with the same shore round the
// whole.
void DrawWater(ArtCanvas& picture, Dice& dice, const ArtShape& water, Spot centre, double radius, uint32_t shore,
               uint32_t shallow, uint32_t deep, const std::vector<ArtShape>& inlets = {})
{
    std::vector<ArtShape> all{water};
    all.insert(all.end(), inlets.begin(), inlets.end());
    Layer bank;
    for (const ArtShape& shape : all)
        bank.Stroke(shape, 22.0, ArtColour::Hex(shore));
    bank.Blur(3.0);
    PaintLayer(picture, bank);
    for (const ArtShape& shape : all)
        picture.FillRadial(shape, centre.x, centre.y, radius,
                           {{0.0, ArtColour::Hex(deep)}, {0.8, ArtColour::Hex(shallow)},
                            {1.0, ArtColour::Hex(shallow).Lighter(0.15)}});
    // Each outline's line where it is not inside another.
    cairo_t* c = picture.Cairo();
    for (std::size_t i = 0; i < all.size(); ++i) {
        cairo_save(c);
        for (std::size_t j = 0; j < all.size(); ++j) {
            if (j == i)
                continue;
            cairo_new_path(c);
            cairo_rectangle(c, -1000, -1000, 3000, 3000);
            all[j](c);
            cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
            cairo_clip(c);
        }
        cairo_set_fill_rule(c, CAIRO_FILL_RULE_WINDING);
        picture.Stroke(all[i], 2.5, ArtColour::Hex(shore).Lighter(-0.25));
        cairo_restore(c);
    }
    cairo_save(c);
    cairo_new_path(c);
    water(c);
    cairo_clip(c);
    for (int i = 0; i < 26; ++i) {
        const double x = centre.x + dice.Between(-radius, radius), y = centre.y + dice.Between(-radius, radius);
        picture.Stroke(Line({{x, y}, {x + dice.Between(10, 26), y + dice.Between(-1.5, 1.5)}}), 1.3,
                       ArtColour::Hex(0xE4FAF8, 0.45));
    }
    cairo_restore(c);
}

// A crown of leaves seen from above: a ring of pointed leaves round a dark
// heart; `spiky` gives the long narrow fronds of a date palm, otherwise the
// round crown of a sycamore or tamarisk.
struct Crown
{
    double x, y, radius, turn;
};

ArtShape Leaf(const Crown& crown, double angle, double length, double width)
{
    const double dx = std::cos(angle), dy = std::sin(angle), cx = crown.x, cy = crown.y;
    return [=](cairo_t* c) {
        cairo_move_to(c, cx, cy);
        cairo_curve_to(c, cx + dx * length * 0.3 - dy * width, cy + dy * length * 0.3 + dx * width,
                       cx + dx * length * 0.7 - dy * width * 0.8, cy + dy * length * 0.7 + dx * width * 0.8,
                       cx + dx * length, cy + dy * length);
        cairo_curve_to(c, cx + dx * length * 0.7 + dy * width * 0.8, cy + dy * length * 0.7 - dx * width * 0.8,
                       cx + dx * length * 0.3 + dy * width, cy + dy * length * 0.3 - dx * width, cx, cy);
        cairo_close_path(c);
    };
}

void DrawCrown(ArtCanvas& canvas, const Crown& crown, bool spiky, uint32_t dark, uint32_t light, bool asMask)
{
    const int leaves = spiky ? 11 : 7;
    for (int i = 0; i < leaves; ++i) {
        const double angle = crown.turn * 2 * PI + i * 2 * PI / leaves;
        const double length = crown.radius * (spiky ? (i % 3 ? 0.9 : 1.0) : 0.75);
        const double width = crown.radius * (spiky ? 0.14 : 0.42);
        const ArtShape leaf = Leaf(crown, angle, length, width);
        if (asMask) {
            canvas.Fill(leaf, ArtColour::Grey(1.0));
            continue;
        }
        canvas.FillRadial(leaf, crown.x, crown.y, length,
                          {{0.0, ArtColour::Hex(dark)}, {1.0, ArtColour::Hex(light)}});
        if (spiky)
            canvas.Stroke(Line({{crown.x, crown.y},
                                {crown.x + std::cos(angle) * length * 0.9, crown.y + std::sin(angle) * length * 0.9}}),
                          1.0, ArtColour::Hex(light).Lighter(0.3));
    }
    if (asMask)
        return;
    if (!spiky)
        canvas.Highlight(crown.x - crown.radius * 0.25, crown.y - crown.radius * 0.25, crown.radius * 0.35,
                         crown.radius * 0.25, 0.35);
    canvas.Fill(ArtShapes::Circle(crown.x, crown.y, crown.radius * 0.12), ArtColour::Hex(dark).Lighter(-0.3));
}

void DrawCrowns(ArtCanvas& picture, const std::vector<Crown>& crowns, bool spiky, uint32_t dark, uint32_t light)
{
    Layer shadows;
    for (const Crown& crown : crowns)
        DrawCrown(shadows, {crown.x + crown.radius * 0.3, crown.y + crown.radius * 0.25, crown.radius, crown.turn},
                  spiky, 0, 0, true);
    shadows.Blur(5.0);
    Layer tint;
    cairo_save(tint.Cairo());
    cairo_identity_matrix(tint.Cairo());
    tint.Clear(ArtColour::Hex(0x2A1C0C));
    cairo_set_operator(tint.Cairo(), CAIRO_OPERATOR_DEST_IN);
    cairo_surface_t* surface = cairo_get_target(shadows.Cairo());
    cairo_surface_flush(surface);
    cairo_set_source_surface(tint.Cairo(), surface, 0, 0);
    cairo_paint(tint.Cairo());
    cairo_restore(tint.Cairo());
    PaintLayer(picture, tint, 0.45);
    for (const Crown& crown : crowns)
        DrawCrown(picture, crown, spiky, dark, light, false);
}

// A boulder of facets, lit from the upper left.
void DrawBoulder(ArtCanvas& picture, Dice& dice, Spot at, double size, uint32_t stone)
{
    Outline outline;
    for (int i = 0; i < 8; ++i) {
        const double angle = i * 2 * PI / 8 + dice.Between(-0.2, 0.2), r = size * dice.Between(0.75, 1.0);
        outline.push_back({at.x + r * std::cos(angle), at.y + r * 0.8 * std::sin(angle)});
    }
    const ArtShape rock = Polygon(outline);
    picture.SoftShadow(rock, size * 0.25, size * 0.2, 4.0, ArtColour::Grey(0.0, 0.4));
    picture.FillRadial(rock, at.x - size * 0.4, at.y - size * 0.4, size * 1.6,
                       {{0.0, ArtColour::Hex(stone).Lighter(0.3)}, {1.0, ArtColour::Hex(stone).Lighter(-0.35)}});
    picture.Stroke(Line({outline[5], at, outline[1]}), 1.2, ArtColour::Hex(stone).Lighter(-0.4));
    picture.Stroke(rock, 1.5, ArtColour::Hex(stone).Lighter(-0.5));
}

// A building's top seen from above with its walls' shadow to the lower
// right: `rim` lighter along the upper left edges.
void DrawBlock(ArtCanvas& picture, double x, double y, double width, double height, uint32_t stone, double lift)
{
    const ArtShape top = Box(x, y, width, height);
    picture.SoftShadow(top, lift, lift * 0.8, 3.0, ArtColour::Grey(0.0, 0.45));
    picture.FillVertical(top, y, y + height, ArtColour::Hex(stone).Lighter(0.12), ArtColour::Hex(stone).Lighter(-0.1));
    picture.Stroke(Line({{x, y + height}, {x, y}, {x + width, y}}), 2.0, ArtColour::Hex(stone).Lighter(0.35));
    picture.Stroke(Line({{x + width, y}, {x + width, y + height}, {x, y + height}}), 2.0,
                   ArtColour::Hex(stone).Lighter(-0.35));
}

// A pyramid from above: four faces meeting at the apex, lit from the
// upper left.
void DrawPyramidTop(ArtCanvas& picture, Spot centre, double half, uint32_t stone)
{
    const Spot a{centre.x - half, centre.y - half}, b{centre.x + half, centre.y - half};
    const Spot c{centre.x + half, centre.y + half}, d{centre.x - half, centre.y + half};
    picture.SoftShadow(Polygon({a, b, c, d}), half * 0.35, half * 0.3, 8.0, ArtColour::Grey(0.0, 0.5));
    const ArtColour face = ArtColour::Hex(stone);
    picture.Fill(Polygon({a, b, centre}), face.Lighter(0.18));
    picture.Fill(Polygon({d, a, centre}), face.Lighter(0.05));
    picture.Fill(Polygon({b, c, centre}), face.Lighter(-0.2));
    picture.Fill(Polygon({c, d, centre}), face.Lighter(-0.32));
    // Courses of stone across each face.
    for (int course = 1; course < 12; ++course) {
        const double f = course / 12.0;
        const auto towards = [&](Spot corner) {
            return Spot{corner.x + (centre.x - corner.x) * f, corner.y + (centre.y - corner.y) * f};
        };
        picture.Stroke(Polygon({towards(a), towards(b), towards(c), towards(d)}), 0.8, ArtColour::Grey(0.0, 0.18));
    }
    for (const Spot& corner : {a, b, c, d})
        picture.Stroke(Line({corner, centre}), 1.6, face.Lighter(-0.45));
    picture.Fill(Polygon({{centre.x - half * 0.08, centre.y}, {centre.x, centre.y - half * 0.08},
                          {centre.x + half * 0.08, centre.y}, {centre.x, centre.y + half * 0.08}}),
                 ArtColour::Hex(0xF4CE4A));
}

// An obelisk from high above, late in the day: its square foot and the
// long shadow it throws to the east.
void DrawObeliskTop(ArtCanvas& picture, Spot at, double size)
{
    picture.Fill(Polygon({{at.x, at.y - size * 0.3}, {at.x + size * 5, at.y + size * 0.6},
                          {at.x + size * 5.4, at.y + size * 1.0}, {at.x, at.y + size * 0.3}}),
                 ArtColour::Grey(0.0, 0.3));
    picture.Fill(Box(at.x - size * 0.7, at.y - size * 0.7, size * 1.4, size * 1.4), ArtColour::Hex(0x8A6E52));
    picture.Fill(Polygon({{at.x - size * 0.5, at.y - size * 0.5}, {at.x + size * 0.5, at.y - size * 0.5}, at}),
                 ArtColour::Hex(0xE8C892));
    picture.Fill(Polygon({{at.x - size * 0.5, at.y - size * 0.5}, {at.x - size * 0.5, at.y + size * 0.5}, at}),
                 ArtColour::Hex(0xC9A46E));
    picture.Fill(Polygon({{at.x + size * 0.5, at.y - size * 0.5}, {at.x + size * 0.5, at.y + size * 0.5}, at}),
                 ArtColour::Hex(0x8C6A44));
    picture.Fill(Polygon({{at.x - size * 0.5, at.y + size * 0.5}, {at.x + size * 0.5, at.y + size * 0.5}, at}),
                 ArtColour::Hex(0x6E5034));
    picture.Fill(ArtShapes::Circle(at.x, at.y, size * 0.15), ArtColour::Hex(0xF7D45A));
}

// A round column's top: a drum with a capital ring.
void DrawColumnTop(ArtCanvas& picture, Spot at, double radius, uint32_t stone)
{
    picture.SoftShadow(ArtShapes::Circle(at.x, at.y, radius), radius * 0.5, radius * 0.4, 3.0,
                       ArtColour::Grey(0.0, 0.45));
    picture.FillRadial(ArtShapes::Circle(at.x, at.y, radius), at.x - radius * 0.4, at.y - radius * 0.4, radius * 1.5,
                       {{0.0, ArtColour::Hex(stone).Lighter(0.3)}, {1.0, ArtColour::Hex(stone).Lighter(-0.3)}});
    picture.Stroke(ArtShapes::Circle(at.x, at.y, radius * 0.7), 1.5, ArtColour::Hex(stone).Lighter(-0.25));
    picture.Stroke(ArtShapes::Circle(at.x, at.y, radius), 1.5, ArtColour::Hex(stone).Lighter(-0.45));
}

// Tufts of reeds or grass: short strokes fanning from a foot.
void DrawTufts(ArtCanvas& picture, Dice& dice, const std::vector<Spot>& feet, double height, uint32_t colour)
{
    for (const Spot& foot : feet)
        for (int blade = 0; blade < 7; ++blade) {
            const double angle = -PI / 2 + dice.Between(-0.7, 0.7), length = height * dice.Between(0.6, 1.0);
            picture.Stroke(Line({foot, {foot.x + std::cos(angle) * length, foot.y + std::sin(angle) * length}}), 1.6,
                           ArtColour::Hex(colour).Lighter(dice.Between(-0.2, 0.2)));
        }
}

struct Span
{
    double low, high;
};

// Ellipses strewn over the whole field, their half-widths and half-heights
// drawn from the spans given. The sizes are drawn before the place, the
// order the pictures were first made in.
void Strew(ArtCanvas& picture, Dice& dice, int count, Span halfWidth, Span halfHeight, ArtColour colour)
{
    for (int i = 0; i < count; ++i) {
        const double ry = dice.Between(halfHeight.low, halfHeight.high);
        const double rx = dice.Between(halfWidth.low, halfWidth.high);
        const double y = dice.Between(0, 600);
        const double x = dice.Between(0, 800);
        picture.Fill(ArtShapes::Ellipse(x, y, rx, ry), colour);
    }
}

// Points scattered along a curve, a little either side of it.
std::vector<Spot> Along(Dice& dice, const Outline& curve, int count, double spread)
{
    std::vector<Spot> spots;
    for (int i = 0; i < count; ++i) {
        const Spot& p = curve[static_cast<std::size_t>(dice.Between(0, static_cast<double>(curve.size()) - 0.01))];
        spots.push_back({p.x + dice.Between(-spread, spread), p.y + dice.Between(-spread, spread)});
    }
    return spots;
}

// The masks and the thumbnail from what each map gives.
struct Masks
{
    std::vector<ArtShape> water;     // transparent in the background mask
    std::vector<ArtShape> standing;  // opaque in the foreground mask
    std::vector<Crown> crowns;
    bool spikyCrowns = true;
};

void WriteMaps(ArtOutput& output, const std::string& map, const ArtCanvas& picture, const Masks& masks,
               uint32_t frame)
{
    const std::string folder = "maps/" + map + "/";
    output.WriteTexture(folder + "BACK_01", picture, PICTURE);

    constexpr int THUMBNAIL_WIDTH = 256;
    constexpr int THUMBNAIL_HEIGHT = 192;
    ArtCanvas thumbnail(THUMBNAIL_WIDTH, THUMBNAIL_HEIGHT);
    thumbnail.Clear(ArtColour::Hex(frame));
    cairo_save(thumbnail.Cairo());
    cairo_scale(thumbnail.Cairo(), static_cast<double>(THUMBNAIL_WIDTH) / WIDTH,
                static_cast<double>(THUMBNAIL_HEIGHT) / HEIGHT);
    thumbnail.Paint(picture, 0, 0);
    cairo_restore(thumbnail.Cairo());
    thumbnail.Stroke(ArtShapes::RoundedRect(2, 2, THUMBNAIL_WIDTH - 4, THUMBNAIL_HEIGHT - 4, 6), 4,
                     ArtColour::Hex(frame));
    output.WriteTexture(folder + "thumb_back_01", thumbnail, PICTURE);

    Layer water;
    for (const ArtShape& shape : masks.water)
        water.Fill(shape, ArtColour::Grey(0.0));
    water.Blur(1.5);
    ArtCanvas background(WIDTH, HEIGHT);
    background.Clear(ArtColour::Grey(1.0));
    PaintLayer(background, water);
    output.WriteTexture(folder + "BACK_01_bgmask", background, MASK);

    Layer standing;
    for (const ArtShape& shape : masks.standing)
        standing.Fill(shape, ArtColour::Grey(1.0));
    for (const Crown& crown : masks.crowns)
        DrawCrown(standing, crown, masks.spikyCrowns, 0, 0, true);
    // What runs off the picture stands over the balls to the picture's
    // edge: a ball going in under it must not show through a faded rim.
    standing.Blur(1.0, true);
    ArtCanvas foreground(WIDTH, HEIGHT);
    foreground.Clear(ArtColour::Grey(0.0));
    PaintLayer(foreground, standing);
    output.WriteTexture(folder + "BACK_01_fgmask", foreground, MASK);
}

// ---------------------------------------------------------------------------
// oasis: a wide spring-fed lake in green turf, date palms round its shore,
// the track winding three times across the field round it.
void DrawOasis(ArtOutput& output)
{
    const Track track("oasis");
    Dice dice(2);
    Layer picture;
    DrawGround(picture, dice, {0xE6CF96, 0xD4B777, 0xF6E7BE, 0xAD8A52, 0x8C6A3A, 16, 140, 40, 220});
    // Turf round the lake, and the lake itself.
    const ArtShape lake = Blob({{230, 150}, {330, 125}, {470, 130}, {560, 165}, {545, 215}, {440, 240}, {300, 235},
                                {215, 205}});
    const ArtShape turf = Blob({{170, 140}, {330, 100}, {520, 105}, {620, 170}, {580, 250}, {420, 275}, {260, 270},
                                {160, 215}});
    Shade(picture, {turf}, ArtColour::Hex(0x6F9A3E), 14.0);
    picture.Fill(Blob({{200, 145}, {330, 112}, {500, 118}, {590, 170}, {560, 235}, {430, 258}, {280, 255},
                       {185, 210}}),
                 ArtColour::Hex(0x7FA84A, 0.8));
    DrawWater(picture, dice, lake, {390, 180}, 190, 0xC7B98A, 0x43A9A6, 0x1D6F80);
    DrawTufts(picture, dice, Along(dice, {{220, 210}, {300, 240}, {450, 238}, {545, 212}}, 26, 8), 14, 0x5E8A2E);
    DrawBed(picture, track, {0x6B4B25, 0x9E7A48, 0xC6A36B, 0xD9BC86, 36});
    DrawSinkhole(picture, track.Point("Sinkhole"), 0xB48F57);
    for (const Spot& at : {Spot{700, 520}, Spot{90, 520}, Spot{760, 120}})
        DrawBoulder(picture, dice, at, 20, 0xB99368);
    const std::vector<Crown> palms = {{205, 182, 42, 0.1}, {610, 200, 42, 0.4}, {540, 240, 30, 0.7},
                                      {250, 260, 36, 0.2}, {40, 40, 44, 0.5},   {770, 300, 40, 0.9},
                                      {40, 380, 40, 0.3},  {520, 560, 42, 0.6}, {300, 570, 36, 0.15}};
    DrawCrowns(picture, palms, true, 0x2F6424, 0x79B84B);
    WriteMaps(output, "oasis", picture, {{lake}, {}, palms, true}, 0xC99A3B);
}

// ---------------------------------------------------------------------------
// palmgrove: a watered date grove in dark loam, its palms in rows between
// the track's two branches, a canal along the south with its sluice
// channels, tamarisks in the corners.
void DrawPalmgrove(ArtOutput& output)
{
    const Track track("palmgrove");
    Dice dice(3);
    Layer picture;
    DrawGround(picture, dice, {0x9C7B4F, 0x86653C, 0xB69563, 0x5E4526, 0x3F2C16, 20, 110, 50, 320});
    // Grass between the rows and along the canal.
    Layer grass;
    Strew(grass, dice, 40, {30, 70}, {12, 24}, ArtColour::Hex(0x6E8C35, 0.55));
    grass.Blur(8.0);
    PaintLayer(picture, grass);
    // The canal and the channels it feeds across the grove.
    const ArtShape canal = Blob({{-60, 488}, {200, 476}, {420, 492}, {640, 478}, {860, 490}, {860, 530},
                                 {640, 516}, {420, 530}, {200, 514}, {-60, 526}});
    DrawWater(picture, dice, canal, {400, 505}, 420, 0x6B5A34, 0x3C8C8C, 0x215E6C);
    std::vector<ArtShape> channels;
    for (double x : {255.0, 345.0, 435.0, 525.0}) {
        channels.push_back(Box(x - 4, 225, 8, 160));
        picture.Stroke(Box(x - 6, 225, 12, 160), 3.0, ArtColour::Hex(0x5B4424));
    }
    channels.push_back(Box(240, 296, 300, 8));
    for (const ArtShape& channel : channels)
        picture.Fill(channel, ArtColour::Hex(0x2F7C84));
    DrawBed(picture, track, {0x3A2810, 0x7B5A32, 0xA98558, 0xC4A273, 34});
    DrawSinkhole(picture, track.Point("Sinkhole"), 0x8C6A3E);
    std::vector<Crown> palms;
    for (double x : {300.0, 390.0, 480.0})
        for (double y : {258.0, 342.0})
            palms.push_back({x + dice.Between(-6, 6), y + dice.Between(-5, 5), 30, dice.Between(0, 1)});
    for (const Crown& corner : {Crown{36, 236, 44, 0.2}, Crown{770, 560, 46, 0.5}, Crown{30, 430, 40, 0.8},
                                Crown{780, 420, 38, 0.35}, Crown{340, 108, 36, 0.6}})
        palms.push_back(corner);
    DrawCrowns(picture, palms, true, 0x24521D, 0x69A640);
    const std::vector<Crown> tamarisks = {{770, 104, 34, 0.1}, {150, 560, 36, 0.4}, {600, 570, 30, 0.7}};
    DrawCrowns(picture, tamarisks, false, 0x3D5E2A, 0x8DAA5C);
    channels.push_back(canal);
    WriteMaps(output, "palmgrove", picture, {channels, {}, palms, true}, 0x7E9A3C);
}

// A dune's crest from above: the lit windward slope on one side of the
// sharp crest line, the shadowed lee on the other.
void DrawDuneCrest(ArtCanvas& picture, const Outline& crest, double depth, uint32_t light, uint32_t shadow)
{
    Outline lee = crest;
    for (Spot& p : lee)
        p.y += depth;
    Outline windward = crest;
    for (Spot& p : windward)
        p.y -= depth * 1.6;
    Outline leeSlope = crest;
    leeSlope.insert(leeSlope.end(), lee.rbegin(), lee.rend());
    Outline windSlope = crest;
    windSlope.insert(windSlope.end(), windward.rbegin(), windward.rend());
    Shade(picture, {Polygon(windSlope)}, ArtColour::Hex(light, 0.5), 10.0);
    Shade(picture, {Polygon(leeSlope)}, ArtColour::Hex(shadow, 0.55), 6.0);
    picture.Stroke(Line(crest), 2.0, ArtColour::Hex(light).Lighter(0.25));
}

// ---------------------------------------------------------------------------
// dunes: the sand sea at noon, long red-gold crests running across the
// field, black rocks breaking through, camel thorn, and the two dunes at
// the north-west and east edges that the caravans come out from under.
void DrawDunes(ArtOutput& output)
{
    const Track track("dunes");
    Dice dice(5);
    Layer picture;
    DrawGround(picture, dice, {0xE8A965, 0xD08A48, 0xF7C58A, 0x9E5A2A, 0x7A4320, 10, 180, 36, 160});
    for (int ridge = 0; ridge < 7; ++ridge) {
        const double baseY = 40 + ridge * 86 + dice.Between(-10, 10), phase = dice.Between(0, 6);
        Outline crest;
        for (double x = -40; x <= 840; x += 20)
            crest.push_back({x, baseY + 26 * std::sin(x / 95 + phase) + 10 * std::sin(x / 37 + phase * 2)});
        DrawDuneCrest(picture, crest, 26, 0xFBD9A4, 0x8E4E22);
    }
    // Ripples on the windward slopes.
    for (int i = 0; i < 90; ++i) {
        const double x = dice.Between(-20, 800), y = dice.Between(0, 600), length = dice.Between(30, 70);
        Outline ripple;
        for (int k = 0; k <= 8; ++k)
            ripple.push_back({x + length * k / 8.0, y + 2.5 * std::sin(k * 1.1 + y)});
        picture.Stroke(Line(ripple), 1.2, ArtColour::Hex(0x9A5A2C, 0.25));
    }
    DrawBed(picture, track, {0x5E2E10, 0xA8683A, 0xD39A62, 0xE8B47C, 34});
    DrawSinkhole(picture, track.Point("WestSinkhole"), 0xC98A50);
    DrawSinkhole(picture, track.Point("EastSinkhole"), 0xC98A50);
    for (const Spot& at : {Spot{600, 170}, Spot{190, 180}, Spot{400, 520}, Spot{730, 520}, Spot{60, 520}})
        DrawBoulder(picture, dice, at, dice.Between(16, 26), 0x4A3A34);
    DrawTufts(picture, dice, {{250, 350}, {620, 360}, {380, 250}, {150, 540}, {520, 540}, {700, 40}}, 12, 0x6B6A2A);
    // The two dunes the tunnels run under.
    const ArtShape westDune = Blob({{-40, 20}, {60, 30}, {110, 100}, {70, 175}, {-40, 180}});
    const ArtShape eastDune = Blob({{840, 80}, {760, 90}, {715, 160}, {765, 235}, {840, 240}});
    for (const ArtShape& dune : {westDune, eastDune}) {
        picture.SoftShadow(dune, 8, 8, 8, ArtColour::Hex(0x5A2A0C, 0.6));
        picture.FillRadial(dune, 300, 0, 700, {{0.0, ArtColour::Hex(0xF8C88C)}, {1.0, ArtColour::Hex(0xB8703A)}});
    }
    picture.Stroke(Line({{-40, 100}, {40, 80}, {100, 104}}), 2.0, ArtColour::Hex(0xFFE2B4));
    picture.Stroke(Line({{840, 160}, {770, 150}, {722, 162}}), 2.0, ArtColour::Hex(0xFFE2B4));
    WriteMaps(output, "dunes", picture, {{}, {westDune, eastDune}, {}, true}, 0xB8622E);
}

// A field of crops seen from above: a rectangle turned a little, rows
// across it.
void DrawField(ArtCanvas& picture, Spot centre, double width, double height, double turn, uint32_t crop)
{
    cairo_t* c = picture.Cairo();
    cairo_save(c);
    cairo_translate(c, centre.x, centre.y);
    cairo_rotate(c, turn);
    const ArtShape field = Box(-width / 2, -height / 2, width, height);
    picture.Fill(field, ArtColour::Hex(crop));
    for (double y = -height / 2 + 5; y < height / 2; y += 7)
        picture.Stroke(Line({{-width / 2 + 3, y}, {width / 2 - 3, y}}), 2.0, ArtColour::Hex(crop).Lighter(-0.2));
    picture.Stroke(field, 2.5, ArtColour::Hex(0x6A5230));
    cairo_restore(c);
}

// A boat on the river from above: a hull and its furled sail's yard.
void DrawBoat(ArtCanvas& picture, Spot at, double turn)
{
    cairo_t* c = picture.Cairo();
    cairo_save(c);
    cairo_translate(c, at.x, at.y);
    cairo_rotate(c, turn);
    const ArtShape hull = [](cairo_t* k) {
        cairo_move_to(k, -30, 0);
        cairo_curve_to(k, -20, -10, 20, -10, 32, 0);
        cairo_curve_to(k, 20, 10, -20, 10, -30, 0);
        cairo_close_path(k);
    };
    picture.SoftShadow(hull, 3, 3, 3, ArtColour::Grey(0.0, 0.4));
    picture.FillVertical(hull, -8, 8, ArtColour::Hex(0xA8743E), ArtColour::Hex(0x5E3A1A));
    picture.Fill(Box(-20, -4, 40, 8), ArtColour::Hex(0xC79A62));
    picture.Stroke(Line({{4, -22}, {-4, 22}}), 3.0, ArtColour::Hex(0xEFE6D0));
    cairo_restore(c);
}

// ---------------------------------------------------------------------------
// riverbank: the river winding south through the field, green fields on
// both banks, papyrus along the water, a village of mud-brick houses and
// its stone quay on the east bank, sycamores, a boat; the caravan comes out
// of a papyrus thicket.
void DrawRiverbank(ArtOutput& output)
{
    const Track track("riverbank");
    Dice dice(6);
    Layer picture;
    DrawGround(picture, dice, {0x8E7A4A, 0x7E6A3C, 0xA89258, 0x4E4020, 0x3A2E16, 18, 120, 50, 260});
    // The black earth the river waters, and its fields.
    const Outline riverLine = {{470, -40}, {452, 100}, {414, 220}, {432, 330}, {520, 440}, {585, 640}};
    Layer silt;
    silt.Stroke(Line(riverLine), 330, ArtColour::Hex(0x4F3F22, 0.45));
    silt.Blur(20.0);
    PaintLayer(picture, silt);
    const uint32_t crops[] = {0x7FA03A, 0x9BB54A, 0xC6B25A, 0x6E9236};
    int crop = 0;
    for (const Spot& at : {Spot{160, 170}, Spot{270, 190}, Spot{180, 240}, Spot{620, 180}, Spot{640, 330},
                           Spot{700, 520}, Spot{240, 540}, Spot{110, 530}}) {
        const double turn = dice.Between(-0.15, 0.15);
        const double height = dice.Between(40, 56);
        const double width = dice.Between(80, 110);
        DrawField(picture, at, width, height, turn, crops[crop++ % 4]);
    }
    // The river: a wide band along its line.
    const ArtShape river = [riverLine](cairo_t* c) {
        Outline left, right;
        for (std::size_t i = 0; i < riverLine.size(); ++i) {
            const Spot& a = riverLine[i == 0 ? 0 : i - 1];
            const Spot& b = riverLine[i + 1 < riverLine.size() ? i + 1 : i];
            const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
            const double half = 52 + 8 * std::sin(i * 1.7);
            left.push_back({riverLine[i].x - dy / length * half, riverLine[i].y + dx / length * half});
            right.push_back({riverLine[i].x + dy / length * half, riverLine[i].y - dx / length * half});
        }
        Outline all = left;
        all.insert(all.end(), right.rbegin(), right.rend());
        Blob(all)(c);
    };
    // A ball on a ford is drawn under the bank and changes over to be drawn
    // on it as its centre leaves the ford: the river runs on along each ford
    // in shallows this far either side of it and round its ends, so that no
    // bank stands over any of a ball there (a ball's radius, 16, on ground
    // level, and the blurred edge of the mask).
    constexpr double SHALLOWS_HALF_WIDTH = 24.0;
    std::vector<ArtShape> shallows;
    for (const char* ford : {"NorthFord", "SouthFord"}) {
        std::vector<std::pair<double, double>> line;
        for (const Spot& p : track.Curve(ford))
            line.push_back({p.x, p.y});
        shallows.push_back(ArtShapes::Band(line, SHALLOWS_HALF_WIDTH));
    }
    DrawWater(picture, dice, river, {440, 300}, 360, 0x5E6A3A, 0x3D7F8E, 0x1F4F66, shallows);
    // The fords: sandbars where the track crosses.
    for (const char* ford : {"NorthFord", "SouthFord"})
        picture.Stroke(Line(track.Curve(ford)), 34.0, ArtColour::Hex(0xB8A070, 0.45));
    DrawBoat(picture, {545, 520}, 1.2);
    DrawTufts(picture, dice, Along(dice, {{380, 40}, {360, 180}, {350, 330}, {430, 460}, {470, 600}}, 30, 10), 16,
              0x4F7A2A);
    DrawTufts(picture, dice, Along(dice, {{530, 40}, {490, 200}, {500, 330}, {610, 450}, {660, 600}}, 30, 10), 16,
              0x4F7A2A);
    DrawBed(picture, track, {0x3E2C12, 0x8A6A3C, 0xB6946A, 0xCDB088, 34}, {"NorthFord", "SouthFord"});
    // The village and its quay.
    for (const auto& [x, y, w, h] : {std::tuple{620.0, 380.0, 46.0, 34.0}, std::tuple{690.0, 360.0, 38.0, 40.0},
                                      std::tuple{740.0, 300.0, 40.0, 36.0}, std::tuple{560.0, 340.0, 30.0, 28.0}})
        DrawBlock(picture, x, y, w, h, 0xB58A5A, 5);
    for (const auto& [a, b] : track.Reflectors()) {
        picture.SoftShadow(Line({a, b}), 3, 4, 3, ArtColour::Grey(0.0, 0.5));
        picture.Stroke(Line({a, b}), 16.0, ArtColour::Hex(0x8C8272));
        picture.Stroke(Line({a, b}), 10.0, ArtColour::Hex(0xC4BBA6));
    }
    DrawSinkhole(picture, track.Point("SinkholeA"), 0x7A6438);
    DrawSinkhole(picture, track.Point("SinkholeB"), 0x7A6438);
    const std::vector<Crown> sycamores = {{560, 40, 40, 0.2}, {770, 40, 34, 0.6}, {40, 300, 38, 0.4},
                                          {300, 380, 30, 0.8}, {760, 600, 40, 0.1}, {20, 600, 36, 0.5}};
    DrawCrowns(picture, sycamores, false, 0x2E5224, 0x79A050);
    // The papyrus thicket over the track's way in.
    const ArtShape thicket = Blob({{-40, 10}, {50, 20}, {110, 80}, {60, 150}, {-40, 150}});
    picture.SoftShadow(thicket, 6, 6, 6, ArtColour::Grey(0.0, 0.45));
    picture.Fill(thicket, ArtColour::Hex(0x3F6A26));
    std::vector<Spot> stems;
    for (int i = 0; i < 22; ++i)
        stems.push_back({dice.Between(-10, 80), dice.Between(30, 140)});
    DrawTufts(picture, dice, stems, 22, 0x8DB85A);
    std::vector<ArtShape> water{river};
    water.insert(water.end(), shallows.begin(), shallows.end());
    WriteMaps(output, "riverbank", picture, {water, {thicket}, sycamores, false}, 0x3E7F8A);
}

// A pit cut into the rock in steps: each step darker and its upper and
// left walls in shadow.
void DrawPit(ArtCanvas& picture, double x, double y, double width, double height, int steps, uint32_t rock)
{
    for (int step = 0; step < steps; ++step) {
        const double inset = step * 14.0;
        const double left = x + inset, top = y + inset, w = width - 2 * inset, h = height - 2 * inset;
        const ArtColour floor = ArtColour::Hex(rock).Lighter(-0.1 - 0.08 * step);
        picture.Fill(Box(left, top, w, h), floor);
        picture.Fill(Polygon({{left, top}, {left + w, top}, {left + w - 6, top + 6}, {left + 6, top + 6},
                              {left + 6, top + h - 6}, {left, top + h}}),
                     floor.Lighter(-0.25));
        picture.Stroke(Line({{left + w, top}, {left + w, top + h}, {left, top + h}}), 1.5, floor.Lighter(0.3));
    }
}

// ---------------------------------------------------------------------------
// quarry: pale limestone cut in stepped pits, stacks of squared blocks
// waiting for the sledges, chisel scars, the rock spur the track is cut
// through, and a few thorn trees on the spoil.
void DrawQuarry(ArtOutput& output)
{
    const Track track("quarry");
    Dice dice(7);
    Layer picture;
    DrawGround(picture, dice, {0xD9CDB0, 0xC2B08A, 0xF2E8D0, 0x8A7A5A, 0x6E644E, 14, 120, 60, 260});
    // Chisel scars in rows across the bedrock.
    for (int i = 0; i < 60; ++i) {
        const double x = dice.Between(0, 800), y = dice.Between(0, 600);
        for (int k = 0; k < 5; ++k)
            picture.Stroke(Line({{x + k * 6, y}, {x + k * 6 + 4, y + 7}}), 1.0, ArtColour::Hex(0x8A8068, 0.35));
    }
    DrawPit(picture, 560, 160, 190, 110, 3, 0xB8A886);
    DrawPit(picture, 520, 500, 230, 90, 2, 0xB8A886);
    DrawPit(picture, 40, 480, 170, 100, 3, 0xB8A886);
    // The sledge way, wetted so the sledges slide.
    picture.Stroke(Line({{600, 620}, {640, 540}, {700, 520}}), 26, ArtColour::Hex(0x9C8C66, 0.6));
    DrawBed(picture, track, {0x3A3020, 0x6E5E42, 0x9A8660, 0xB49E76, 34});
    DrawSinkhole(picture, track.Point("Sinkhole"), 0xA89C80);
    // Blocks stacked inside the first fork, and beside the floor.
    for (const auto& [x, y] : {std::pair{372.0, 130.0}, std::pair{404.0, 130.0}, std::pair{388.0, 151.0},
                               std::pair{600.0, 380.0}, std::pair{632.0, 380.0}, std::pair{616.0, 402.0},
                               std::pair{180.0, 200.0}, std::pair{212.0, 214.0}})
        DrawBlock(picture, x, y, 28, 20, 0xE2D6B4, 4);
    for (const Spot& at : {Spot{740, 250}, Spot{20, 210}, Spot{770, 560}, Spot{470, 560}})
        DrawBoulder(picture, dice, at, dice.Between(14, 22), 0xBDB094);
    const std::vector<Crown> thorns = {{40, 320, 30, 0.3}, {760, 460, 30, 0.8}, {330, 560, 26, 0.5}};
    DrawCrowns(picture, thorns, false, 0x4C5A2C, 0x8E9A52);
    // The rock spur the cut runs through.
    const ArtShape spur = Polygon({{860, 20}, {760, 30}, {710, 70}, {718, 130}, {770, 170}, {860, 170}});
    picture.SoftShadow(spur, 8, 8, 6, ArtColour::Grey(0.0, 0.5));
    picture.FillRadial(spur, 720, 40, 200, {{0.0, ArtColour::Hex(0xE6DCC4)}, {1.0, ArtColour::Hex(0x8C8066)}});
    picture.Stroke(spur, 2.5, ArtColour::Hex(0x5E5642));
    picture.Stroke(Line({{740, 60}, {770, 90}, {760, 130}}), 1.5, ArtColour::Hex(0x5E5642, 0.7));
    WriteMaps(output, "quarry", picture, {{}, {spur}, {}, false}, 0x9A8E74);
}

// A pylon gate from above: a battered block with a cornice and a dark
// passage through it, running across the track at (x, y).
ArtShape Pylon(double x, double y, double width, double depth)
{
    return Box(x - depth / 2, y - width / 2, depth, width);
}

void DrawPylon(ArtCanvas& picture, double x, double y, double width, double depth, uint32_t stone)
{
    DrawBlock(picture, x - depth / 2, y - width / 2, depth, width, stone, 10);
    picture.Stroke(Box(x - depth / 2 + 6, y - width / 2 + 6, depth - 12, width - 12), 2.0,
                   ArtColour::Hex(stone).Lighter(-0.3));
    picture.Fill(Box(x - depth / 2 + 10, y - 6, depth - 20, 12), ArtColour::Hex(stone).Lighter(-0.2));
}

// ---------------------------------------------------------------------------
// temple: a hall paved in limestone with an aisle of rose granite, a colonnade
// down each side, the sacred lake at the head of the hall with the
// mirror slabs below it, two pylons the caravans come in through, and an
// altar round each sinkhole.
void DrawTemple(ArtOutput& output)
{
    const Track track("temple");
    Dice dice(8);
    Layer picture;
    picture.Fill(Box(0, 0, 800, 600), ArtColour::Hex(0x9C8468));
    constexpr double FLAG = 50.0;
    for (int row = 0; row * FLAG < 600; ++row)
        for (int column = 0; column * FLAG < 800; ++column) {
            // A granite aisle down the middle of limestone flags.
            const bool isGranite = column == 7 || column == 8;
            const ArtColour stone =
                ArtColour::Hex(isGranite ? 0xA87068 : 0xDCCAAE).Lighter(dice.Between(-0.07, 0.05));
            const double x = column * FLAG, y = row * FLAG;
            picture.FillVertical(Box(x + 1, y + 1, FLAG - 2, FLAG - 2), y, y + FLAG, stone.Lighter(0.06),
                                 stone.Lighter(-0.06));
            if (isGranite)
                for (int fleck = 0; fleck < 10; ++fleck) {
                    const double fleckY = y + dice.Between(4, 46);
                    const double fleckX = x + dice.Between(4, 46);
                    picture.Fill(ArtShapes::Circle(fleckX, fleckY, 1.0), ArtColour::Hex(0x5A3A36, 0.5));
                }
        }
    // The sacred lake with its stone kerb.
    const ArtShape lake = Box(285, 48, 230, 92);
    DrawBlock(picture, 270, 34, 260, 120, 0xD8C6A6, 4);
    DrawWater(picture, dice, lake, {400, 94}, 160, 0xBFAE8C, 0x3F9FA8, 0x1B5E78);
    for (const Spot& lotus : {Spot{320, 70}, Spot{470, 118}, Spot{430, 66}}) {
        picture.Fill(ArtShapes::Circle(lotus.x, lotus.y, 8), ArtColour::Hex(0x4A8A3A));
        picture.Fill(ArtShapes::Circle(lotus.x + 2, lotus.y - 2, 3), ArtColour::Hex(0xF2B8D0));
    }
    DrawBed(picture, track, {0x4A2A22, 0x8C6450, 0xB48E74, 0xCCAA8E, 34});
    for (const auto& [a, b] : track.Reflectors()) {
        picture.SoftShadow(Line({a, b}), 4, 4, 3, ArtColour::Grey(0.0, 0.5));
        picture.Stroke(Line({a, b}), 14.0, ArtColour::Hex(0x3E3A46));
        picture.Stroke(Line({a, b}), 6.0, ArtColour::Hex(0xD8E4EC));
    }
    for (const char* altar : {"WestAltar", "NorthAltar", "EastAltar"}) {
        const Spot at = track.Point(altar);
        picture.Fill(ArtShapes::Circle(at.x, at.y, 44), ArtColour::Hex(0xE8DCC6));
        picture.Stroke(ArtShapes::Circle(at.x, at.y, 44), 3.0, ArtColour::Hex(0x9C7A5A));
        DrawSinkhole(picture, at, 0xE8DCC6);
    }
    // The colonnades.
    for (double y = 250; y <= 570; y += 64) {
        DrawColumnTop(picture, {24, y}, 16, 0xE6D6B8);
        DrawColumnTop(picture, {776, y - 30}, 16, 0xE6D6B8);
    }
    for (const Spot& at : {Spot{250, 60}, Spot{250, 130}, Spot{550, 60}, Spot{550, 130}, Spot{400, 520},
                           Spot{330, 540}, Spot{470, 540}})
        DrawColumnTop(picture, at, 14, 0xE6D6B8);
    const std::vector<Crown> persea = {{120, 40, 30, 0.2}, {680, 40, 30, 0.7}};
    DrawCrowns(picture, persea, false, 0x2E5A2A, 0x6E9A4A);
    DrawPylon(picture, 20, 172, 120, 70, 0xDCC7A0);
    DrawPylon(picture, 780, 152, 120, 70, 0xDCC7A0);
    WriteMaps(output, "temple", picture, {{lake}, {Pylon(20, 172, 120, 70), Pylon(780, 152, 120, 70)}, persea, false},
              0xB98A80);
}

// ---------------------------------------------------------------------------
// obelisks: red earth at dusk, a plaza of basalt slabs where four
// obelisks throw long shadows inside the treasure caravan's rounded
// square, sphinx plinths between the two processional ways, bronze
// braziers alight, palms along the south.
void DrawObelisks(ArtOutput& output)
{
    const Track track("obelisks");
    Dice dice(9);
    Layer picture;
    DrawGround(picture, dice, {0x9A7A62, 0x6E5444, 0xB89478, 0x3E2E26, 0x2A1E18, 14, 150, 60, 300});
    // Evening light from the west.
    Layer dusk;
    dusk.FillVertical(Box(0, 0, 800, 600), 0, 600, ArtColour::Hex(0xFFB060, 0.18), ArtColour::Hex(0x402060, 0.2));
    PaintLayer(picture, dusk);
    // The plaza inside the ring: basalt slabs in rings round its middle.
    const Spot plaza = track.Point("Plaza");
    const ArtShape floor = ArtShapes::RoundedRect(plaza.x - 190, plaza.y - 76, 380, 152, 60);
    picture.Fill(floor, ArtColour::Hex(0x67625A));
    for (double inset : {20.0, 40.0, 58.0})
        picture.Stroke(ArtShapes::RoundedRect(plaza.x - 190 + inset, plaza.y - 76 + inset * 0.45, 380 - 2 * inset,
                                              152 - inset * 0.9, 60 - inset * 0.7),
                       1.5, ArtColour::Hex(0x8E887E));
    picture.Stroke(floor, 4.0, ArtColour::Hex(0xB8955E));
    DrawBed(picture, track, {0x1E1410, 0x6A5240, 0x9A7E60, 0xB09474, 32});
    // Sphinx plinths between the ways, braziers on the plaza's corners.
    const Outline sun = track.Curve("SunWay"), moon = track.Curve("MoonWay");
    for (double x = 40; x < 800; x += 95) {
        const auto nearest = [x](const Outline& curve) {
            return std::min_element(curve.begin(), curve.end(), [x](const Spot& a, const Spot& b) {
                       return std::fabs(a.x - x) < std::fabs(b.x - x);
                   })->y;
        };
        const double y = 0.5 * (nearest(sun) + nearest(moon));
        DrawBlock(picture, x - 14, y - 7, 28, 14, 0xC8A878, 4);
    }
    for (const Spot& at : {Spot{140, 80}, Spot{660, 80}, Spot{130, 300}, Spot{670, 300}}) {
        DrawColumnTop(picture, at, 10, 0x9C6A3A);
        picture.Glow(at.x, at.y, 18, ArtColour::Hex(0xFFB040, 0.9));
    }
    // The four obelisks of the plaza, seen from above with their shadows.
    for (const Spot& at : {Spot{plaza.x - 110, plaza.y - 35}, Spot{plaza.x + 60, plaza.y - 35},
                           Spot{plaza.x - 110, plaza.y + 30}, Spot{plaza.x + 60, plaza.y + 30}})
        DrawObeliskTop(picture, at, 16);
    for (const Spot& at : {Spot{40, 540}, Spot{760, 560}, Spot{720, 200}, Spot{70, 180}})
        DrawBoulder(picture, dice, at, dice.Between(14, 20), 0x5A4A44);
    const std::vector<Crown> palms = {{60, 560, 34, 0.2}, {200, 575, 30, 0.6}, {600, 575, 30, 0.3},
                                      {740, 555, 34, 0.8}, {400, 30, 30, 0.5}};
    DrawCrowns(picture, palms, true, 0x2A4A22, 0x6A8E44);
    WriteMaps(output, "obelisks", picture, {{}, {}, palms, true}, 0x6E4A8A);
}

// A mastaba from above: a low flat-topped tomb whose walls slope out, a
// shaft's mouth in its roof.
void DrawMastaba(ArtCanvas& picture, double x, double y, double width, double height, uint32_t stone)
{
    const ArtColour wall = ArtColour::Hex(stone);
    picture.SoftShadow(Box(x, y, width, height), 6, 5, 5, ArtColour::Grey(0.0, 0.45));
    picture.Fill(Box(x, y, width, height), wall.Lighter(-0.12));
    picture.Fill(Polygon({{x, y}, {x + width, y}, {x + width - 8, y + 8}, {x + 8, y + 8}}), wall.Lighter(0.15));
    picture.Fill(Polygon({{x, y}, {x + 8, y + 8}, {x + 8, y + height - 8}, {x, y + height}}), wall.Lighter(0.05));
    picture.Fill(Box(x + 8, y + 8, width - 16, height - 16), wall);
    picture.Fill(Box(x + width * 0.5 - 5, y + height * 0.5 - 5, 10, 10), ArtColour::Hex(0x1A120C));
    picture.Stroke(Box(x, y, width, height), 1.5, wall.Lighter(-0.4));
}

// ---------------------------------------------------------------------------
// necropolis: a grey limestone plateau in the cool of evening, rows of
// mastaba tombs with their shafts, the causeway of a funeral procession,
// potsherds in the sand, the great tomb and the eastern tomb the tracks
// come out from under.
void DrawNecropolis(ArtOutput& output)
{
    const Track track("necropolis");
    Dice dice(10);
    Layer picture;
    DrawGround(picture, dice, {0xA49884, 0x767064, 0xC4B8A0, 0x4E4A52, 0x3A342C, 12, 150, 50, 240});
    Strew(picture, dice, 80, {2, 4}, {1, 2.5}, ArtColour::Hex(0xB86A3A, 0.7));
    // The causeway up from the south.
    picture.Fill(Polygon({{370, 620}, {430, 620}, {430, 300}, {370, 300}}), ArtColour::Hex(0xCFC3A8));
    for (double y = 300; y < 620; y += 22)
        picture.Stroke(Line({{370, y}, {430, y}}), 1.2, ArtColour::Hex(0x8A806C));
    picture.Stroke(Polygon({{370, 620}, {430, 620}, {430, 300}, {370, 300}}), 2.5, ArtColour::Hex(0x7A705E));
    for (const auto& [x, y, w, h] :
         {std::tuple{350.0, 152.0, 80.0, 40.0}, std::tuple{452.0, 157.0, 70.0, 44.0}, std::tuple{384.0, 204.0, 64.0, 36.0},
          std::tuple{170.0, 380.0, 80.0, 46.0}, std::tuple{20.0, 500.0, 96.0, 52.0}, std::tuple{680.0, 30.0, 90.0, 44.0},
          std::tuple{60.0, 178.0, 70.0, 44.0}, std::tuple{160.0, 210.0, 60.0, 40.0}, std::tuple{620.0, 520.0, 90.0, 44.0},
          std::tuple{560.0, 300.0, 56.0, 36.0}})
        DrawMastaba(picture, x, y, w, h, 0xC8B088);
    DrawBed(picture, track, {0x2A2420, 0x6E6656, 0x9A9078, 0xB0A68C, 32});
    for (const auto& [a, b] : track.Reflectors()) {
        picture.SoftShadow(Line({a, b}), 4, 4, 3, ArtColour::Grey(0.0, 0.5));
        picture.Stroke(Line({a, b}), 14.0, ArtColour::Hex(0x4A3A2A));
        picture.Stroke(Line({a, b}), 7.0, ArtColour::Hex(0xE6C88A));
    }
    for (const char* tomb : {"TombA", "TombB", "TombEast"})
        DrawSinkhole(picture, track.Point(tomb), 0x8E8474);
    for (const Spot& at : {Spot{760, 560}, Spot{260, 40}, Spot{20, 300}})
        DrawBoulder(picture, dice, at, dice.Between(14, 20), 0x7A7266);
    const std::vector<Crown> acacias = {{300, 560, 32, 0.4}, {540, 560, 28, 0.1}, {480, 28, 28, 0.7}};
    DrawCrowns(picture, acacias, false, 0x3A4A2A, 0x7A8A52);
    // The two tombs the tracks come out from under.
    const ArtShape greatTomb = Box(-10, 50, 200, 100);
    const ArtShape eastTomb = Box(700, 160, 110, 104);
    DrawMastaba(picture, -10, 50, 200, 100, 0xD4BC92);
    DrawMastaba(picture, 700, 160, 110, 104, 0xD4BC92);
    WriteMaps(output, "necropolis", picture, {{}, {greatTomb, eastTomb}, acacias, false}, 0x6E6656);
}

// ---------------------------------------------------------------------------
// pyramid: the journey's end at sunset: the great pyramid with its golden
// capstone, two queens' pyramids, the causeway up to its door, the valley
// temples at the edges the caravans come out from under, sun mirrors in the
// corners, long shadows to the east.
void DrawPyramid(ArtOutput& output)
{
    const Track track("pyramid");
    Dice dice(11);
    Layer picture;
    DrawGround(picture, dice, {0xE8B470, 0xC8864A, 0xFFD8A0, 0x8A4A26, 0x6A3A1A, 14, 170, 44, 220});
    Layer sunset;
    sunset.FillVertical(Box(0, 0, 800, 600), 0, 600, ArtColour::Hex(0xFF8040, 0.12), ArtColour::Hex(0x6A2A50, 0.16));
    PaintLayer(picture, sunset);
    // The causeway up to the door.
    const ArtShape causeway = Polygon({{368, 620}, {432, 620}, {432, 250}, {368, 250}});
    picture.Fill(causeway, ArtColour::Hex(0xE4CDA0));
    for (double y = 256; y < 620; y += 18)
        picture.Stroke(Line({{368, y}, {432, y}}), 1.0, ArtColour::Hex(0x9C8058));
    picture.Stroke(causeway, 3.0, ArtColour::Hex(0x8C6A40));
    DrawPyramidTop(picture, {190, 70}, 44, 0xD8B47A);
    DrawPyramidTop(picture, {620, 60}, 38, 0xD8B47A);
    DrawPyramidTop(picture, track.Point("Apex"), 118, 0xE0BC80);
    DrawBed(picture, track, {0x4A2210, 0x9A6038, 0xC89060, 0xE0AC78, 34});
    for (const auto& [a, b] : track.Reflectors()) {
        picture.SoftShadow(Line({a, b}), 4, 4, 3, ArtColour::Grey(0.0, 0.5));
        picture.Stroke(Line({a, b}), 14.0, ArtColour::Hex(0x6A4A1A));
        picture.Stroke(Line({a, b}), 7.0, ArtColour::Hex(0xFFE08A));
    }
    // The door: a dark opening in the pyramid's south face.
    const Spot door = track.Point("Door");
    picture.Fill(Box(door.x - 30, door.y - 18, 60, 36), ArtColour::Hex(0x8C6A40));
    DrawSinkhole(picture, door, 0xB08A58);
    for (const Spot& at : {Spot{300, 540}, Spot{500, 540}, Spot{40, 40}, Spot{760, 560}})
        DrawBoulder(picture, dice, at, dice.Between(14, 20), 0xA07040);
    const std::vector<Crown> palms = {{40, 560, 40, 0.3}, {150, 580, 34, 0.7}, {660, 580, 36, 0.1},
                                      {780, 250, 34, 0.5}, {20, 250, 34, 0.85}};
    DrawCrowns(picture, palms, true, 0x2E4A1E, 0x7A9A40);
    // The valley temples over the tracks' way in.
    DrawPylon(picture, 14, 426, 110, 90, 0xE8CC98);
    DrawPylon(picture, 786, 426, 110, 90, 0xE8CC98);
    WriteMaps(output, "pyramid", picture, {{}, {Pylon(14, 426, 110, 90), Pylon(786, 426, 110, 90)}, palms, true},
              0xE0A040);
}

void DrawJourney(ArtOutput& output)
{
    DrawOasis(output);
    DrawPalmgrove(output);
    DrawDunes(output);
    DrawRiverbank(output);
    DrawQuarry(output);
    DrawTemple(output);
    DrawObelisks(output);
    DrawNecropolis(output);
    DrawPyramid(output);
}

const ArtFamily g_journey("journey", "the maps of the journey's later places, each after its track's source",
                          DrawJourney);
}
