// libFuzzer target: a campaign's stage file, whose level lines read the
// level files beside it (one per mode in the target's data).
#include "FuzzHeap.h"
#include "FuzzLevelFiles.h"

#include "game/flow/StageData.h"
#include "game/flow/StagesParser.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzLevelFiles::StartUp("quil-fuzz-stages");
    for (const char* mode : {"Classic", "Puzzle", "RadirazeRorIdur", "Survival", "RororuruVezuzu", "Zivadiduv"})
        FuzzLevelFiles::Write(std::string("levels/") + mode + "/L1.lvl", "MapPath maps/Fuzz\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (FuzzSupport::MentionsInclude(text))
        return 0;
    FuzzLevelFiles::Write("levels/FuzzStages.txt", text);
    const FuzzHeap::Budget budget;
    FuzzLevelFiles::Try([] {
        std::vector<std::unique_ptr<StageData>> stages;
        StagesParser(stages).Parse("levels/FuzzStages.txt");
    });
    return 0;
}
