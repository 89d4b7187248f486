#pragma once
#include <cstdint>
#include <memory>

// The PC's window onto the picture: an SDL2 window showing the display
// buffer, scaled smoothly to the largest size that fits with the picture's
// pixel aspect ratio, and bordered in black. It can be resized, and shown
// full screen (HostGameRenderWindow switches it). With
// SDL_VIDEODRIVER=dummy, or when no display can be opened, there is no
// window and showing a picture does nothing; the full-screen setting is
// still kept, for the window that is not there.
class HostWindow
{
public:
    HostWindow();
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // Sets the picture's size and pixel aspect; opens the window the first time.
    void Configure(unsigned int width, unsigned int height, float pixelAspectRatio);
    // Shows a display buffer (rows of rowBytes bytes), or black when it is null.
    void Show(const uint8_t* displayBuffer, unsigned int rowBytes);
    // Takes in the window system's events; the window's own are handled here,
    // all others stay queued for the input devices.
    void PumpEvents();

    // Where a window point (as SDL reports the mouse) falls on the picture:
    // from the picture's centre, in half picture heights on both axes. False
    // off the picture or without a window.
    bool MapWindowToPicture(int windowX, int windowY, float& x, float& y) const;
    // Moves a picture point (x, y), as MapWindowToPicture gives them, by a
    // motion of the mouse of (dx, dy) window units. It stays within the
    // picture's height, and within 8 half picture heights beyond its sides
    // (a held mouse's pointer, below). False without a window.
    bool MovePointOverPicture(int dx, int dy, float& x, float& y) const;

    // Holds the mouse to the window: the system's cursor is hidden and stays
    // in the window, and motion comes without bound (SDL's relative mode).
    void HoldMouse(bool hold);
    // Puts the system's cursor at the picture point nearest (x, y), which it
    // returns; nothing without a window.
    void PutMouseAt(float& x, float& y);
    // Shows or hides the system's cursor over the window (HostCursorSystem);
    // hidden until then. A held mouse hides it either way.
    void ShowSystemCursor(bool show);
    bool IsSystemCursorShown() const;
    // Whether the window has the keyboard focus.
    bool HasInputFocus() const;

    // Full screen on the whole desktop, or a window.
    void SetFullScreen(bool fullScreen);
    bool IsFullScreen() const;
    bool IsOpen() const;
    // True once the user has closed the window.
    bool IsCloseRequested() const;

    enum FocusChange
    {
        FOCUS_UNCHANGED = 0,
        FOCUS_LOST,
        FOCUS_GAINED,
    };
    // The window's latest change of keyboard focus since the last call.
    FocusChange TakeFocusChange();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
