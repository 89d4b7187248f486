/*
 * Loads a folder of pictures into textures and draws them one at a time, scaled to the viewport's
 * height. LoadFolder splits the files into the game's and the mods', reserves list space for both,
 * and loads each within the memory it belongs to; Draw then takes whichever texture the caller
 * picks from that list. The caller also paces itself with the clock step and the pause.
 */
#include "game/flow/FullScreenPicture.h"

#include "core/AABB2.h"
#include "core/Clock.h"
#include "core/DataFileMemory.h"
#include "core/LogSystem.h"
#include "core/ReserveForMods.h"
#include "core/Rgba.h"
#include "core/ThreadImplementation.h"
#include "core/ThreadSystem.h"
#include "core/TimeSystem.h"
#include "files/FileSystem.h"
#include "files/QuilPath.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <optional>
#include <set>

namespace
{
// Sleeping 15 ms after a frame holds these screens to about 66 frames a second at most.
constexpr unsigned int PAUSE_AFTER_DRAWING_MS = 15;
}

// A mod's pictures (any the game's list does not name) are made and kept in
// the mods' part of the memory, with their place in the list: those the
// part cannot hold are left out, counted in one red line.
std::vector<Texture*> FullScreenPicture::LoadFolder(const QuilPath& folder)
{
    // The set is sorted, which gives the returned list its path order.
    const std::set<QuilPath> files =
        theFileSystem->GetFileList(folder, ".*", false, PlatformFileSystem::SEARCH_FILES);
    const auto mods = static_cast<std::size_t>(
        std::count_if(files.begin(), files.end(), [](const QuilPath& file) { return !theFileSystem->IsGameFile(file); }));
    std::vector<Texture*> pictures;
    // Room is the number of mods' pictures that may still be added; the game's files do not use it
    // up.
    std::size_t room = ReserveForMods(pictures, files.size() - mods, mods, folder.GetStringVersion());
    std::size_t leftOut = 0;
    for (const QuilPath& file : files) {
        const QuilPath name = file.GetWithoutExtension();
        // The search covers the whole path, so "_alpha" in a folder's name would skip the files in
        // it too.
        if (name.GetStringVersion().find("_alpha") != std::string::npos)
            continue;
        const bool isMods = !theFileSystem->IsGameFile(file);
        if (isMods && room == 0) {
            ++leftOut;
            continue;
        }
        // Declared outside the try so that the handler can still reach a texture whose load threw.
        Texture* picture = nullptr;
        try {
            // Engaged for a mods' file only. It closes on each way out of the try block, before
            // the handler runs, so the next file starts outside the mods' part.
            std::optional<DataFileMemory::Scope> scope;
            if (isMods)
                scope.emplace(folder.GetStringVersion(), true, false);
            picture = theTextureManager->GetTextureForName(name, nullptr, true);
            if (!picture || picture->IsLoaded())
                continue;
            if (!picture->Load()) {
                delete picture;
                continue;
            }
            pictures.push_back(picture);
            // Only a picture that was kept takes a place. Room cannot drop below zero, as a mods'
            // file met with none left was skipped above.
            room -= isMods ? 1 : 0;
        } catch (const std::bad_alloc&) {
            // Running out of memory on one of the game's own pictures is not tolerated: it goes on
            // to the caller.
            if (!isMods)
                throw;
            // A picture whose load ran out is left out as one that failed.
            if (picture && !picture->IsLoaded())
                delete picture;
            ++leftOut;
        }
    }
    if (leftOut > 0) {
        char why[DataFileMemory::WHY_SIZE];
        DataFileMemory::TellWhyRefused(why, sizeof why, "the memory the game leaves mods cannot hold them");
        theLog->Printf(Rgba::RED, "ERROR: %zu of the mods' pictures in '%s' are left out: %s.\n", leftOut,
                       folder.GetStringVersion().c_str(), why);
    }
    return pictures;
}

void FullScreenPicture::Draw(const Texture& picture, const Rgba& colour)
{
    const AABB2& bounds = theGameRenderWindow->GetViewportBounds();
    const float height = bounds.CalcSize().y;
    const Vector2 size = picture.GetSize();
    // The width follows the picture's aspect: 1024 by 512 in a viewport 720 high is drawn 1440
    // wide, running past both sides equally if the viewport is narrower. A picture of no height
    // gets no width, which avoids dividing by zero.
    const float width = size.y > 0.0f ? height * size.x / size.y : 0.0f;
    theRenderer->DrawTexturedRectCentered2d(picture, bounds.CalcCenter(), Vector2(width, height), 0.0f, Vector2::ONE,
                                            colour);
}

void FullScreenPicture::PauseAfterDrawing()
{
    theThreadSystem->GetImplementation()->Sleep(PAUSE_AFTER_DRAWING_MS);
}

double FullScreenPicture::GetApplicationStep()
{
    return theTimeSystem->GetApplicationClock()->GetLastDeltaSeconds();
}
