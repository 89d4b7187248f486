/*
 * Draws vector shapes into a cairo picture in memory and hands the result back as RGBA bytes. A
 * shape is a function that only adds a path to the cairo context; the fill and stroke methods
 * clear the old path, call the shape, then paint it, so one shape can serve several calls.
 * Shadows, glows, spheres and panels are layered from those same calls, with later layers covering
 * earlier ones. The pixels are premultiplied by alpha until ToRGBA divides it out. Blur works on
 * the pixel memory directly, so it flushes cairo's pending drawing first and marks the surface
 * changed afterwards.
 */
#include "tools/artmaker/ArtCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace
{
void SetSource(cairo_t* cairo, ArtColour colour)
{
    cairo_set_source_rgba(cairo, colour.r, colour.g, colour.b, colour.a);
}

void AddStops(cairo_pattern_t* pattern, const std::vector<ArtStop>& stops)
{
    for (const ArtStop& stop : stops)
        cairo_pattern_add_color_stop_rgba(pattern, stop.offset, stop.colour.r, stop.colour.g, stop.colour.b,
                                          stop.colour.a);
}

// Takes over the caller's reference to the pattern and drops it at the end, so a pattern must not
// be used after this call. The path is not part of what cairo saves and restores, hence the
// explicit new path.
void FillWith(cairo_t* cairo, const ArtShape& shape, cairo_pattern_t* pattern)
{
    cairo_save(cairo);
    cairo_new_path(cairo);
    shape(cairo);
    cairo_set_source(cairo, pattern);
    cairo_fill(cairo);
    cairo_restore(cairo);
    cairo_pattern_destroy(pattern);
}

// One pass of a box blur of the given radius along rows (step 1) or columns
// (step = stride) of premultiplied pixels; outside the picture is clear, or
// with extendEdges goes on as the pixel at the edge.
void BoxBlur(uint32_t* pixels, int lines, int length, int lineStep, int step, int radius, bool extendEdges)
{
    // The results are written back over the source pixels, so the sums read from this copy;
    // otherwise the window would take in values already blurred.
    std::vector<uint32_t> line(static_cast<size_t>(length));
    const int window = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
        uint32_t* start = pixels + size_t(l) * lineStep;
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = start[size_t(i) * step];
        // Each 8-bit channel is averaged on its own with the same rounding, so a premultiplied
        // colour that was no greater than its alpha stays so.
        for (int shift = 0; shift < 32; shift += 8) {
            int sum = 0;
            auto channel = [&](int i) {
                if (extendEdges)
                    i = std::clamp(i, 0, length - 1);
                return i < 0 || i >= length ? 0 : int((line[size_t(i)] >> shift) & 255);
            };
            for (int i = -radius; i <= radius; ++i)
                sum += channel(i);
            // The window sum slides instead of being added up afresh, so the cost per pixel does
            // not grow with the radius. With radius 1, moving from pixel 0 to pixel 1 adds pixel 2
            // and takes away pixel -1.
            for (int i = 0; i < length; ++i) {
                uint32_t& out = start[size_t(i) * step];
                out = (out & ~(255u << shift)) | uint32_t((sum + window / 2) / window) << shift;
                sum += channel(i + radius + 1) - channel(i - radius);
            }
        }
    }
}
}

// Reads 0xRRGGBB and ignores the top byte: 0xFF8000 gives red 1.0, green 128/255 and blue 0.
ArtColour ArtColour::Hex(uint32_t rgb, double alpha)
{
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, alpha};
}

ArtColour ArtColour::Lighter(double amount) const
{
    // A positive amount moves each channel towards white, a negative one towards black, and alpha
    // is kept. From 0.4, an amount of 0.5 gives 0.7 and -0.45 gives 0.22. Amounts beyond -1 to 1
    // overshoot the target.
    const double target = amount > 0 ? 1.0 : 0.0;
    const double t = std::fabs(amount);
    return {r + (target - r) * t, g + (target - g) * t, b + (target - b) * t, a};
}

namespace ArtShapes
{
ArtShape Circle(double cx, double cy, double radius)
{
    return [=](cairo_t* cairo) { cairo_arc(cairo, cx, cy, radius, 0.0, 2.0 * M_PI); };
}

ArtShape Ellipse(double cx, double cy, double rx, double ry)
{
    // Cairo transforms points as they join the path, so the ellipse survives the restore while the
    // scaling does not. A later stroke therefore keeps an even width. Neither radius may be zero,
    // since cairo rejects a matrix that cannot be inverted.
    return [=](cairo_t* cairo) {
        cairo_save(cairo);
        cairo_translate(cairo, cx, cy);
        cairo_scale(cairo, rx, ry);
        cairo_arc(cairo, 0.0, 0.0, 1.0, 0.0, 2.0 * M_PI);
        cairo_restore(cairo);
    };
}

ArtShape Band(const std::vector<std::pair<double, double>>& line, double halfWidth)
{
    // Each point's side offsets along the normal of its neighbours' chord.
    std::vector<std::pair<double, double>> points;
    // Repeated neighbours are dropped because a doubled end point would give a chord of zero
    // length, and so no normal to offset the end by.
    for (const auto& point : line)
        if (points.empty() || point != points.back())
            points.push_back(point);
    std::vector<std::pair<double, double>> normals;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& a = points[i == 0 ? 0 : i - 1];
        const auto& b = points[i + 1 < points.size() ? i + 1 : i];
        const double dx = b.first - a.first, dy = b.second - a.second;
        const double length = std::hypot(dx, dy);
        // A lone point has no chord and gets a zero normal; the two end caps then make a full disc
        // round it.
        normals.push_back(length == 0.0 ? std::pair{0.0, 0.0} : std::pair{-dy / length, dx / length});
    }
    // Captures by value, so the shape can outlive the caller's list of points. The outline runs
    // out along one side, round the far end, back along the other side and round the start.
    return [=](cairo_t* cairo) {
        if (points.empty())
            return;
        cairo_new_sub_path(cairo);
        for (std::size_t i = 0; i < points.size(); ++i)
            cairo_line_to(cairo, points[i].first + halfWidth * normals[i].first,
                          points[i].second + halfWidth * normals[i].second);
        const double endSide = std::atan2(normals.back().second, normals.back().first);
        // For a line going right the normal points down the screen, at 90 degrees. The negative
        // arc then runs from 90 to -90 through 0, which bulges past the end rather than back into
        // the band.
        cairo_arc_negative(cairo, points.back().first, points.back().second, halfWidth, endSide, endSide - M_PI);
        for (std::size_t i = points.size(); i-- > 0;)
            cairo_line_to(cairo, points[i].first - halfWidth * normals[i].first,
                          points[i].second - halfWidth * normals[i].second);
        const double startSide = std::atan2(normals.front().second, normals.front().first);
        cairo_arc_negative(cairo, points.front().first, points.front().second, halfWidth, startSide + M_PI,
                           startSide);
        cairo_close_path(cairo);
    };
}

ArtShape RoundedRect(double x, double y, double width, double height, double radius)
{
    return [=](cairo_t* cairo) {
        // Limits the corners to half the shorter side so that opposite arcs cannot overlap: radius
        // 10 on a 30 x 12 box becomes 6.
        const double r = std::min(radius, std::min(width, height) / 2.0);
        // Starts a fresh piece of path, so no line is drawn from an earlier point to the first
        // arc. Cairo itself joins the four arcs with the straight sides.
        cairo_new_sub_path(cairo);
        cairo_arc(cairo, x + width - r, y + r, r, -M_PI / 2.0, 0.0);
        cairo_arc(cairo, x + width - r, y + height - r, r, 0.0, M_PI / 2.0);
        cairo_arc(cairo, x + r, y + height - r, r, M_PI / 2.0, M_PI);
        cairo_arc(cairo, x + r, y + r, r, M_PI, 1.5 * M_PI);
        cairo_close_path(cairo);
    };
}

ArtShape Star(double cx, double cy, int points, double outer, double inner)
{
    return [=](cairo_t* cairo) {
        // Outer and inner corners alternate, beginning with an outer one straight up. Five points
        // give ten corners, 36 degrees apart.
        for (int i = 0; i < 2 * points; ++i) {
            const double angle = -M_PI / 2.0 + i * M_PI / points;
            const double radius = i % 2 ? inner : outer;
            cairo_line_to(cairo, cx + radius * std::cos(angle), cy + radius * std::sin(angle));
        }
        cairo_close_path(cairo);
    };
}
}

ArtCanvas::ArtCanvas(int width, int height)
    : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      m_cairo(cairo_create(m_surface)),
      m_width(width),
      m_height(height)
{
    // A context made on a failed surface carries the failure too, so this one check covers both
    // creations.
    if (cairo_status(m_cairo) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot make a picture of " + std::to_string(width) + " x " + std::to_string(height));
    cairo_set_antialias(m_cairo, CAIRO_ANTIALIAS_BEST);
    cairo_set_line_cap(m_cairo, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(m_cairo, CAIRO_LINE_JOIN_ROUND);
}

ArtCanvas::~ArtCanvas()
{
    cairo_destroy(m_cairo);
    cairo_surface_destroy(m_surface);
}

void ArtCanvas::Clear(ArtColour colour)
{
    cairo_save(m_cairo);
    // The source operator replaces what is there, alpha included; with the usual one, clearing to
    // a transparent colour would change nothing.
    cairo_set_operator(m_cairo, CAIRO_OPERATOR_SOURCE);
    SetSource(m_cairo, colour);
    cairo_paint(m_cairo);
    cairo_restore(m_cairo);
}

void ArtCanvas::Fill(const ArtShape& shape, ArtColour colour)
{
    FillWith(m_cairo, shape, cairo_pattern_create_rgba(colour.r, colour.g, colour.b, colour.a));
}

void ArtCanvas::FillVertical(const ArtShape& shape, double top, double bottom, ArtColour topColour,
                             ArtColour bottomColour)
{
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0.0, top, 0.0, bottom);
    AddStops(pattern, {{0.0, topColour}, {1.0, bottomColour}});
    FillWith(m_cairo, shape, pattern);
}

void ArtCanvas::FillRadial(const ArtShape& shape, double cx, double cy, double radius,
                           const std::vector<ArtStop>& stops)
{
    // The gradient's centre need not be the shape's. Past the radius cairo carries on the last
    // stop's colour, so a fading gradient needs a clear last stop.
    cairo_pattern_t* pattern = cairo_pattern_create_radial(cx, cy, 0.0, cx, cy, radius);
    AddStops(pattern, stops);
    FillWith(m_cairo, shape, pattern);
}

void ArtCanvas::Stroke(const ArtShape& shape, double width, ArtColour colour)
{
    cairo_save(m_cairo);
    cairo_new_path(m_cairo);
    shape(m_cairo);
    SetSource(m_cairo, colour);
    cairo_set_line_width(m_cairo, width);
    cairo_stroke(m_cairo);
    cairo_restore(m_cairo);
}

void ArtCanvas::SoftShadow(const ArtShape& shape, double dx, double dy, double blur, ArtColour colour)
{
    // The shadow is drawn unshifted on a layer of the canvas's own size and moved only when
    // painted, so whatever falls outside that layer is cut off before the shift.
    ArtCanvas shadow(m_width, m_height);
    shadow.Fill(shape, colour);
    shadow.Blur(blur);
    Paint(shadow, dx, dy);
}

void ArtCanvas::Highlight(double cx, double cy, double rx, double ry, double opacity)
{
    cairo_save(m_cairo);
    cairo_translate(m_cairo, cx, cy);
    // Scaling the unit circle stretches the gradient along with it, which makes the fade
    // elliptical. The pattern must be set while this scale is in force.
    cairo_scale(m_cairo, rx, ry);
    cairo_pattern_t* pattern = cairo_pattern_create_radial(0.0, 0.0, 0.0, 0.0, 0.0, 1.0);
    AddStops(pattern, {{0.0, ArtColour::Grey(1.0, 0.9 * opacity)},
                       {0.55, ArtColour::Grey(1.0, 0.4 * opacity)},
                       {1.0, ArtColour::Grey(1.0, 0.0)}});
    FillWith(m_cairo, ArtShapes::Circle(0.0, 0.0, 1.0), pattern);
    cairo_restore(m_cairo);
}

void ArtCanvas::Glow(double cx, double cy, double radius, ArtColour colour, double sharpness)
{
    std::vector<ArtStop> stops;
    constexpr int STEPS = 24;
    // Cairo blends linearly between stops, so the power curve is sampled at 25 of them. With
    // sharpness 2, the alpha half way out is a quarter of the centre's. A sharpness above zero
    // brings the rim to fully clear.
    for (int i = 0; i <= STEPS; ++i) {
        const double t = double(i) / STEPS;
        stops.push_back({t, colour.WithAlpha(colour.a * std::pow(1.0 - t, sharpness))});
    }
    FillRadial(ArtShapes::Circle(cx, cy, radius), cx, cy, radius, stops);
}

void ArtCanvas::Sphere(double cx, double cy, double radius, ArtColour colour)
{
    const ArtShape ball = ArtShapes::Circle(cx, cy, radius);
    // The light centre sits up and left of the ball's. The far edge is about 1.53 radii from it,
    // beyond the gradient's 1.45, so a thin sliver there stays at the darkest colour.
    FillRadial(ball, cx - radius * 0.35, cy - radius * 0.4, radius * 1.45,
               {{0.0, colour.Lighter(0.45)},
                {0.35, colour},
                {0.8, colour.Lighter(-0.45)},
                {1.0, colour.Lighter(-0.7)}});
    // Light thrown back from below, filled through the same circle so that it cannot spill outside
    // the ball.
    FillRadial(ball, cx + radius * 0.2, cy + radius * 0.85, radius * 0.7,
               {{0.0, colour.Lighter(0.35).WithAlpha(0.45)}, {1.0, colour.WithAlpha(0.0)}});
    Highlight(cx - radius * 0.32, cy - radius * 0.42, radius * 0.42, radius * 0.3, 1.0);
}

void ArtCanvas::RoundedPanel(double x, double y, double width, double height, double radius, ArtColour top,
                             ArtColour bottom, ArtColour border)
{
    const ArtShape panel = ArtShapes::RoundedRect(x, y, width, height, radius);
    SoftShadow(panel, 0.0, radius * 0.3 + 1.0, radius * 0.5 + 1.0, ArtColour::Grey(0.0, 0.5));
    FillVertical(panel, y, y + height, top, bottom);
    // A lit rim along the top edge, fading out half way down.
    cairo_save(m_cairo);
    cairo_rectangle(m_cairo, x, y, width, height * 0.5);
    // The clip lasts until the restore, so the border has to be stroked after that or it would
    // lose its lower half.
    cairo_clip(m_cairo);
    Stroke(ArtShapes::RoundedRect(x + 1.5, y + 1.5, width - 3.0, height - 3.0, std::max(radius - 1.5, 0.0)), 1.0,
           ArtColour::Grey(1.0, 0.3));
    cairo_restore(m_cairo);
    // Half a pixel of inset puts a line of width 1 on whole pixels: with x at 10 it covers 10 to
    // 11. The lit rim's 1.5 places it just inside this border.
    Stroke(ArtShapes::RoundedRect(x + 0.5, y + 0.5, width - 1.0, height - 1.0, radius), 1.0, border);
}

void ArtCanvas::Blur(double radius, bool extendEdges)
{
    // Three boxes of width w have the variance of a Gaussian of this radius
    // when 3 (w^2 - 1) / 12 = radius^2.
    const int box = int(std::lround((std::sqrt(4.0 * radius * radius + 1.0) - 1.0) / 2.0));
    // A radius below about 0.87 rounds to no box at all and leaves the picture as it is. A radius
    // of 2 gives a box of 2, a window of 5 pixels.
    if (box < 1)
        return;
    cairo_surface_flush(m_surface);
    auto* pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(m_surface));
    // Cairo gives the stride in bytes; the blur steps in 32-bit pixels.
    const int stride = cairo_image_surface_get_stride(m_surface) / 4;
    for (int pass = 0; pass < 3; ++pass) {
        BoxBlur(pixels, m_height, m_width, stride, 1, box, extendEdges);
        BoxBlur(pixels, m_width, m_height, 1, stride, box, extendEdges);
    }
    cairo_surface_mark_dirty(m_surface);
}

void ArtCanvas::Paint(const ArtCanvas& other, double x, double y, double opacity)
{
    cairo_surface_flush(other.m_surface);
    cairo_save(m_cairo);
    cairo_set_source_surface(m_cairo, other.m_surface, x, y);
    cairo_paint_with_alpha(m_cairo, opacity);
    cairo_restore(m_cairo);
}

std::vector<uint8_t> ArtCanvas::ToRGBA() const
{
    cairo_surface_flush(m_surface);
    const uint8_t* data = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    std::vector<uint8_t> rgba(size_t(m_width) * m_height * 4);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            uint32_t pixel;
            // Cairo stores each pixel as one 32-bit word in the machine's byte order, so it is
            // read whole and split by shifts. Rows are found by stride, as they may be padded; the
            // output rows are packed tight.
            std::memcpy(&pixel, data + size_t(y) * stride + size_t(x) * 4, 4);
            const unsigned alpha = pixel >> 24;
            uint8_t* out = &rgba[(size_t(y) * m_width + x) * 4];
            for (int c = 0; c < 3; ++c) {
                const unsigned premultiplied = (pixel >> (16 - 8 * c)) & 255;
                // Undoes the premultiplying with rounding: 64 at alpha 128 gives 128. A clear
                // pixel becomes black, which avoids dividing by zero, and the cap stops a colour
                // above its alpha from wrapping round.
                out[c] = alpha ? uint8_t(std::min(255u, (premultiplied * 255 + alpha / 2) / alpha)) : 0;
            }
            out[3] = uint8_t(alpha);
        }
    }
    return rgba;
}
