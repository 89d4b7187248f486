// libFuzzer target: a map's placeables file, read over the map's track and
// its named points; the placeables it made are then the target's, as they
// are the map's.
#include "FuzzHeap.h"
#include "FuzzLevelFiles.h"

#include "game/scenery/PlaceablesParser.h"
#include "game/tracks/GameObjectCollideable.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackParser.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
// Kept for the program's life and never destroyed: the track's switches
// hold emitters, which would leave the effect system after it has gone.
TrackParser* g_trackParser = nullptr;
Track* g_track = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzLevelFiles::StartUp("quil-fuzz-placeables");
    g_trackParser = new TrackParser(FuzzLevelFiles::Data("maps/Fuzz/path.zr3trk"));
    g_track = new Track(*g_trackParser, Track::CREATION_MODE_NORMAL);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (FuzzSupport::MentionsInclude(text))
        return 0;
    FuzzLevelFiles::Write("maps/Fuzz/Placeables.txt", text);
    const FuzzHeap::Budget budget;
    FuzzLevelFiles::Try([] {
        PlaceablesParser parser(*g_track, g_trackParser->GetNamedPoints());
        parser.Parse(FuzzLevelFiles::Data("maps/Fuzz/Placeables.txt"));
        for (GameObjectCollideable* placeable : parser.GetPlaceables())
            delete placeable;
    });
    return 0;
}
