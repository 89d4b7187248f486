// libFuzzer target: the ball sets ("GamePieceFlavors.txt"), read as at
// start-up; then each listed colour looked up in the set made current, and
// a colour drawn among them, as a level's loading does.
#include "FuzzDefinitions.h"
#include "FuzzHeap.h"

#include "game/trains/GamePieceFlavor.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzDefinitions::StartUp("quil-fuzz-ballsets");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (FuzzSupport::MentionsInclude(text))
        return 0;
    FuzzLevelFiles::Write("GamePieceFlavors.txt", text);
    {
        const FuzzHeap::Budget budget;
        FuzzLevelFiles::Try([] {
            GamePieceFlavor::LoadFlavors("GamePieceFlavors.txt");
            const std::vector<std::string> names = {"red", "green", "blue", "yellow", "purple", "wild"};
            for (const std::string& name : names)
                GamePieceFlavor::GetSpecificFlavor(name);
            GamePieceFlavor::GetRandomFlavor(names);
        });
    }
    GamePieceFlavor::UnloadForTesting();
    return 0;
}
