// libFuzzer target: the UI's files of the game data. Each input is read as
// the style table, as the screen file (the screens built as at start-up) and
// as the resource-group file over three screens, with the UI over a
// renderer, textures, the animation system and the fonts.
#include "FuzzFatalReport.h"
#include "FuzzHeap.h"
#include "FuzzSupport.h"

#include "animation/AnimSystem.h"
#include "core/TimeSystem.h"
#include "files/ParseBuffer.h"
#include "graphics/FontSystem.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/TextureManager.h"
#include "ui/GameUI.h"
#include "ui/UIStyleManager.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

using FuzzSupport::Try;
using FuzzSupport::Write;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::MountDataFolder("quil-fuzz-ui");
    std::filesystem::create_directories(FuzzSupport::DataFolder() / "locale" / "fonts");
    for (const char* file : {"Engine_Common.fontdef", "Engine_Common0.tpl"})
        std::filesystem::copy_file(std::filesystem::path(QUIL_SOURCE_DIR) / "data/locale/fonts" / file,
                                   FuzzSupport::DataFolder() / "locale/fonts" / file);
    theRenderer.DoCreate();
    theTextureManager.DoCreate();
    theFontSystem.Create();
    theFontSystem.Startup();
    theAnimSystem.DoCreate();
    theAnimSystem.SetDoneWithThreadedLoad(true);
    theTimeSystem.DoCreate();
    theGameUI.DoCreate();
    theGameUI->Startup();
    theGameUI->SetShouldUseResourceGroup(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (FuzzSupport::MentionsInclude(input))
        return 0;
    const FuzzHeap::Budget budget;
    Try([&] {
        ParseBuffer buffer(input, "UIStyles.txt", ParseBuffer::REPORT_EXCEPTION);
        UIStyleManager::LoadUIStylesFromBuffer(buffer);
    });
    UIStyleManager::ClearUIStyles();

    Write("ResourceGroups.txt", "Group Menu { Screens { A } }\n");
    Write("UIScreenLayout.txt", input);
    Try([] { theGameUI->BuildUIScreens(); });

    Write("UIScreenLayout.txt", "screen A { }\nscreen B { }\nscreen C { }\n");
    Write("ResourceGroups.txt", input);
    Try([] { theGameUI->BuildUIScreens(); });
    // As the game's next frame does with the screens a rebuild retired.
    theGameUI->DeleteScreens();
    return 0;
}
