#include "tests/files/FileTestSupport.h"
#include "tools/trackmaker/TrackSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace
{
namespace fs = std::filesystem;

std::string ReadTrackFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Every map's track file is committed as the track maker makes it from its
// source now.
TEST(MadeTracks, TheTrackMakerRemakesEveryCommittedTrackFile)
{
    const fs::path maker = fs::path(QUIL_ZAREL3_PATH).parent_path() / "trackmaker";
    ASSERT_TRUE(fs::exists(maker)) << maker;
    FileTestSupport::TempFolder folder;
    int made = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(QUIL_SOURCE_DIR) / "tools/trackmaker")) {
        if (entry.path().extension() != ".txt")
            continue;
        const std::string map = entry.path().stem().string();
        const fs::path output = folder.Path() / (map + ".zr3trk");
        const std::string command = "'" + maker.string() + "' '" + entry.path().string() + "' '" + output.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const fs::path committed = fs::path(QUIL_SOURCE_DIR) / "data/maps" / map / "path.zr3trk";
        EXPECT_TRUE(ReadTrackFile(output) == ReadTrackFile(committed))
            << committed << " differs from what the track maker makes now: run tools/trackmaker/make-tracks.sh";
        ++made;
    }
    EXPECT_GT(made, 0);
}

// A map's caravans' track with a source of its own is committed as the
// track maker makes it, and lies on the very curves of the map's own track,
// which the map's picture follows: only where its sections part differs.
TEST(MadeTracks, ACaravansTrackOfItsOwnLiesOnItsMapsTrack)
{
    const fs::path maker = fs::path(QUIL_ZAREL3_PATH).parent_path() / "trackmaker";
    FileTestSupport::TempFolder folder;
    int made = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(QUIL_SOURCE_DIR) / "tools/trackmaker/caravans")) {
        const std::string map = entry.path().stem().string();
        const fs::path output = folder.Path() / (map + ".zr3trk");
        const std::string command = "'" + maker.string() + "' '" + entry.path().string() + "' '" + output.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const std::string remade = ReadTrackFile(output);
        const fs::path mapFolder = fs::path(QUIL_SOURCE_DIR) / "data/maps" / map;
        EXPECT_TRUE(remade == ReadTrackFile(mapFolder / "caravans.zr3trk"))
            << map << ": run tools/trackmaker/make-tracks.sh";
        const std::string mainTrack = ReadTrackFile(mapFolder / "path.zr3trk");
        const auto verts = [](const std::string& track) { return track.substr(0, track.find("Sections")); };
        EXPECT_EQ(verts(remade), verts(mainTrack)) << map;
        ++made;
    }
    EXPECT_GT(made, 0);
}

// No caravan passes under the heads-up display, and no shot bounces there:
// wherever a track is on screen, its curve stays a ball's radius and a
// little below the HUD's two rows of text and the canopic jars (down to
// y 76), and so does each reflector, end to end. The Radiraze ror Idur maps
// have that mode's one row (down to y 46); the ammo queue's track is part
// of the HUD itself.
TEST(MadeTracks, NoTrackOrReflectorLiesUnderTheHud)
{
    const std::map<std::string, double> oneRowHud = {{"Caravanserai", 60.0}, {"obelisks", 60.0}};
    for (const auto& entry : fs::directory_iterator(fs::path(QUIL_SOURCE_DIR) / "tools/trackmaker")) {
        const std::string map = entry.path().stem().string();
        if (entry.path().extension() != ".txt" || map == "HudAmmoQueue")
            continue;
        const double top = oneRowHud.count(map) ? oneRowHud.at(map) : 100.0;
        const TrackSource::Source source = TrackSource::Read(entry.path().string());
        for (const TrackSource::Section& section : source.sections) {
            for (const TrackSource::Point3& p : TrackSource::Sample(source, section)) {
                if (p.x >= 0.0 && p.x <= 800.0) {
                    ASSERT_GE(p.y, top) << map << ": section " << section.name << " at x " << p.x;
                }
            }
        }
        for (const TrackSource::Reflector& reflector : source.reflectors)
            EXPECT_GE(std::min(reflector.y1, reflector.y2), top) << map << ": reflector " << reflector.name;
    }
}
}
