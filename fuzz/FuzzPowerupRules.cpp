// libFuzzer target: the power-up rules ("PowerupRules.txt"), read as at
// start-up into a fresh registry of the power-ups, over the game's ball sets
// (whose colours the rules name).
#include "FuzzDefinitions.h"
#include "FuzzHeap.h"

#include "game/powerups/PowerupRuleParser.h"
#include "game/powerups/Powerups.h"
#include "game/trains/GamePieceFlavor.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzDefinitions::StartUp("quil-fuzz-poweruprules");
    std::ifstream flavors(QUIL_SOURCE_DIR "/data/GamePieceFlavors.txt");
    std::ostringstream text;
    text << flavors.rdbuf();
    FuzzLevelFiles::Write("GamePieceFlavors.txt", text.str());
    GamePieceFlavor::LoadFlavors("GamePieceFlavors.txt");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (FuzzSupport::MentionsInclude(text))
        return 0;
    FuzzLevelFiles::Write("PowerupRules.txt", text);
    thePowerups.DoCreate();
    {
        const FuzzHeap::Budget budget;
        FuzzLevelFiles::Try([] { PowerupRuleParser parser("PowerupRules.txt", *thePowerups); });
    }
    thePowerups.DoDestroy();
    return 0;
}
