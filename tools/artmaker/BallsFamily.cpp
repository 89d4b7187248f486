// The rolling balls of the ball sets, under data/gfx/balls/<set>/<colour>/:
// "roll00" to "roll15", 32 x 32 (radius 16), one turn of the roll
// animations of data/anims/Balls.animset. The light stays put (upper left)
// while the surface turns about the picture's horizontal axis, so a ball
// seems to roll up the picture; the game turns the picture along the track.
//   normal    glossy shaded spheres with a light band round them
//   treasure  cut gems: flat facets, each catching its own light, with bright
//             seams and a glint
// The wild ball of each set is white with rainbow colours.
#include "tools/artmaker/ArtCanvas.h"
#include "tools/artmaker/ArtFamily.h"
#include "tools/artmaker/ArtOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace BallsFamily
{
constexpr int BALL_SIZE = 32;
constexpr int FRAMES = 16;
// Sub-pixels per side for the anti-aliased rim.
constexpr int SAMPLES = 4;

struct Vec3
{
    double x, y, z;
};

double Dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 Normalised(const Vec3& v)
{
    const double length = std::sqrt(Dot(v, v));
    return {v.x / length, v.y / length, v.z / length};
}

// Turns a surface point back by the roll angle, into the ball's own frame.
Vec3 Unroll(const Vec3& p, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {p.x, c * p.y + s * p.z, -s * p.y + c * p.z};
}

Vec3 Roll(const Vec3& p, double angle)
{
    return Unroll(p, -angle);
}

const Vec3 LIGHT = Normalised({-0.45, -0.6, 0.66});
const Vec3 VIEWER = {0.0, 0.0, 1.0};

ArtColour Mix(const ArtColour& a, const ArtColour& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A rainbow hue for an angle in turns (0 to 1), softened towards white.
ArtColour Rainbow(double turns, double whiteness)
{
    const double h = (turns - std::floor(turns)) * 6.0;
    const auto channel = [h](double offset) {
        const double d = std::fabs(std::fmod(h + offset, 6.0) - 3.0);
        return std::clamp(d - 1.0, 0.0, 1.0);
    };
    const ArtColour hue{channel(0.0), channel(4.0), channel(2.0), 1.0};
    return Mix(hue, ArtColour::Grey(1.0), whiteness);
}

// The colour of a surface point (unit normal n seen from the viewer) of the
// ball turned by the angle.
using Surface = ArtColour (*)(const ArtColour& base, bool wild, const Vec3& n, double angle);

ArtColour Lit(const ArtColour& albedo, const Vec3& n, double ambient, double shininess, double gloss)
{
    const double diffuse = std::max(0.0, Dot(n, LIGHT));
    const double d2 = 2.0 * Dot(n, LIGHT);
    const Vec3 reflected{d2 * n.x - LIGHT.x, d2 * n.y - LIGHT.y, d2 * n.z - LIGHT.z};
    const double specular = gloss * std::pow(std::max(0.0, Dot(reflected, VIEWER)), shininess);
    // Light bounced up from the ground softens the lower rim.
    const double bounce = 0.18 * std::max(0.0, n.y) * (1.0 - n.z);
    const double light = ambient + (1.0 - ambient) * diffuse + bounce;
    const auto channel = [&](double c) { return std::min(1.0, c * light + specular); };
    return {channel(albedo.r), channel(albedo.g), channel(albedo.b), 1.0};
}

ArtColour GlossySurface(const ArtColour& base, bool wild, const Vec3& n, double angle)
{
    const Vec3 own = Unroll(n, angle);
    // The band: a stripe round the ball's own equator, light with soft edges.
    const double band = std::clamp((0.3 - std::fabs(own.y)) / 0.12, 0.0, 1.0);
    ArtColour albedo = wild ? Rainbow(std::atan2(own.z, own.x) / (2.0 * M_PI), 0.55) : base;
    const ArtColour stripe = wild ? ArtColour::Grey(1.0) : base.Lighter(0.55);
    albedo = Mix(albedo, stripe, band);
    return Lit(albedo, n, 0.32, 40.0, 0.55);
}

constexpr int FACET_ROWS = 5;
constexpr int FACET_COLUMNS = 8;

ArtColour GemSurface(const ArtColour& base, bool wild, const Vec3& n, double angle)
{
    const Vec3 own = Unroll(n, angle);
    // Facets: rows by latitude about the ball's own axis, columns by longitude,
    // every other row shifted by half a facet like a cut stone.
    const double latitude = std::asin(std::clamp(own.y, -1.0, 1.0));
    const double rowPosition = (latitude / M_PI + 0.5) * FACET_ROWS;
    const int row = std::min(FACET_ROWS - 1, int(rowPosition));
    const double shift = (row % 2) * 0.5;
    const double columnPosition = (std::atan2(own.z, own.x) / (2.0 * M_PI) + 0.5) * FACET_COLUMNS + shift;
    const int column = int(std::floor(columnPosition));
    const double facetLatitude = ((row + 0.5) / FACET_ROWS - 0.5) * M_PI;
    const double facetLongitude = ((column + 0.5 - shift) / FACET_COLUMNS - 0.5) * 2.0 * M_PI;
    const Vec3 facetOwn{std::cos(facetLatitude) * std::cos(facetLongitude), std::sin(facetLatitude),
                        std::cos(facetLatitude) * std::sin(facetLongitude)};
    const Vec3 facet = Roll(facetOwn, angle);

    // Thin seams where facets meet.
    const double rowEdge = std::min(rowPosition - std::floor(rowPosition), std::ceil(rowPosition) - rowPosition);
    const double columnEdge = std::min(columnPosition - column, column + 1.0 - columnPosition) * std::cos(latitude);
    const double seam = std::clamp(1.0 - std::min(rowEdge, columnEdge) / 0.05, 0.0, 1.0);

    // Each facet catches a little more or less light from inside the stone;
    // a fixed table, so every run draws the same gem.
    static constexpr double SPARKLE[] = {0.10, -0.06, 0.18, 0.0, -0.10, 0.14, 0.04, -0.02, 0.22, -0.08, 0.08};
    const int cell = ((row * FACET_COLUMNS + column) % 11 + 11) % 11;
    const ArtColour albedo = wild ? Rainbow(double(column) / FACET_COLUMNS + row * 0.29, 0.5) : base;
    const double inner = SPARKLE[cell] + 0.3 * std::max(0.0, -Dot(facet, LIGHT));
    const ArtColour colour = Lit(albedo.Lighter(inner), facet, 0.42, 12.0, 0.45);
    return Mix(colour, albedo.Lighter(0.6), 0.45 * seam);
}

void DrawBall(ArtCanvas& canvas, const ArtColour& base, bool wild, double angle, Surface surface)
{
    cairo_surface_t* target = cairo_get_target(canvas.Cairo());
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    const double radius = BALL_SIZE / 2.0;
    for (int y = 0; y < BALL_SIZE; ++y) {
        for (int x = 0; x < BALL_SIZE; ++x) {
            double r = 0.0, g = 0.0, b = 0.0, coverage = 0.0;
            for (int sy = 0; sy < SAMPLES; ++sy) {
                for (int sx = 0; sx < SAMPLES; ++sx) {
                    const double px = (x + (sx + 0.5) / SAMPLES - radius) / radius;
                    const double py = (y + (sy + 0.5) / SAMPLES - radius) / radius;
                    const double d2 = px * px + py * py;
                    if (d2 >= 1.0)
                        continue;
                    const ArtColour colour = surface(base, wild, {px, py, std::sqrt(1.0 - d2)}, angle);
                    r += colour.r;
                    g += colour.g;
                    b += colour.b;
                    coverage += 1.0;
                }
            }
            // Premultiplied ARGB, as cairo keeps it.
            const double samples = double(SAMPLES * SAMPLES);
            const auto byte = [](double v) { return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
            const uint32_t pixel = byte(coverage / samples) << 24 | byte(r / samples) << 16 | byte(g / samples) << 8 |
                                   byte(b / samples);
            std::memcpy(data + size_t(y) * stride + size_t(x) * 4, &pixel, 4);
        }
    }
    cairo_surface_mark_dirty(target);
}

struct BallColour
{
    const char* name;
    uint32_t normal;
    uint32_t gem;
};

// Near the tints of data/GamePieceFlavors.txt, which colour each flavour's
// effects and glows.
constexpr BallColour COLOURS[] = {
    {"red", 0xDE2A24, 0xE81446},  {"green", 0x2EB83C, 0x14C878},  {"blue", 0x2860E6, 0x2896FF},
    {"yellow", 0xFACE1E, 0xFFAA14}, {"purple", 0x963CC8, 0xBE46FF}, {"wild", 0xFFFFFF, 0xEBEBFF},
};

void DrawSet(ArtOutput& output, const char* set, bool gems)
{
    for (const BallColour& colour : COLOURS) {
        const bool wild = std::strcmp(colour.name, "wild") == 0;
        const ArtColour base = ArtColour::Hex(gems ? colour.gem : colour.normal);
        for (int frame = 0; frame < FRAMES; ++frame) {
            ArtCanvas ball(BALL_SIZE, BALL_SIZE);
            const double angle = 2.0 * M_PI * frame / FRAMES;
            DrawBall(ball, base, wild, angle, gems ? GemSurface : GlossySurface);
            if (gems)
                ball.Glow(BALL_SIZE * 0.34, BALL_SIZE * 0.3, BALL_SIZE * 0.14, ArtColour::Grey(1.0, 0.9), 3.0);
            else
                ball.Highlight(BALL_SIZE * 0.36, BALL_SIZE * 0.3, BALL_SIZE * 0.17, BALL_SIZE * 0.11, 0.85);
            char name[96];
            std::snprintf(name, sizeof name, "gfx/balls/%s/%s/roll%02d", set, colour.name, frame);
            output.WriteTexture(name, ball, {TPL_FORMAT_RGBA8, ArtTexture::Alpha::Inside});
        }
    }
}

void DrawBalls(ArtOutput& output)
{
    DrawSet(output, "normal", false);
    DrawSet(output, "treasure", true);
}

const ArtFamily g_balls("balls", "the rolling balls of the ball sets", DrawBalls);
}
