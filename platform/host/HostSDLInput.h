#pragma once
// The window's mouse and key events, taken from SDL's queue after the
// window has pumped it (HostWindow::PumpEvents, once a frame) and handed to
// the stand-in devices:
// - the mouse is the remote's pointer, valid while it is over the picture;
//   the left button is A, the right button B;
// - the keys go by their position on a US layout to HostKeyRouter, which
//   gives some to the remote and the others to the keyboard (HostKeyboard),
//   and typed text goes to the keyboard as characters.
// While the game hides its cursor (in play) and the window has the keyboard
// focus, the mouse is held to the window, as PC games hold it: its motion
// moves the pointer on from where it was, beyond the picture's sides too,
// so that the shooter, which follows the pointer's changes, can be swept
// from one end of its track to the other however far the two got out of
// step while a screen over the level had the pointer. When the cursor
// shows again (menus, pause, dialogs) the mouse is let go on the picture at
// the pointer's place, brought back onto the picture; when the focus goes,
// it is let go where it is.
// Key repeats are ignored. The window's own events, which the window saw
// as they were queued, are taken off the queue here too; the mouse leaving
// the window takes the pointer off the picture.
class HostSDLInput
{
public:
    // Takes every window, mouse and key event queued; with deliver false
    // they are dropped (an input script stands in for the devices).
    static void TakeEvents(bool deliver);
    // Once a frame after TakeEvents, while the window's events are delivered.
    static void HoldMouseWhileCursorHidden(bool cursorHidden);
    // Queues a quit, as closing the window does; false without a window system.
    static bool RequestClose();
    // Queues the window's gaining or losing the keyboard focus, as turning
    // to it or to another window does; false without a window.
    static bool RequestFocusChange(bool gained);
};
