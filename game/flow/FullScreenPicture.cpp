#include "game/flow/FullScreenPicture.h"

#include "core/AABB2.h"
#include "core/Clock.h"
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

namespace
{
constexpr unsigned int PAUSE_AFTER_DRAWING_MS = 15;
}

std::vector<Texture*> FullScreenPicture::LoadFolder(const QuilPath& folder)
{
    std::vector<Texture*> pictures;
    for (const QuilPath& file : theFileSystem->GetFileList(folder, ".*", false, PlatformFileSystem::SEARCH_FILES)) {
        const QuilPath name = file.GetWithoutExtension();
        if (name.GetStringVersion().find("_alpha") != std::string::npos)
            continue;
        Texture* picture = theTextureManager->GetTextureForName(name, nullptr, true);
        if (!picture || picture->IsLoaded())
            continue;
        if (picture->Load())
            pictures.push_back(picture);
        else
            delete picture;
    }
    return pictures;
}

void FullScreenPicture::Draw(const Texture& picture, const Rgba& colour)
{
    const AABB2& bounds = theGameRenderWindow->GetViewportBounds();
    const float height = bounds.CalcSize().y;
    const Vector2 size = picture.GetSize();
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
