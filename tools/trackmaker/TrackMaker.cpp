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
#include "tools/trackmaker/TrackSource.h"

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
using namespace TrackSource;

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
