/*
 * Shows the display buffer in an SDL window and converts mouse positions between that window and
 * the picture. The first Configure starts SDL's video and opens the window; after that, PumpEvents
 * and Show run for each picture. Window, renderer and texture may each be missing, and the methods
 * test for the one they need, so the program runs on without a display. Close requests and focus
 * changes arrive through an event watch and wait in atomics until they are asked for. Points on
 * the picture are measured from its centre in half picture heights, with y growing downwards.
 */
#include "platform/host/HostWindow.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

// Owns the SDL objects. Its address is registered with the event watch, so it must stay in place
// until Close removes the watch.
struct HostWindow::Impl
{
    // Set before the attempt, so a failed start is not tried again by later calls of Configure.
    bool triedVideo = false;
    bool videoStarted = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    // Zero until the first Configure, which GetGeometry takes as having no picture.
    unsigned int width = 0;
    unsigned int height = 0;
    float pixelAspectRatio = 1.0f;
    // The wish, not the window's state: it is kept without a window and applied when one opens.
    bool fullScreen = false;
    bool systemCursorShown = false;
    // Written by the event watch, which SDL may call on whichever thread
    // queues an event.
    std::atomic<bool> closeRequested{false};
    // The last focus change not yet taken (HostWindow::FocusChange).
    std::atomic<int> focusChange{0};

    // Sees every event as it is queued, without taking it off the queue.
    static int SDLCALL WatchEvent(void* userData, SDL_Event* event)
    {
        Impl* impl = static_cast<Impl*>(userData);
        switch (event->type) {
        case SDL_QUIT:
            impl->closeRequested = true;
            break;
        case SDL_WINDOWEVENT:
            if (event->window.event == SDL_WINDOWEVENT_CLOSE)
                impl->closeRequested = true;
            else if (event->window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                impl->focusChange = FOCUS_LOST;
            else if (event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                impl->focusChange = FOCUS_GAINED;
            break;
        default:
            break;
        }
        // SDL ignores a watch's return value; the event stays queued for other readers.
        return 1;
    }

    void StartVideo()
    {
        triedVideo = true;
        // SIGINT and SIGTERM belong to the application's own handling; SDL
        // would otherwise turn them into a quit event that nobody may read.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "Host display: no video output (%s); running without a window\n", SDL_GetError());
            return;
        }
        videoStarted = true;
        // Registered only once video has started; Close uses videoStarted to know whether there is
        // a watch to remove.
        SDL_AddEventWatch(&Impl::WatchEvent, this);
    }

    // The dummy driver would accept a window that nobody can see, so Configure opens none for it.
    bool IsHeadlessDriver() const
    {
        const char* driver = SDL_GetCurrentVideoDriver();
        return driver && std::strcmp(driver, "dummy") == 0;
    }

    int GetDisplayWidth() const
    {
        // Only the width is stretched, the height staying in picture pixels: 640 at a ratio of
        // 1.333 gives 853. The lower bound of 1 keeps a tiny picture from asking for a window
        // without width.
        return std::max(1, static_cast<int>(std::lround(width * pixelAspectRatio)));
    }

    void OpenWindow()
    {
        window = SDL_CreateWindow("Zarel 3", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, GetDisplayWidth(),
                                  static_cast<int>(height), SDL_WINDOW_RESIZABLE);
        if (!window) {
            std::fprintf(stderr, "Host display: cannot open a window (%s); running without one\n", SDL_GetError());
            return;
        }
        // Without flags SDL picks a renderer itself; the software one is the second try.
        renderer = SDL_CreateRenderer(window, -1, 0);
        if (!renderer)
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) {
            std::fprintf(stderr, "Host display: cannot draw into the window (%s)\n", SDL_GetError());
            // A window that cannot be drawn into is closed again, so after this method window and
            // renderer are either both set or both null. Other methods rely on that and test only
            // one of them.
            SDL_DestroyWindow(window);
            window = nullptr;
        }
    }

    void ApplySystemCursor() const
    {
        if (window)
            SDL_ShowCursor(systemCursorShown ? SDL_ENABLE : SDL_DISABLE);
    }

    // A texture's size is fixed when it is made, so a new picture size needs a new texture. Needs
    // a renderer.
    void MakeTexture()
    {
        if (texture)
            SDL_DestroyTexture(texture);
        // SDL reads this hint when a texture is created, so it must be set before the call below.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_YUY2, SDL_TEXTUREACCESS_STREAMING,
                                    static_cast<int>(width), static_cast<int>(height));
        if (!texture)
            std::fprintf(stderr, "Host display: cannot make the picture's texture (%s)\n", SDL_GetError());
    }

    void ApplyFullScreen()
    {
        if (window)
            SDL_SetWindowFullscreen(window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }

    // The largest rectangle of the picture's shape that fits the window, centred.
    SDL_Rect FitPicture() const
    {
        int outputWidth = 0;
        int outputHeight = 0;
        SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
        const double pictureWidth = width * static_cast<double>(pixelAspectRatio);
        // The tighter direction sets the scale. A 640 x 480 picture with square pixels in a 1920 x
        // 1080 output: min(3, 2.25) = 2.25, so it covers 1440 x 1080 and starts at x = 240, with
        // black bars at both sides.
        const double scale = std::min(outputWidth / pictureWidth, outputHeight / static_cast<double>(height));
        SDL_Rect rect;
        rect.w = static_cast<int>(std::lround(pictureWidth * scale));
        rect.h = static_cast<int>(std::lround(height * scale));
        rect.x = (outputWidth - rect.w) / 2;
        rect.y = (outputHeight - rect.h) / 2;
        return rect;
    }

    // The window's size (mouse units), its output's size (pixels) and the
    // picture's place in the output; false without a picture to map onto.
    struct Geometry
    {
        // Window units and output pixels can differ on high-density displays, so both sizes are
        // kept.
        int windowWidth = 0;
        int windowHeight = 0;
        int outputWidth = 0;
        int outputHeight = 0;
        SDL_Rect picture = {};
    };
    bool GetGeometry(Geometry& geometry) const
    {
        // The height is tested before FitPicture divides by it. The size tests below protect the
        // callers, which divide by the window, output and picture sizes.
        if (!renderer || height == 0)
            return false;
        SDL_GetWindowSize(window, &geometry.windowWidth, &geometry.windowHeight);
        SDL_GetRendererOutputSize(renderer, &geometry.outputWidth, &geometry.outputHeight);
        geometry.picture = FitPicture();
        return geometry.windowWidth > 0 && geometry.windowHeight > 0 && geometry.outputWidth > 0 &&
               geometry.outputHeight > 0 && geometry.picture.w > 0 && geometry.picture.h > 0;
    }

    // Takes things down in the reverse order of their making: the texture belongs to the renderer
    // and the renderer to the window. Does no harm when nothing was opened.
    void Close()
    {
        if (texture)
            SDL_DestroyTexture(texture);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
        texture = nullptr;
        renderer = nullptr;
        window = nullptr;
        if (videoStarted) {
            // Removed with the same function and pointer it was added with; otherwise SDL could
            // call WatchEvent on a destroyed Impl.
            SDL_DelEventWatch(&Impl::WatchEvent, this);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            videoStarted = false;
        }
    }
};

HostWindow::HostWindow()
    : m_impl(std::make_unique<Impl>())
{
}

HostWindow::~HostWindow()
{
    m_impl->Close();
}

void HostWindow::Configure(unsigned int width, unsigned int height, float pixelAspectRatio)
{
    Impl& impl = *m_impl;
    // Compared before the new size is stored. With the starting size of zero, the first real size
    // counts as a change.
    const bool sizeChanged = width != impl.width || height != impl.height;
    impl.width = width;
    impl.height = height;
    impl.pixelAspectRatio = pixelAspectRatio > 0.0f ? pixelAspectRatio : 1.0f;
    if (!impl.triedVideo) {
        impl.StartVideo();
        // YUY2 pictures are full-range BT.601 (DisplayBufferFormat).
        SDL_SetYUVConversionMode(SDL_YUV_CONVERSION_JPEG);
        if (impl.videoStarted && !impl.IsHeadlessDriver())
            impl.OpenWindow();
        // Applies choices made before the window existed; both calls do nothing if it failed to
        // open.
        impl.ApplyFullScreen();
        impl.ApplySystemCursor();
    } else if (impl.window && sizeChanged) {
        // Only a new picture size resizes the window, which drops a size the user gave it. A new
        // pixel aspect alone takes effect through FitPicture at the next Show.
        SDL_SetWindowSize(impl.window, impl.GetDisplayWidth(), static_cast<int>(height));
    }
    // Also tries again when an earlier texture could not be made.
    if (impl.renderer && (sizeChanged || !impl.texture))
        impl.MakeTexture();
}

void HostWindow::Show(const uint8_t* displayBuffer, unsigned int rowBytes)
{
    Impl& impl = *m_impl;
    if (!impl.renderer)
        return;
    // Clearing first gives the black borders, and the whole black picture when there is no buffer
    // or texture.
    SDL_SetRenderDrawColor(impl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(impl.renderer);
    if (displayBuffer && impl.texture) {
        // The row length is passed as the pitch, so rows may be longer than the visible picture.
        SDL_UpdateTexture(impl.texture, nullptr, displayBuffer, static_cast<int>(rowBytes));
        const SDL_Rect target = impl.FitPicture();
        SDL_RenderCopy(impl.renderer, impl.texture, nullptr, &target);
    }
    SDL_RenderPresent(impl.renderer);
}

void HostWindow::PumpEvents()
{
    // WatchEvent sees the window's events as this call queues them.
    if (m_impl->videoStarted)
        SDL_PumpEvents();
}

bool HostWindow::MapWindowToPicture(int windowX, int windowY, float& x, float& y) const
{
    const Impl& impl = *m_impl;
    Impl::Geometry geometry;
    if (!impl.GetGeometry(geometry))
        return false;
    const SDL_Rect& picture = geometry.picture;
    // Mouse positions are in window units, the picture in output pixels.
    const double outputX = windowX * static_cast<double>(geometry.outputWidth) / geometry.windowWidth;
    const double outputY = windowY * static_cast<double>(geometry.outputHeight) / geometry.windowHeight;
    const double pictureX = (outputX - picture.x) * impl.width / picture.w;
    const double pictureY = (outputY - picture.y) * impl.height / picture.h;
    // The right and bottom edges are excluded, so a 640-wide picture takes positions from 0 up to
    // but not including 640. On false, x and y are left as they were.
    if (pictureX < 0 || pictureY < 0 || pictureX >= impl.width || pictureY >= impl.height)
        return false;
    const double halfHeight = impl.height * 0.5;
    // Both axes are divided by the half height, so for 640 x 480 x runs from -1.333 to 1.333 and y
    // from -1 to 1. Picture pixel (480, 240) gives x = 160 / 240 = 0.667 and y = 0.
    x = static_cast<float>((pictureX - impl.width * 0.5) / halfHeight);
    y = static_cast<float>((pictureY - halfHeight) / halfHeight);
    return true;
}

namespace
{
// Beyond the picture's sides a held pointer goes further than any shooter's
// track is long, so that the shooter (which follows the pointer's changes)
// can always reach its ends; the bound keeps the pointer's precision.
constexpr double HELD_POINTER_REACH = 8.0;
}

bool HostWindow::MovePointOverPicture(int dx, int dy, float& x, float& y) const
{
    const Impl& impl = *m_impl;
    Impl::Geometry geometry;
    if (!impl.GetGeometry(geometry))
        return false;
    // Output pixels per window unit, over the picture's half height in them;
    // the picture's pixels are square in the output.
    const double scale =
        static_cast<double>(geometry.outputHeight) / geometry.windowHeight / (geometry.picture.h * 0.5);
    const double halfWidth = static_cast<double>(impl.width) / impl.height;
    // For 640 x 480 the half width is 1.333, so x stays within -9.333 and 9.333, while y cannot
    // leave the picture.
    x = static_cast<float>(std::clamp(x + dx * scale, -halfWidth - HELD_POINTER_REACH, halfWidth + HELD_POINTER_REACH));
    y = static_cast<float>(std::clamp(y + dy * scale, -1.0, 1.0));
    return true;
}

void HostWindow::HoldMouse(bool hold)
{
    if (m_impl->window)
        SDL_SetRelativeMouseMode(hold ? SDL_TRUE : SDL_FALSE);
}

void HostWindow::PutMouseAt(float& x, float& y)
{
    const Impl& impl = *m_impl;
    Impl::Geometry geometry;
    if (!impl.GetGeometry(geometry))
        return;
    const SDL_Rect& picture = geometry.picture;
    const double halfHeight = impl.height * 0.5;
    // The last picture pixel's centre at most, so that the point maps back
    // onto the picture.
    const double pictureX = std::clamp(x * halfHeight + impl.width * 0.5, 0.5, impl.width - 0.5);
    const double pictureY = std::clamp(y * halfHeight + halfHeight, 0.5, impl.height - 0.5);
    // The caller gets the limited point back, so its own pointer agrees with the place asked of
    // the cursor: 639.5 returns as about 1.331.
    x = static_cast<float>((pictureX - impl.width * 0.5) / halfHeight);
    y = static_cast<float>((pictureY - halfHeight) / halfHeight);
    const double outputX = picture.x + pictureX * picture.w / impl.width;
    const double outputY = picture.y + pictureY * picture.h / impl.height;
    // Warping takes window units, so the output pixels are scaled back by the inverse of
    // MapWindowToPicture's factor.
    SDL_WarpMouseInWindow(impl.window, static_cast<int>(outputX * geometry.windowWidth / geometry.outputWidth),
                          static_cast<int>(outputY * geometry.windowHeight / geometry.outputHeight));
}

void HostWindow::ShowSystemCursor(bool show)
{
    if (show == m_impl->systemCursorShown)
        return;
    // Kept without a window too, for Configure to apply once one opens.
    m_impl->systemCursorShown = show;
    m_impl->ApplySystemCursor();
}

bool HostWindow::IsSystemCursorShown() const
{
    return m_impl->systemCursorShown;
}

bool HostWindow::HasInputFocus() const
{
    return m_impl->window && (SDL_GetWindowFlags(m_impl->window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void HostWindow::SetFullScreen(bool fullScreen)
{
    if (fullScreen == m_impl->fullScreen)
        return;
    m_impl->fullScreen = fullScreen;
    m_impl->ApplyFullScreen();
}

bool HostWindow::IsFullScreen() const
{
    return m_impl->fullScreen;
}

bool HostWindow::IsOpen() const
{
    return m_impl->window != nullptr;
}

bool HostWindow::IsCloseRequested() const
{
    // WatchEvent sets this and nothing in this class clears it, so the answer stays true. The
    // window itself stays open until the object is destroyed.
    return m_impl->closeRequested;
}

HostWindow::FocusChange HostWindow::TakeFocusChange()
{
    // Reading and clearing in one atomic step keeps a change that arrives from another thread at
    // that moment from being lost. Only the latest change is held: a loss followed by a gain
    // between two calls reports just the gain.
    return static_cast<FocusChange>(m_impl->focusChange.exchange(FOCUS_UNCHANGED));
}
