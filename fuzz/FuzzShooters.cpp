// libFuzzer target: the shooters ("ShooterDefs.txt"), read as at start-up
// into a list of the input's own.
#include "FuzzDefinitions.h"
#include "FuzzHeap.h"

#include "game/shooter/ShooterData.h"
#include "game/shooter/ShooterDataParser.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzDefinitions::StartUp("quil-fuzz-shooters");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (FuzzSupport::MentionsInclude(text))
        return 0;
    FuzzLevelFiles::Write("ShooterDefs.txt", text);
    const FuzzHeap::Budget budget;
    FuzzLevelFiles::Try([] {
        std::vector<ShooterData> shooters;
        ShooterDataParser(shooters).Parse("ShooterDefs.txt");
    });
    return 0;
}
