// libFuzzer target: the treasure flavours ("TreasureFlavors.txt"), read as
// at start-up into a registry of the input's own, then each looked up by
// name as a level's treasures are.
#include "FuzzDefinitions.h"
#include "FuzzHeap.h"

#include "game/powerups/Treasures.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzDefinitions::StartUp("quil-fuzz-treasures");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (FuzzSupport::MentionsInclude(text))
        return 0;
    FuzzLevelFiles::Write("TreasureFlavors.txt", text);
    const FuzzHeap::Budget budget;
    FuzzLevelFiles::Try([] {
        Treasures treasures;
        treasures.LoadFlavors("TreasureFlavors.txt");
        for (const char* name : {"Ruby", "Emerald", "Sapphire", "Topaz"})
            treasures.GetTreasureFlavorForName(name);
    });
    return 0;
}
