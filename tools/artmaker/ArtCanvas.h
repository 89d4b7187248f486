#pragma once
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// A colour with straight alpha, each channel 0 to 1.
struct ArtColour
{
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double a = 1.0;

    // 0xRRGGBB
    static ArtColour Hex(uint32_t rgb, double alpha = 1.0);
    static ArtColour Grey(double level, double alpha = 1.0) { return {level, level, level, alpha}; }
    ArtColour WithAlpha(double alpha) const { return {r, g, b, alpha}; }
    // Towards white (amount > 0) or black (amount < 0).
    ArtColour Lighter(double amount) const;
};

// A point of a gradient: offset 0 to 1 along it.
struct ArtStop
{
    double offset;
    ArtColour colour;
};

// Adds a path to the cairo context; the canvas fills, strokes or shadows it.
using ArtShape = std::function<void(cairo_t*)>;

namespace ArtShapes
{
ArtShape Circle(double cx, double cy, double radius);
ArtShape Ellipse(double cx, double cy, double rx, double ry);
ArtShape RoundedRect(double x, double y, double width, double height, double radius);
// A star of `points` tips, the first pointing up.
ArtShape Star(double cx, double cy, int points, double outer, double inner);
// Everything within halfWidth of the line through the points (x, y), as one
// outline with round ends; for a line that bends gently beside the width.
ArtShape Band(const std::vector<std::pair<double, double>>& line, double halfWidth);
}

// A picture drawn with cairo: an ARGB surface, transparent at first, drawn
// with the best anti-aliasing. The helpers below give the pictures of every
// family the same look; Cairo() is there for anything they do not cover.
class ArtCanvas
{
public:
    ArtCanvas(int width, int height);
    ~ArtCanvas();
    ArtCanvas(const ArtCanvas&) = delete;
    ArtCanvas& operator=(const ArtCanvas&) = delete;

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    cairo_t* Cairo() const { return m_cairo; }

    void Clear(ArtColour colour);
    void Fill(const ArtShape& shape, ArtColour colour);
    // Top to bottom between the two heights.
    void FillVertical(const ArtShape& shape, double top, double bottom, ArtColour topColour, ArtColour bottomColour);
    void FillRadial(const ArtShape& shape, double cx, double cy, double radius, const std::vector<ArtStop>& stops);
    // Round caps and joins.
    void Stroke(const ArtShape& shape, double width, ArtColour colour);
    // The shape's blurred silhouette, offset, under whatever is drawn next.
    void SoftShadow(const ArtShape& shape, double dx, double dy, double blur, ArtColour colour);
    // A glossy white ellipse fading towards its rim.
    void Highlight(double cx, double cy, double rx, double ry, double opacity);
    // A round light of the colour, fading to nothing at the radius; the
    // higher the sharpness, the smaller its bright core.
    void Glow(double cx, double cy, double radius, ArtColour colour, double sharpness = 2.0);
    // A glossy ball of the colour lit from the upper left: shaded body, a
    // darker rim, a highlight and a faint light bounced from below.
    void Sphere(double cx, double cy, double radius, ArtColour colour);
    // A panel: soft shadow, vertical gradient, a thin lighter rim at the top
    // and a border.
    void RoundedPanel(double x, double y, double width, double height, double radius, ArtColour top,
                      ArtColour bottom, ArtColour border);
    // Blurs everything drawn so far (three box passes, close to a Gaussian
    // of that radius). Beyond the picture's edges is clear, or with
    // extendEdges the picture goes on as its edge pixels: a mask whose
    // shapes run off the picture stays as opaque up to its last pixel.
    void Blur(double radius, bool extendEdges = false);
    // Draws another canvas onto this one at (x, y).
    void Paint(const ArtCanvas& other, double x, double y, double opacity = 1.0);

    // Straight-alpha RGBA bytes, rows top first.
    std::vector<uint8_t> ToRGBA() const;

private:
    cairo_surface_t* m_surface;
    cairo_t* m_cairo;
    int m_width;
    int m_height;
};
