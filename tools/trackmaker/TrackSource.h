/*
 * Parses the line-based source into a plain structure, then turns a section's control points into
 * a Catmull-Rom polyline. Reading stops at the first bad line with an exception, so a returned
 * Source has a positive spacing and at least two controls in every section. Sampling relies on
 * both, and also looks through the other sections of the same Source for neighbours, so it should
 * run only once the whole file is read.
 */
#pragma once
// A track's source as tools/trackmaker reads it (the format is described at
// the top of TrackMaker.cpp), and the smooth curve it samples from each
// section. The art tool reads the same source, so a map's picture follows
// the curves its track file holds.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace TrackSource
{
// Equality is exact, with no tolerance: two sections join only if x, y and z all match.
struct Point3
{
    double x = 0.0, y = 0.0, z = 0.0;
    bool operator==(const Point3&) const = default;
    Point3 operator+(const Point3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Point3 operator-(const Point3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Point3 operator*(double f) const { return {x * f, y * f, z * f}; }
};

struct Section
{
    std::string name;
    std::vector<Point3> controls;
};

struct Reflector
{
    std::string name;
    double x1, y1, x2, y2;
};

struct Source
{
    double spacing = 6.0;
    std::vector<Section> sections;
    std::vector<Reflector> reflectors;
    std::vector<std::pair<std::string, std::pair<double, double>>> points;
};

[[noreturn]] inline void Fail(const std::string& file, int line, const std::string& message)
{
    throw std::runtime_error(file + ":" + std::to_string(line) + ": " + message);
}

inline Source Read(const std::string& file)
{
    std::ifstream stream(file);
    if (!stream)
        throw std::runtime_error(file + ": cannot be read");
    Source source;
    // Points into source.sections. It stays valid because no section can be added while one is
    // open: until "end", each line is read as a control point.
    Section* open = nullptr;
    std::string text;
    for (int line = 1; std::getline(stream, text); ++line) {
        text = text.substr(0, text.find('#'));
        std::istringstream words(text);
        std::string word;
        if (!(words >> word))
            continue;
        if (open && word != "end") {
            Point3 p;
            // Parses the line afresh, because reading the first word has already consumed x.
            std::istringstream numbers(text);
            if (!(numbers >> p.x >> p.y >> p.z))
                Fail(file, line, "a control point needs x, y and z");
            open->controls.push_back(p);
        } else if (word == "end") {
            // The ghost points index the second and the last but one control, so two is the
            // minimum.
            if (!open || open->controls.size() < 2)
                Fail(file, line, "a section needs at least two control points");
            open = nullptr;
        } else if (word == "spacing") {
            if (!(words >> source.spacing) || source.spacing <= 0.0)
                Fail(file, line, "spacing needs a positive number");
        } else if (word == "section") {
            source.sections.push_back({});
            open = &source.sections.back();
            if (!(words >> open->name))
                Fail(file, line, "a section needs a name");
        } else if (word == "reflector") {
            Reflector r;
            if (!(words >> r.name >> r.x1 >> r.y1 >> r.x2 >> r.y2))
                Fail(file, line, "a reflector needs a name and two points");
            source.reflectors.push_back(r);
        } else if (word == "point") {
            std::string name;
            double x, y;
            if (!(words >> name >> x >> y))
                Fail(file, line, "a point needs a name, x and y");
            source.points.push_back({name, {x, y}});
        } else {
            Fail(file, line, "unknown word '" + word + "'");
        }
    }
    if (open)
        throw std::runtime_error(file + ": section '" + open->name + "' has no end");
    return source;
}

// The control point before the first one: the joined section's last but
// one, or the first mirrored through its neighbour.
inline Point3 GhostBefore(const Source& source, const Section& section)
{
    // Sections are told apart by address, so the argument must be an element of source.sections,
    // not a copy. The first match in file order wins, and only an end meeting a start counts as a
    // join.
    for (const Section& other : source.sections)
        if (&other != &section && other.controls.back() == section.controls.front())
            return other.controls[other.controls.size() - 2];
    // With controls at x = 10 and 16, the ghost lies at x = 4.
    return section.controls[0] * 2.0 - section.controls[1];
}

inline Point3 GhostAfter(const Source& source, const Section& section)
{
    for (const Section& other : source.sections)
        if (&other != &section && other.controls.front() == section.controls.back())
            return other.controls[1];
    const std::size_t n = section.controls.size();
    return section.controls[n - 1] * 2.0 - section.controls[n - 2];
}

// Gives p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the tangents.
inline Point3 CatmullRom(const Point3& p0, const Point3& p1, const Point3& p2, const Point3& p3, double t)
{
    const double t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0 + (p2 - p0) * t + (p0 * 2.0 - p1 * 5.0 + p2 * 4.0 - p3) * t2 +
            (p1 * 3.0 - p0 - p2 * 3.0 + p3) * t3) *
           0.5;
}

inline std::vector<Point3> Sample(const Source& source, const Section& section)
{
    std::vector<Point3> points{section.controls.front()};
    std::vector<Point3> c{GhostBefore(source, section)};
    c.insert(c.end(), section.controls.begin(), section.controls.end());
    c.push_back(GhostAfter(source, section));
    // With the two ghosts, n controls make n + 2 entries, so i covers the n - 1 real spans.
    for (std::size_t i = 1; i + 2 < c.size(); ++i) {
        const Point3 chord = c[i + 1] - c[i];
        // Height is left out of the length. With spacing 6, a chord of 20 gives 4 pieces;
        // coinciding points still give one.
        const int pieces = std::max(1, static_cast<int>(std::ceil(std::hypot(chord.x, chord.y) / source.spacing)));
        // Starts at 1 because the span's first point is already stored. The last piece copies the
        // control itself, so rounding cannot separate joined ends.
        for (int k = 1; k <= pieces; ++k)
            points.push_back(k == pieces ? c[i + 1] : CatmullRom(c[i - 1], c[i], c[i + 1], c[i + 2],
                                                                  static_cast<double>(k) / pieces));
    }
    return points;
}
}
