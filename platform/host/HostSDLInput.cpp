/*
 * Takes window, keyboard, text and mouse events from SDL's queue and passes them on: keys as game
 * key codes to the key router, typed text to the keyboard, mouse motion and buttons to the remote.
 * The pointer works in two modes that share g_pointer. A free mouse sets it from its place in the
 * window, while a held mouse moves it by relative motion from where it last was.
 * HoldMouseWhileCursorHidden switches between the two, and the Request functions put events of
 * their own into the same queue.
 */
#include "platform/host/HostSDLInput.h"

#include "input/InputDescription.h"
#include "platform/host/HostKeyRouter.h"
#include "platform/host/HostKeyboard.h"
#include "platform/host/HostRemote.h"
#include "platform/host/HostVideoOutput.h"
#include "platform/host/HostWindow.h"
#include "platform/host/WPAD.h"

#include <SDL.h>

namespace
{
// Maps a key by its scancode, which names a place on the keyboard, so the result does not depend
// on the user's layout. Letters, digits, function keys and keypad digits are worked out from
// ranges, the rest from the switch; a key with no counterpart gives UNKNOWN_INPUT_DESCRIPTION,
// which OnKey drops.
int GetKeyboardCode(SDL_Scancode key)
{
    // The letter codes follow the rows of the keyboard.
    static const char* const s_rowLetters[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    // Each row's codes must run on without a gap from its first letter, as the result is the row's
    // start plus the position in the row.
    static const int s_rowStarts[] = {KeyQ, KeyA, KeyZ};
    for (int row = 0; row < 3; ++row) {
        const char* letters = s_rowLetters[row];
        for (int i = 0; letters[i]; ++i) {
            // SDL numbers its letters alphabetically. W is the second letter of the first row, so
            // it is matched as SDL_SCANCODE_A + 22 and returns KeyQ + 1.
            if (key == SDL_SCANCODE_A + (letters[i] - 'A'))
                return s_rowStarts[row] + i;
        }
    }
    // SDL places 0 after 9, so the 0 key gives Key1 + 9.
    if (key >= SDL_SCANCODE_1 && key <= SDL_SCANCODE_0)
        return Key1 + (key - SDL_SCANCODE_1);
    if (key >= SDL_SCANCODE_F1 && key <= SDL_SCANCODE_F12)
        return KeyF1 + (key - SDL_SCANCODE_F1);
    // SDL places the keypad's 0 after its 9 as well, which leaves it outside this range and to the
    // switch.
    if (key >= SDL_SCANCODE_KP_1 && key <= SDL_SCANCODE_KP_9) {
        static const int s_keypadDigits[] = {KeyNumpad1, KeyNumpad2, KeyNumpad3, KeyNumpad4, KeyNumpad5,
                                             KeyNumpad6, KeyNumpad7, KeyNumpad8, KeyNumpad9};
        return s_keypadDigits[key - SDL_SCANCODE_KP_1];
    }
    switch (key) {
    case SDL_SCANCODE_GRAVE: return KeyTilde;
    case SDL_SCANCODE_ESCAPE: return KeyEscape;
    case SDL_SCANCODE_MINUS: return KeyMinus;
    case SDL_SCANCODE_EQUALS: return KeyEquals;
    case SDL_SCANCODE_BACKSPACE: return KeyBack;
    case SDL_SCANCODE_TAB: return KeyTab;
    case SDL_SCANCODE_LEFTBRACKET: return KeyLeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return KeyRightBracket;
    case SDL_SCANCODE_RETURN: return KeyReturn;
    case SDL_SCANCODE_SEMICOLON: return KeySemicolon;
    case SDL_SCANCODE_APOSTROPHE: return KeyApostrophe;
    case SDL_SCANCODE_BACKSLASH: return KeyBackslash;
    case SDL_SCANCODE_COMMA: return KeyComma;
    case SDL_SCANCODE_PERIOD: return KeyPeriod;
    case SDL_SCANCODE_SLASH: return KeySlash;
    case SDL_SCANCODE_SPACE: return KeySpace;
    case SDL_SCANCODE_CAPSLOCK: return KeyCapsLock;
    case SDL_SCANCODE_NUMLOCKCLEAR: return KeyNumLock;
    case SDL_SCANCODE_SCROLLLOCK: return KeyScrollLock;
    case SDL_SCANCODE_KP_MULTIPLY: return KeyNumpadMultiply;
    case SDL_SCANCODE_KP_MINUS: return KeyNumpadMinus;
    case SDL_SCANCODE_KP_PLUS: return KeyNumpadPlus;
    case SDL_SCANCODE_KP_0: return KeyNumpad0;
    case SDL_SCANCODE_KP_PERIOD: return KeyNumpadDecimal;
    case SDL_SCANCODE_KP_ENTER: return KeyNumpadEnter;
    case SDL_SCANCODE_KP_DIVIDE: return KeyNumpadDivide;
    case SDL_SCANCODE_UP: return KeyUp;
    case SDL_SCANCODE_LEFT: return KeyLeft;
    case SDL_SCANCODE_RIGHT: return KeyRight;
    case SDL_SCANCODE_DOWN: return KeyDown;
    case SDL_SCANCODE_PAUSE: return KeyPause;
    case SDL_SCANCODE_HOME: return KeyHome;
    case SDL_SCANCODE_END: return KeyEnd;
    case SDL_SCANCODE_PAGEUP: return KeyPageUp;
    case SDL_SCANCODE_PAGEDOWN: return KeyPageDown;
    case SDL_SCANCODE_INSERT: return KeyInsert;
    case SDL_SCANCODE_DELETE: return KeyDelete;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return KeyShift;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return KeyControl;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return KeyAlt;
    default: return UNKNOWN_INPUT_DESCRIPTION;
    }
}

void OnKey(const SDL_KeyboardEvent& event)
{
    // The system's auto-repeat sends further key-down events while a key stays down; only the
    // first counts as a press.
    if (event.repeat)
        return;
    const int code = GetKeyboardCode(event.keysym.scancode);
    if (code == UNKNOWN_INPUT_DESCRIPTION)
        return;
    if (event.type == SDL_KEYDOWN)
        HostKeyRouter::Get().Press(code);
    else
        HostKeyRouter::Get().Release(code);
}

// The remote's pointer as the mouse last put it, kept when the mouse leaves
// the picture, so that holding the mouse goes on from there.
struct MousePointer
{
    float x = 0.0f;
    float y = 0.0f;
    bool isHeld = false;
};
MousePointer g_pointer;

HostWindow& Window()
{
    return HostVideoOutput::Get().GetWindow();
}

// Keeps g_pointer and the remote in step. Moves that land on the picture go through here, so that
// a later hold starts from the position the remote last had.
void PutPointer(float x, float y)
{
    g_pointer.x = x;
    g_pointer.y = y;
    HostRemote::Get().SetPointer(x, y);
}

// A held mouse's own position means nothing: only its motion counts.
void MovePointer(int windowX, int windowY)
{
    if (g_pointer.isHeld)
        return;
    float x = 0.0f;
    float y = 0.0f;
    // Off the picture only the remote is told; g_pointer keeps the last position on it.
    if (Window().MapWindowToPicture(windowX, windowY, x, y))
        PutPointer(x, y);
    else
        HostRemote::Get().SetPointerOffPicture();
}

void OnMouseMotion(const SDL_MouseMotionEvent& event)
{
    if (!g_pointer.isHeld) {
        MovePointer(event.x, event.y);
        return;
    }
    // Worked on as copies, so that g_pointer stays as it was when the window reports that the
    // point could not be moved.
    float x = g_pointer.x;
    float y = g_pointer.y;
    if (Window().MovePointOverPicture(event.xrel, event.yrel, x, y))
        PutPointer(x, y);
}

void OnMouseButton(const SDL_MouseButtonEvent& event)
{
    // The pointer moves first, so that a click is read at the place where it happened even if no
    // motion event came before it.
    MovePointer(event.x, event.y);
    // Buttons other than left and right leave this at 0, and pressing or releasing no bits changes
    // nothing on the remote.
    uint32_t button = 0;
    if (event.button == SDL_BUTTON_LEFT)
        button = WPAD_BUTTON_A;
    else if (event.button == SDL_BUTTON_RIGHT)
        button = WPAD_BUTTON_B;
    if (event.type == SDL_MOUSEBUTTONDOWN)
        HostRemote::Get().Press(button);
    else
        HostRemote::Get().Release(button);
}

void Deliver(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: OnKey(event.key); break;
    case SDL_TEXTINPUT: HostKeyboard::Get().Type(event.text.text); break;
    case SDL_MOUSEMOTION: OnMouseMotion(event.motion); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: OnMouseButton(event.button); break;
    case SDL_WINDOWEVENT:
        // Leaving the window sends no motion.
        if (event.window.event == SDL_WINDOWEVENT_LEAVE && !g_pointer.isHeld)
            HostRemote::Get().SetPointerOffPicture();
        break;
    default: break;
    }
}
}

void HostSDLInput::TakeEvents(bool deliver)
{
    // Without SDL's event subsystem there is no queue to read, so the call does nothing.
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return;
    SDL_Event events[64];
    int count;
    // One range from the window's events to the mouse's keeps their order.
    while ((count = SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_MOUSEWHEEL)) > 0) {
        // The batch has already left the queue, so skipping it throws the input away; nothing from
        // this time arrives late once delivery resumes.
        if (!deliver)
            continue;
        for (int i = 0; i < count; ++i)
            Deliver(events[i]);
    }
}

void HostSDLInput::HoldMouseWhileCursorHidden(bool cursorHidden)
{
    HostWindow& window = Window();
    // Losing the focus ends the hold even while the cursor stays hidden, and regaining it starts
    // the hold again at the next call.
    const bool hold = cursorHidden && window.HasInputFocus();
    // Only a change of state goes further, so this can be called repeatedly without moving the
    // mouse each time.
    if (hold == g_pointer.isHeld)
        return;
    g_pointer.isHeld = hold;
    window.HoldMouse(hold);
    float x = g_pointer.x;
    float y = g_pointer.y;
    // A player who turned to another window keeps the mouse where it went.
    if (!hold && window.HasInputFocus())
        window.PutMouseAt(x, y);
    // Puts the remote's pointer back on the picture at its last position, even if the mouse had
    // left the picture before the hold began.
    PutPointer(x, y);
}

// Queues a focus event as the window system would, to be handled when the queue is next read. The
// result is true only if SDL accepted it: SDL_PushEvent returns 0 for a filtered event and a
// negative number on an error.
bool HostSDLInput::RequestFocusChange(bool gained)
{
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return false;
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    return SDL_PushEvent(&event) == 1;
}

bool HostSDLInput::RequestClose()
{
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return false;
    SDL_Event event = {};
    // SDL_QUIT lies below the range that TakeEvents removes, so the request stays in the queue for
    // whoever reads quit events, even when input is being thrown away.
    event.type = SDL_QUIT;
    return SDL_PushEvent(&event) == 1;
}
