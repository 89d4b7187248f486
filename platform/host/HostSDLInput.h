#pragma once
// The window's mouse and key events, taken from SDL's queue after the
// window has pumped it (HostWindow::PumpEvents, once a frame) and handed to
// the stand-in devices:
// - the mouse is the remote's pointer, valid while it is over the picture;
//   the left button is A, the right button B;
// - the keys go by their position on a US layout to HostKeyRouter, which
//   gives some to the remote and the others to the keyboard (HostKeyboard),
//   and typed text goes to the keyboard as characters.
// Key repeats are ignored. The window's own events, which the window saw
// as they were queued, are taken off the queue here too; the mouse leaving
// the window takes the pointer off the picture.
class HostSDLInput
{
public:
    // Takes every window, mouse and key event queued; with deliver false
    // they are dropped (an input script stands in for the devices).
    static void TakeEvents(bool deliver);
    // Queues a quit, as closing the window does; false without a window system.
    static bool RequestClose();
    // Queues the window's gaining or losing the keyboard focus, as turning
    // to it or to another window does; false without a window.
    static bool RequestFocusChange(bool gained);
};
