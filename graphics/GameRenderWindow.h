#pragma once
// The picture the game draws into. Every 2D drawing call of the game is made
// in virtual coordinates. The game fixes two boxes of virtual space once at
// start-up (SetupViewport): the gameplay region (800 x 600), where the
// playing field lies, and the wider viewport around it (1067 x 600), which
// spreads sideways on a wide television. The window fits the gameplay
// region into the TV's safe region (the part of the picture sure to be
// visible, shrunk from the whole by a platform factor and grown back by the
// player's "SafeRegionZoomParam"), keeping its proportions, and gives the
// renderer the pixel rectangle that results as viewport and scissor. The
// rectangle is recomputed each time it is applied, so a zoom change shows
// in the next frame.
//
// The platform class supplies the window itself; on the console there is
// none: the size is the current video mode's and it is always full screen.
// The settings travel in the profile chunk "GameRenderWindow"
// (GameRenderWindowProfileChunk).
#include "core/AABB2.h"
#include "core/EventTrackable.h"
#include "core/IntVector2.h"
#include "core/Rgba.h"
#include "core/SubsystemImplementation.h"
#include "core/Vector2.h"

#include <string>
#include <vector>

class GameVarBool;
class InputEvent;
class NamedParams;
class RenderContext;
class VideoMode;
template <class T>
class GameVarStreamableType;

extern GameVarStreamableType<unsigned int> gv_RenderWidth;
extern GameVarStreamableType<unsigned int> gv_RenderHeight;
extern GameVarBool gv_RenderFullscreen;
extern GameVarStreamableType<float> gv_SafeRegionZoomParam;

class GameRenderWindow : public SubsystemImplementation, public EventTrackable
{
public:
    // m_safeRegionMode: widescreen decided from the display's aspect ratio,
    // always widescreen; any other value is always standard.
    static constexpr int SAFE_REGION_AUTOMATIC = 0;
    static constexpr int SAFE_REGION_WIDESCREEN = 1;
    static constexpr int SAFE_REGION_STANDARD = 2;
    static constexpr float WIDESCREEN_ASPECT_RATIO = 1.7777778f;
    static constexpr float STANDARD_ASPECT_RATIO = 1.3333334f;

    GameRenderWindow() = default;
    GameRenderWindow(const GameRenderWindow&) = delete;
    GameRenderWindow& operator=(const GameRenderWindow&) = delete;

    void Startup() override;
    void ThreadedLoadAfterStartup() override;
    void Shutdown() override;

    virtual unsigned int GetWidth() const = 0;
    virtual unsigned int GetHeight() const = 0;
    virtual IntVector2 PlatformGetSafeRegionSize() const;
    virtual float GetPixelAspectRatio() const;
    virtual bool IsFullscreen() const = 0;
    // A null out-pointer is skipped.
    virtual void ConvertScreenCoordsToClientCoords(int x, int y, int* outX, int* outY) = 0;
    virtual void ConvertClientCoordsToScreenCoords(int x, int y, int* outX, int* outY) = 0;
    virtual void NotifyOfWindowMove(int x, int y) = 0;
    virtual void NotifyOfWindowDoneMoving() {}
    virtual void SendToForeground() = 0;
    virtual void* GetWindowHandle() const = 0;
    virtual void ChangeResolution(int width, int height, bool fullScreen) = 0;
    // The first video device's sizes of at least 800 x 600.
    virtual std::vector<std::string> GetVideoModeDescriptions() const;
    virtual bool HasFocus() const { return true; }

    // Called once by the game, with (800, 600) and (1067, 600).
    void SetupViewport(const Vector2& gameplayRegionSize, const Vector2& viewportSize);
    void RestoreViewport() const;
    void ClearScreenAndRestoreViewport(const Rgba& colour) const;
    const AABB2& GetViewportBounds() const { return m_viewportBounds; }
    const AABB2& GetGameplayRegionBounds() const { return m_gameplayRegionBounds; }
    IntVector2 GetSize() const;
    Vector2 GetSizeFloat() const;
    // From the platform's safe region (zoom 0) to the whole picture (zoom 1).
    IntVector2 GetSafeRegionSize() const;
    Vector2 GetSafeRegionSizeFloat() const;
    // The viewport's pixel rectangle: the gameplay region fills the safe
    // region along one axis, centred; the rest of the viewport reaches beyond.
    void GetViewportScreenXYAndSize(IntVector2& topLeft, IntVector2& size) const;
    Vector2 ConvertClientCoordsToVirtualCoords(const IntVector2& pixel) const;
    IntVector2 ConvertVirtualCoordsToClientCoords(const Vector2& point) const;
    // "640x480".
    std::string GetCurrentResolutionDescription() const;
    bool IsWidescreen() const
    {
        if (m_safeRegionMode == SAFE_REGION_AUTOMATIC)
            return GetPixelAspectRatio() * GetWidth() / GetHeight() >=
                   (m_widescreenAspectRatio + m_standardAspectRatio) * 0.5f;
        return m_safeRegionMode == SAFE_REGION_WIDESCREEN;
    }

    // Alt+Return toggles full screen and fires "GameRenderWindowChangeFullscreen".
    bool ProcessInputEvent(const InputEvent& event);
    // The handlers of "IncreaseSafeRegionZoomParam" and
    // "DecreaseSafeRegionZoomParam": a step of 0.1, kept within [0, 1].
    void OnIncreaseSafeRegionZoomParam(const NamedParams& params);
    void OnDecreaseSafeRegionZoomParam(const NamedParams& params);

protected:
    friend class GameRenderWindowProfileChunk;

    virtual void PlatformStartup() = 0;
    virtual void PlatformShutdown() = 0;

    // The current mode of the video system's first device.
    static const VideoMode& GetCurrentVideoMode();
    // Switches between full screen and a window of the same size and fires
    // "GameRenderWindowChangeFullscreen" with the new state.
    void ToggleFullscreen();

    RenderContext* m_renderContext = nullptr;
    int m_safeRegionMode = SAFE_REGION_AUTOMATIC;
    float m_widescreenAspectRatio = WIDESCREEN_ASPECT_RATIO;
    float m_standardAspectRatio = STANDARD_ASPECT_RATIO;
    AABB2 m_gameplayRegionBounds;
    AABB2 m_viewportBounds;

private:
    void ApplyViewport() const;
    static void StepSafeRegionZoomParam(float step);
};
