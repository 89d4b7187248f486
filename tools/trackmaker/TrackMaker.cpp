// trackmaker: turns a level's track, written as a few control points per
// section, into a track file of the block form, sampling each section as a
// smooth curve with vertices a few units apart.
//
//     trackmaker SOURCE OUTPUT
//
// The source is plain text in game coordinates (the 800 x 600 gameplay
// region, y down); '#' starts a comment:
//
//     spacing 6                       the largest distance between vertices
//     section Name                    a section through its control points,
//       x y z                         z being the height that scales objects
//       ...
//     end
//     reflector Name x1 y1 x2 y2      a wall that shots bounce off
//     point Name x y                  a named point for the map
//
// Sections that are to join share their end control points exactly; where
// they join, the curve runs on smoothly into the neighbour. The track file
// holds y pointing up, so every y is negated on writing. The same source
// always gives the same bytes.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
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

[[noreturn]] void Fail(const std::string& file, int line, const std::string& message)
{
    throw std::runtime_error(file + ":" + std::to_string(line) + ": " + message);
}

Source Read(const std::string& file)
{
    std::ifstream stream(file);
    if (!stream)
        throw std::runtime_error(file + ": cannot be read");
    Source source;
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
            std::istringstream numbers(text);
            if (!(numbers >> p.x >> p.y >> p.z))
                Fail(file, line, "a control point needs x, y and z");
            open->controls.push_back(p);
        } else if (word == "end") {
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
Point3 GhostBefore(const Source& source, const Section& section)
{
    for (const Section& other : source.sections)
        if (&other != &section && other.controls.back() == section.controls.front())
            return other.controls[other.controls.size() - 2];
    return section.controls[0] * 2.0 - section.controls[1];
}

Point3 GhostAfter(const Source& source, const Section& section)
{
    for (const Section& other : source.sections)
        if (&other != &section && other.controls.front() == section.controls.back())
            return other.controls[1];
    const std::size_t n = section.controls.size();
    return section.controls[n - 1] * 2.0 - section.controls[n - 2];
}

Point3 CatmullRom(const Point3& p0, const Point3& p1, const Point3& p2, const Point3& p3, double t)
{
    const double t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0 + (p2 - p0) * t + (p0 * 2.0 - p1 * 5.0 + p2 * 4.0 - p3) * t2 +
            (p1 * 3.0 - p0 - p2 * 3.0 + p3) * t3) *
           0.5;
}

std::vector<Point3> Sample(const Source& source, const Section& section)
{
    std::vector<Point3> points{section.controls.front()};
    std::vector<Point3> c{GhostBefore(source, section)};
    c.insert(c.end(), section.controls.begin(), section.controls.end());
    c.push_back(GhostAfter(source, section));
    for (std::size_t i = 1; i + 2 < c.size(); ++i) {
        const Point3 chord = c[i + 1] - c[i];
        const int pieces = std::max(1, static_cast<int>(std::ceil(std::hypot(chord.x, chord.y) / source.spacing)));
        for (int k = 1; k <= pieces; ++k)
            points.push_back(k == pieces ? c[i + 1] : CatmullRom(c[i - 1], c[i], c[i + 1], c[i + 2],
                                                                  static_cast<double>(k) / pieces));
    }
    return points;
}

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string result = text;
    return result == "-0.00" ? "0.00" : result;
}

std::string Vert(const Point3& p)
{
    return Number(p.x) + " " + Number(-p.y) + " " + Number(p.z);
}

void Write(const Source& source, const std::string& file)
{
    std::vector<std::string> verts;
    // Section ends are shared by the sections meeting there.
    std::map<std::string, std::size_t> ends;
    std::ostringstream sections;
    for (const Section& section : source.sections) {
        const std::vector<Point3> points = Sample(source, section);
        sections << "    \"" << section.name << "\"\n    {\n       ";
        for (std::size_t i = 0; i < points.size(); ++i) {
            const std::string vert = Vert(points[i]);
            const bool isEnd = i == 0 || i + 1 == points.size();
            std::size_t index = verts.size();
            if (isEnd && ends.count(vert))
                index = ends[vert];
            else
                verts.push_back(vert);
            if (isEnd)
                ends[vert] = index;
            sections << " " << index;
            if (i % 16 == 15 && i + 1 < points.size())
                sections << "\n       ";
        }
        sections << "\n    }\n";
    }

    std::ofstream out(file, std::ios::binary);
    out << "// Made by tools/trackmaker from its source; edit the source, not this file.\n";
    out << "Verts\n{\n";
    for (const std::string& vert : verts)
        out << "    Vert " << vert << "\n";
    out << "}\n\nSections\n{\n" << sections.str() << "}\n\nReflectors\n{\n";
    for (const Reflector& r : source.reflectors)
        out << "    \"" << r.name << "\" { (" << Number(r.x1) << ", " << Number(-r.y1) << ") to (" << Number(r.x2)
            << ", " << Number(-r.y2) << ") }\n";
    out << "}\n\nNamedPoints\n{\n";
    for (const auto& [name, point] : source.points)
        out << "    \"" << name << "\" (" << Number(point.first) << ", " << Number(-point.second) << ")\n";
    out << "}\n";
    if (!out)
        throw std::runtime_error(file + ": cannot be written");
}
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: trackmaker SOURCE OUTPUT\n";
        return 2;
    }
    try {
        Write(Read(argv[1]), argv[2]);
    } catch (const std::exception& error) {
        std::cerr << "trackmaker: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
