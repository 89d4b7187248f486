#pragma once
// What the targets over a level's files share: a game-data folder of their
// own with a small map ("maps/Fuzz": a track of a fork and a loop with named
// points, its gameplay data, a background picture) and the subsystems a
// level's readers reach (files, textures, animations, effects), started once.
// Each input replaces one file of the folder and is read as the game reads
// it while a level loads, with its allocations within the game's heap
// (FuzzHeap.h, which the target includes). A damaged level is refused with
// an exception, never ended with the engine's fatal report: a target that
// exits is a finding.
#include "FuzzSupport.h"

#include "console/CommandSubsystem.h"
#include "core/QuilException.h"
#include "core/TimeSystem.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackParser.h"
#include "game/tracks/TrackPos.h"
#include "game/tracks/TrackSection.h"
#include "platform/host/TPLFormat.h"
#include "platform/host/TPLWriter.h"
#include "tests/game/scenes/LevelSubsystems.h"

#include <new>
#include <string>
#include <vector>

namespace FuzzLevelFiles
{
// A straight starting section "A" that forks into "B" and "C", and "C"
// running on into "D"; two named points.
constexpr const char* TRACK = "Verts\n{\n"
                              "Vert 100 -100 0\nVert 300 -100 0\nVert 400 -200 10\nVert 500 -300 20\n"
                              "Vert 400 -50 0\nVert 600 -50 0\nVert 700 -150 -10\n}\n"
                              "Sections\n{\n"
                              "\"A\" { 0 1 }\n\"B\" { 1 2 3 }\n\"C\" { 1 4 5 }\n\"D\" { 5 6 }\n}\n"
                              "NamedPoints\n{\n Gate (350, -120)\n Pivot (300, -100)\n}\n";
constexpr const char* GAMEPLAY_DATA = "MinScale 0.9\nMaxScale 1.1\nStartSpeed A 100\nEndSpeed D 2\nDanger D\n"
                                      "SwitchState A B\nSwitchGate { Pivot A \"Pivot\" Leg B \"Gate\" Leg C (360, 80) }\n";

using FuzzSupport::Data;
using FuzzSupport::Write;

inline void WritePicture(const std::string& name)
{
    const std::vector<uint8_t> rgba(8 * 8 * 4, 200);
    Write(name, TPLWriter::Write(*FindTPLFormatInfo(TPL_FORMAT_RGBA8), rgba.data(), 8, 8));
}

inline void StartUp(const char* name)
{
    FuzzSupport::MountDataFolder(name);
    Write("maps/Fuzz/path.zr3trk", TRACK);
    Write("maps/Fuzz/pathGamePlayData.txt", GAMEPLAY_DATA);
    Write("maps/Fuzz/Placeables.txt", "");
    for (const char* picture : {"BACK_01", "BACK_01_fgmask", "BACK_01_bgmask"})
        WritePicture(std::string("maps/Fuzz/") + picture + ".tpl");
    // Animations without a clock of their own play on the time system's,
    // which registers its commands as it starts.
    theCommandSystem.DoCreate();
    theCommandSystem->Startup();
    theTimeSystem.DoCreate();
    theTimeSystem->Startup();
    LevelSubsystems::StartRenderWindow();
    LevelSubsystems::StartAnimationsAndEffects();
}

// The map's track built from its files (the gameplay data read into it),
// and a position moved from each starting section to the track's end, by a
// ball's width at the track's scale and by a frame at the track's speed, as
// a train's balls move.
inline void BuildAndWalkTrack()
{
    const TrackParser parser(Data("maps/Fuzz/path.zr3trk"));
    const Track track(parser, Track::CREATION_MODE_NORMAL);
    for (const TrackSection* section : track.GetStartingTrackSections()) {
        TrackPos position(section);
        for (int step = 0; step < 1000 && !position.IsOffEnd(); ++step)
            position.Move(32.0f * position.GetScale() + position.GetSpeed() / 60.0f);
    }
}

// Runs one read; what the readers may throw on bad data ends it.
template <class Read>
void Try(Read read)
{
    try {
        read();
    } catch (const QuilException&) {
    } catch (const std::bad_alloc&) {
    }
}
}
