/*
 * Fits the game's virtual 2D picture into the screen and hands the resulting pixel rectangle to
 * the renderer. SetupViewport stores the two virtual boxes; after that, each ApplyViewport works
 * the rectangle out afresh from those boxes, the window size, the zoom variable and the pixel
 * aspect. SetupViewport has to come before the other viewport calls, because the fit divides by
 * the sizes of the boxes. Key presses and events come back in through the handlers that Startup
 * registers, and change the full-screen state or the zoom.
 */
#include "graphics/GameRenderWindow.h"

#include "console/GameVarBool.h"
#include "console/GameVarStreamableType.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "graphics/PlatformVideoSystem.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/VideoDevice.h"
#include "graphics/VideoMode.h"
#include "graphics/VideoSubsystem.h"
#include "input/InputChannel.h"
#include "input/InputEvent.h"
#include "input/InputSubsystem.h"

// The stored window settings: the profile chunk fills them; only the zoom
// takes part in drawing.
GameVarUnsigned gv_RenderWidth("RenderWidth", 1024u);
GameVarUnsigned gv_RenderHeight("RenderHeight", 768u);
GameVarBool gv_RenderFullscreen("RenderFullscreen", false);
// A television hides the picture's edges, so its zoom would start half way;
// the PC's screen shows them all (HostGameRenderWindow), so it starts at the
// whole picture.
GameVarFloat gv_SafeRegionZoomParam("SafeRegionZoomParam", 1.0f, GameVar::ARCHIVE);

namespace
{
// A pixel aspect this close to square counts as square when fitting the viewport.
float SnapSquarePixels(float pixelAspectRatio)
{
    return pixelAspectRatio > 0.98f && pixelAspectRatio < 1.02f ? 1.0f : pixelAspectRatio;
}
}

void GameRenderWindow::Startup()
{
    // The platform part goes first: the render context below is made from its window handle and
    // full-screen state.
    PlatformStartup();
    m_ready = true;
    m_renderContext = theRenderer->CreateRenderContextForWindow(GetWindowHandle(), IsFullscreen());
    theRenderer->SetDefaultRenderContext(m_renderContext);
    // The input system is an optional requirement, so it may not be there; the window then runs
    // without the Alt+Return handler.
    if (theInputSystem.IsReady())
        theInputSystem->RegisterHandlerCallback([this](const InputEvent& event) { return ProcessInputEvent(event); },
                                                nullptr);
    theEventSystem->Register("IncreaseSafeRegionZoomParam",
                             EventSlot(this, &GameRenderWindow::OnIncreaseSafeRegionZoomParam));
    theEventSystem->Register("DecreaseSafeRegionZoomParam",
                             EventSlot(this, &GameRenderWindow::OnDecreaseSafeRegionZoomParam));
}

void GameRenderWindow::ThreadedLoadAfterStartup()
{
    // This runs after Startup, so the window and its render context already exist when the
    // profile's settings arrive.
    LoadProfileData();
}

void GameRenderWindow::Shutdown()
{
    PlatformShutdown();
}

const VideoMode& GameRenderWindow::GetCurrentVideoMode()
{
    // The video system must have at least one device, and that device a current mode, as neither
    // is checked here.
    return *theVideoSystem->GetDevices().front()->GetCurrentVideoMode();
}

float GameRenderWindow::GetPixelAspectRatio() const
{
    return GetCurrentVideoMode().GetPixelAspectRatio();
}

IntVector2 GameRenderWindow::PlatformGetSafeRegionSize() const
{
    if (IsWidescreen())
        return GetSize();
    // The casts drop the fraction: a 640 x 480 picture gives 540 x 409.
    return IntVector2(static_cast<int>(0.844f * GetWidth()), static_cast<int>(0.853f * GetHeight()));
}

std::vector<std::string> GameRenderWindow::GetVideoModeDescriptions() const
{
    return theVideoSystem->GetVideoModeDescriptions(0, 800, 600);
}

void GameRenderWindow::SetupViewport(const Vector2& gameplayRegionSize, const Vector2& viewportSize)
{
    m_gameplayRegionBounds = AABB2(Vector2(0.0f, 0.0f), gameplayRegionSize);
    // Half the surplus goes on each side, so the gameplay region keeps its origin at (0, 0). With
    // 800 x 600 inside 1067 x 600 the margin is (133.5, 0), and the viewport runs from x = -133.5
    // to 933.5.
    const Vector2 margin = (viewportSize - gameplayRegionSize) * 0.5f;
    m_viewportBounds = AABB2(Vector2(0.0f, 0.0f) - margin, gameplayRegionSize + margin);
    ApplyViewport();
}

void GameRenderWindow::RestoreViewport() const
{
    ApplyViewport();
}

void GameRenderWindow::ClearScreenAndRestoreViewport(const Rgba& colour) const
{
    // The limits are lifted before the clear so that it also reaches the picture outside the
    // game's rectangle, which is put back afterwards.
    theRenderer->ResetViewportAndScissor();
    theRenderer->ClearScreen(colour);
    ApplyViewport();
}

void GameRenderWindow::ApplyViewport() const
{
    IntVector2 topLeft;
    IntVector2 size;
    GetViewportScreenXYAndSize(topLeft, size);
    theRenderer->ResetScissor();
    theRenderer->SetViewport(topLeft, size);
    theRenderer->SetScissor(topLeft, size);
    theRenderer->SetCoordinateSystem2d(m_viewportBounds);
}

IntVector2 GameRenderWindow::GetSize() const
{
    return IntVector2(static_cast<int>(GetWidth()), static_cast<int>(GetHeight()));
}

Vector2 GameRenderWindow::GetSizeFloat() const
{
    return Vector2(static_cast<float>(GetWidth()), static_cast<float>(GetHeight()));
}

IntVector2 GameRenderWindow::GetSafeRegionSize() const
{
    const IntVector2 platform = PlatformGetSafeRegionSize();
    // The zoom blends between the two sizes: a platform width of 540 in a picture 640 wide becomes
    // 590 at zoom 0.5. Where the platform region is already the whole picture, the difference is
    // zero and the zoom has no effect.
    return platform + (GetSize() - platform) * gv_SafeRegionZoomParam.Get();
}

Vector2 GameRenderWindow::GetSafeRegionSizeFloat() const
{
    const IntVector2 size = GetSafeRegionSize();
    return Vector2(static_cast<float>(size.x), static_cast<float>(size.y));
}

void GameRenderWindow::GetViewportScreenXYAndSize(IntVector2& topLeft, IntVector2& size) const
{
    const Vector2 safe = GetSafeRegionSizeFloat();
    const Vector2 viewport = m_viewportBounds.CalcSize();
    const Vector2 gameplay = m_gameplayRegionBounds.CalcSize();
    const float viewportAspect = viewport.x / viewport.y;
    const float gameplayAspect = gameplay.x / gameplay.y;
    const float pixelAspect = SnapSquarePixels(GetPixelAspectRatio());
    // When the gameplay region is at least as wide in shape as the safe region, the width is the
    // limit. At 640 x 480, zoom 1 and square pixels, both shapes are 4:3, so the size becomes 854
    // x 480 and the left edge -107: the sides of the viewport fall outside the picture.
    if (gameplayAspect >= pixelAspect * safe.x / safe.y) {
        size.x = static_cast<int>(0.5f + safe.x * viewport.x / gameplay.x);
        size.y = static_cast<int>(0.5f + pixelAspect * size.x / viewportAspect);
    } else {
        // Here the height is the limit. At 1920 x 1080, zoom 1 and square pixels, the height is
        // 1080 and the width 1921.
        size.y = static_cast<int>(0.5f + safe.y * viewport.y / gameplay.y);
        size.x = static_cast<int>(0.5f + size.y * viewportAspect / pixelAspect);
    }
    topLeft = (GetSize() - size) * 0.5f;
}

Vector2 GameRenderWindow::ConvertClientCoordsToVirtualCoords(const IntVector2& pixel) const
{
    return theRenderer->ConvertScreenCoordinatesToVirtualCoordinates(pixel, m_viewportBounds);
}

IntVector2 GameRenderWindow::ConvertVirtualCoordsToClientCoords(const Vector2& point) const
{
    return theRenderer->ConvertVirtualCoordinatesToScreenCoordinates(point, m_viewportBounds);
}

std::string GameRenderWindow::GetCurrentResolutionDescription() const
{
    return std::to_string(GetWidth()) + "x" + std::to_string(GetHeight());
}

bool GameRenderWindow::ProcessInputEvent(const InputEvent& event)
{
    if (!event.IsType(InputEvent::PRESSED) || event.GetData() != KeyReturn)
        return false;
    // Alt is looked up at the moment Return goes down, so it has to be held already; pressing it
    // after Return does nothing.
    const std::shared_ptr<InputChannel>& alt =
        theInputSystem->GetInputChannel(KeyAlt, PlatformInputSystem::DEVICEID_UNKNOWN);
    if (!alt || alt->GetValue() == 0)
        return false;
    ToggleFullscreen();
    return true;
}

void GameRenderWindow::ToggleFullscreen()
{
    ChangeResolution(static_cast<int>(GetWidth()), static_cast<int>(GetHeight()), !IsFullscreen());
    NamedParams params;
    // The state is asked for again after the change, so listeners get what the platform really
    // ended up with, not what was requested.
    params.SetParam("IsFullscreen", IsFullscreen());
    theEventSystem->Fire("GameRenderWindowChangeFullscreen", &params);
}

void GameRenderWindow::OnIncreaseSafeRegionZoomParam(const NamedParams&)
{
    StepSafeRegionZoomParam(0.1f);
}

void GameRenderWindow::OnDecreaseSafeRegionZoomParam(const NamedParams&)
{
    StepSafeRegionZoomParam(-0.1f);
}

void GameRenderWindow::StepSafeRegionZoomParam(float step)
{
    // A step up from 0.95 ends at 1 and a step down from 0.05 ends at 0, so both ends are reached
    // exactly.
    float zoom = gv_SafeRegionZoomParam.Get() + step;
    // Written so that a value that is not a number also becomes 1.
    if (!(zoom <= 1.0f))
        zoom = 1.0f;
    else if (zoom < 0.0f)
        zoom = 0.0f;
    gv_SafeRegionZoomParam.Set(zoom);
}
