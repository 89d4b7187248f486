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
#include "core/QuilException.h"
#include "files/FileSystem.h"
#include "graphics/CursorSubsystem.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/TextureManager.h"
#include "platform/host/HostFolderTree.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
std::filesystem::path g_data;

void Write(const std::string& name, const std::string& text)
{
    std::ofstream(g_data / name, std::ios::binary | std::ios::trunc) << text;
}

template <class Read>
void Try(Read read)
{
    try {
        read();
    } catch (const QuilException&) {
    } catch (const FuzzSupport::FatalReport&) {
    }
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_data = FuzzSupport::MakeFolder("quil-fuzz-effects");
    std::filesystem::create_directories(g_data / "effects");
    std::filesystem::create_directories(g_data / "anims");
    theFileSystem.DoCreate();
    theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", g_data, false));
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
    Try([] { theEffectSystem->LoadEffectDefinitions(QuilPath("GameDataPath", "effects"), ".*\\.effect"); });
    theEffectSystem->Shutdown();

    Write("anims/Fuzz.animset", input);
    Try([] { theAnimSystem->RegisterAnims(); });
    theAnimSystem->Shutdown();

    Write("CustomCursors.txt", input);
    Try([] { theCursorSystem->ThreadedLoadAfterStartup(); });
    theCursorSystem->Shutdown();
    return 0;
}
