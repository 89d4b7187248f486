// libFuzzer target: a map's info file, read into the map as the map reads
// it while it is built.
#include "FuzzHeap.h"
#include "FuzzLevelFiles.h"

#include "game/flow/CreateLevelData.h"
#include "game/scenes/LevelData.h"
#include "game/scenes/Map.h"
#include "game/scenes/MapInfoParser.h"
#include "game/tracks/GameObjectCollideable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
std::unique_ptr<LevelData> g_level;
// Built from g_level, so it has to be destroyed first.
std::unique_ptr<Map> g_map;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzLevelFiles::StartUp("quil-fuzz-mapinfo");
    FuzzLevelFiles::Write("levels/Classic/Fuzz.lvl", "MapPath maps/Fuzz\n");
    g_level = CreateLevelData(FuzzLevelFiles::Data("levels"), "Classic", "Fuzz.lvl");
    std::vector<GameObjectCollideable*> collideables;
    g_map = std::make_unique<Map>(*g_level, collideables);
    // Exit handlers run in the reverse order of their registration, so this one, registered after
    // start-up, frees the map and then its level before statics constructed earlier are destroyed.
    std::atexit([] {
        g_map.reset();
        g_level.reset();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (FuzzSupport::MentionsInclude(text))
        return 0;
    FuzzLevelFiles::Write("maps/FuzzMapInfo.txt", text);
    const FuzzHeap::Budget budget;
    // The map is not rebuilt between inputs: whatever one parse sets in it is still there for the
    // next, so a finding may depend on the inputs that ran before it.
    FuzzLevelFiles::Try([] { MapInfoParser(*g_map).Parse(FuzzLevelFiles::Data("maps/FuzzMapInfo.txt")); });
    return 0;
}
