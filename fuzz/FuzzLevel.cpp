// libFuzzer target: a level file, read as a level of each mode, and the
// map it names built as a level's loading builds it.
#include "FuzzHeap.h"
#include "FuzzLevelFiles.h"

#include "game/flow/CreateLevelData.h"
#include "game/scenes/LevelData.h"
#include "game/scenes/Map.h"
#include "game/tracks/GameObjectCollideable.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzLevelFiles::StartUp("quil-fuzz-level");
    return 0;
}

// One text is tried as a level of six modes in turn, and a mode that refuses it does not stop the
// ones after it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (FuzzSupport::MentionsInclude(text))
        return 0;
    // The budget starts after the input is copied, so that copy is not charged. All six modes draw
    // on this one budget, along with the writes of the level file.
    const FuzzHeap::Budget budget;
    for (const char* mode : {"Classic", "Puzzle", "RadirazeRorIdur", "Survival", "RororuruVezuzu", "Zivadiduv"}) {
        FuzzLevelFiles::Write(std::string("levels/") + mode + "/Fuzz.lvl", text);
        FuzzLevelFiles::Try([mode] {
            const std::unique_ptr<LevelData> level = CreateLevelData(FuzzLevelFiles::Data("levels"), mode, "Fuzz.lvl");
            // Returning here leaves only this mode's read; the loop goes on to the next.
            if (!level || level->GetName().empty())
                return;
            std::vector<GameObjectCollideable*> collideables;
            const Map map(*level, collideables);
            // The map hands over raw pointers, so they are deleted here, while the map and its
            // level are still alive.
            for (GameObjectCollideable* collideable : collideables)
                delete collideable;
        });
    }
    return 0;
}
