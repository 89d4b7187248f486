// libFuzzer target: the effect, animation-set and cursor files of the game
// data. Each input is read as an effect file, as an animation set and as the
// cursor file, each by its system as at start-up, which then lets go of
// what it read.
#include "FuzzFatalReport.h"
#include "FuzzHeap.h"
#include "FuzzSupport.h"

#include "animation/AnimSystem.h"
#include "animation/EffectSystem.h"
#include "console/CommandSubsystem.h"
#include "console/GameVarManagerSubsystem.h"
#include "graphics/CursorSubsystem.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/TextureManager.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

using FuzzSupport::Try;
using FuzzSupport::Write;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::MountDataFolder("quil-fuzz-effects");
    std::filesystem::create_directories(FuzzSupport::DataFolder() / "effects");
    std::filesystem::create_directories(FuzzSupport::DataFolder() / "anims");
    theGameVarManager.Create();
    theGameVarManager.Startup();
    theCommandSystem.Create();
    theCommandSystem.Startup();
    theRenderer.DoCreate();
    theTextureManager.DoCreate();
    theAnimSystem.DoCreate();
    theAnimSystem.SetDoneWithThreadedLoad(true);
    theEffectSystem.Create();
    theEffectSystem.Startup();
    theCursorSystem.Create();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (FuzzSupport::MentionsInclude(input))
        return 0;
    const FuzzHeap::Budget budget;
    Write("effects/Fuzz.effect", input);
    Try([] { theEffectSystem->LoadEffectDefinitions(FuzzSupport::Data("effects"), ".*\\.effect"); });
    theEffectSystem->Shutdown();

    Write("anims/Fuzz.animset", input);
    Try([] { theAnimSystem->RegisterAnims(); });
    theAnimSystem->Shutdown();

    Write("CustomCursors.txt", input);
    Try([] { theCursorSystem->ThreadedLoadAfterStartup(); });
    theCursorSystem->Shutdown();
    return 0;
}
