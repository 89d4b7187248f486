/*
 * PollDevice keeps the newest status record and writes the motion and pointer channels from it;
 * GetDeviceEvents then turns the button masks of that record into events and writes the button
 * channels. m_lastStatus is what links the two, so events reflect the last poll that read a
 * sample. Its device type doubles as the connected flag: while it is WPAD_DEV_NOT_FOUND no events
 * are made. The extension error is raised and withdrawn by the poll as the probed device type
 * changes.
 */
#include "platform/wii/WiiRemote.h"

#include "core/AssertionFailure.h"
#include "files/LocalizedString.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "platform/host/WPAD.h"

#include <cstring>

namespace
{
constexpr uint32_t DATA_FORMAT = 2;

// Buttons in dispatch order.
constexpr InputDescription BUTTONS[] = {
    WiiRemoteUp,    WiiRemoteDown,  WiiRemoteLeft, WiiRemoteRight, WiiRemoteA,   WiiRemoteB, WiiRemoteHome,
    WiiRemotePlus,  WiiRemoteMinus, WiiRemoteOne,  WiiRemoteTwo,   NunchukZ,     NunchukC,
};

// The codes a button's state is copied to, in order; 0 ends the list.
struct Mirrors
{
    // Two slots are enough for Minus, which stands for Shift and Tab together; a single mirror
    // leaves the second slot 0.
    InputDescription codes[2];
};

// Minus lists Shift before Tab, so that Shift is already down when the press of Tab arrives. A
// button without a case, such as WiiRemoteB, has no mirrors and sends its own code alone.
Mirrors GetMirrors(InputDescription button)
{
    switch (button) {
    case WiiRemoteUp: return {{KeyUp, 0}};
    case WiiRemoteDown: return {{KeyDown, 0}};
    case WiiRemoteLeft: return {{KeyLeft, 0}};
    case WiiRemoteRight: return {{KeyRight, 0}};
    case WiiRemoteA: return {{MouseButton0, 0}};
    case WiiRemotePlus: return {{KeyTab, 0}};
    case WiiRemoteMinus: return {{KeyShift, KeyTab}};
    default: return {{0, 0}};
    }
}
}

WiiRemote::WiiRemote(RemoteChannel channel) : m_remoteChannel(channel)
{
    // The type is set after the record is zeroed, or the clearing would wipe it. Until a first
    // sample is read, GetDeviceEvents therefore returns an empty list.
    std::memset(&m_lastStatus, 0, sizeof m_lastStatus);
    m_lastStatus.deviceType = WPAD_DEV_NOT_FOUND;
    KPADEnableAimingMode(m_remoteChannel);
    KPADSetPosParam(m_remoteChannel, 0.05f, 1.0f);
    KPADSetPosPlayMode(m_remoteChannel, 0);
    RegisterChannels();
}

void WiiRemote::RegisterChannels()
{
    // Steps through the codes as consecutive numbers, so both ends and whatever is numbered
    // between them are registered.
    for (InputDescription code = WiiRemoteUp; code <= WiiRemoteSpare155; ++code)
        SetInputChannelSupportFor(code);
    for (InputDescription code :
         {MouseX, MouseY, MouseButton0, KeyUp, KeyDown, KeyLeft, KeyRight, KeyShift, KeyTab, KeyControl, KeyAlt})
        SetInputChannelSupportFor(code);
}

// A button added to BUTTONS needs a case here as well, or GetDeviceEvents runs into the assertion
// as soon as a remote is connected.
uint32_t WiiRemote::GetButtonMask(InputDescription button)
{
    switch (button) {
    case WiiRemoteUp: return WPAD_BUTTON_UP;
    case WiiRemoteDown: return WPAD_BUTTON_DOWN;
    case WiiRemoteLeft: return WPAD_BUTTON_LEFT;
    case WiiRemoteRight: return WPAD_BUTTON_RIGHT;
    case WiiRemoteA: return WPAD_BUTTON_A;
    case WiiRemoteB: return WPAD_BUTTON_B;
    case WiiRemoteHome: return WPAD_BUTTON_HOME;
    case WiiRemotePlus: return WPAD_BUTTON_PLUS;
    case WiiRemoteMinus: return WPAD_BUTTON_MINUS;
    case WiiRemoteOne: return WPAD_BUTTON_1;
    case WiiRemoteTwo: return WPAD_BUTTON_2;
    case NunchukZ: return WPAD_BUTTON_Z;
    case NunchukC: return WPAD_BUTTON_C;
    default: QUIL_FAIL("WiiRemote", "WiiRemote::GetButtonMask : Invalid button %d", button);
    }
}

void WiiRemote::PollDevice()
{
    // A poll that reads no pointer leaves it where it was and unmoved: its
    // change since the last poll is 0, or whatever follows the pointer
    // would repeat the last move every frame.
    HoldPointer();
    // Compared at every poll, so a channel found in another format is set back before it is read.
    if (WPADGetDataFormat(m_remoteChannel) != DATA_FORMAT)
        WPADSetDataFormat(m_remoteChannel, DATA_FORMAT);

    uint32_t deviceType = WPAD_DEV_NOT_FOUND;
    if (WPADProbe(m_remoteChannel, &deviceType) == WPAD_ERR_NO_CONTROLLER) {
        // Silences GetDeviceEvents until a later read replaces the record. An extension error
        // raised earlier stays listed, because the return comes before the type is judged.
        m_lastStatus.deviceType = WPAD_DEV_NOT_FOUND;
        return;
    }
    // A bare remote clears the error and any other known type raises it. WPAD_DEV_UNKNOWN does
    // neither, so the message stays as it was until the type is known.
    if (deviceType == WPAD_DEV_CORE)
        WithdrawError();
    else if (deviceType != WPAD_DEV_UNKNOWN)
        RaiseUnsupportedExtensionError();

    KPADStatus status;
    // Asks for one sample. Without one the previous record stays in place and the channels below
    // are not written.
    if (KPADRead(m_remoteChannel, &status, 1) <= 0)
        return;
    m_lastStatus = status;
    SetInputChannelValue(WiiRemoteAccelX, static_cast<int>(status.accelerationX));
    SetInputChannelValue(WiiRemoteAccelY, static_cast<int>(status.accelerationY));
    SetInputChannelValue(WiiRemoteAccelZ, static_cast<int>(status.accelerationZ));
    // Motion is already stored by now; without a valid pointer the mouse channels keep the values
    // HoldPointer gave them.
    if (status.pointerValid <= 0)
        return;
    SetInputChannelValue(WiiRemotePointerX, static_cast<int>(status.pointerX));
    SetInputChannelValue(WiiRemotePointerY, static_cast<int>(status.pointerY));
    SetInputChannelValue(WiiRemoteDistance, static_cast<int>(status.distance));
    if (theGameRenderWindow.IsReady()) {
        const float width = static_cast<float>(theGameRenderWindow->GetWidth());
        const float height = static_cast<float>(theGameRenderWindow->GetHeight());
        // Both axes scale by half the height, so equal pointer movement covers equal pixels across
        // and down, and (0, 0) is the middle of the window. At 640 by 480 a pointerX of 0.5 gives
        // 320 + 0.5 * 240 = 440, and a pointerY of -1 gives 240 - 240 = 0.
        SetInputChannelValue(MouseX, static_cast<int>(width * 0.5f + status.pointerX * (height * 0.5f)));
        SetInputChannelValue(MouseY, static_cast<int>(height * 0.5f + status.pointerY * (height * 0.5f)));
    }
}

void WiiRemote::HoldPointer()
{
    for (InputDescription axis : {MouseX, MouseY})
        SetInputChannelValue(axis, GetInputChannel(axis)->GetValue());
}

void WiiRemote::WithdrawError()
{
    if (!m_currentError)
        return;
    // Taken off the application's list before it is deleted, or the list would keep a dangling
    // pointer. The null afterwards makes a repeated call harmless.
    theApplication->RemoveErrorFromList(m_currentError);
    delete m_currentError;
    m_currentError = nullptr;
}

void WiiRemote::RaiseUnsupportedExtensionError()
{
    // Keeps at most one error listed: the poll calls this each time it sees an extension, and the
    // old object would otherwise be lost when the pointer is overwritten.
    WithdrawError();
    m_currentError = new Application::Error(LocalizedString("#WII_REMOTE_UNSUPPORTED_EXTENSION"));
    m_currentError->SetDisableInput(false);
    theApplication->AddErrorToList(m_currentError);
}

std::vector<InputEvent> WiiRemote::GetDeviceEvents()
{
    std::vector<InputEvent> events;
    if (m_lastStatus.deviceType == WPAD_DEV_NOT_FOUND)
        return events;
    for (InputDescription button : BUTTONS) {
        const uint32_t mask = GetButtonMask(button);
        const bool held = (m_lastStatus.hold & mask) != 0;
        const bool pressed = (m_lastStatus.trig & mask) != 0;
        const bool released = (m_lastStatus.release & mask) != 0;
        // The button's own code goes first and its mirrors follow, so pressing Minus yields
        // WiiRemoteMinus, KeyShift, KeyTab.
        DispatchButton(button, button, held, pressed, released, events);
        for (InputDescription mirror : GetMirrors(button).codes) {
            if (mirror)
                DispatchButton(mirror, button, held, pressed, released, events);
        }
    }
    return events;
}

void WiiRemote::DispatchButton(InputDescription code, InputDescription button, bool held, bool pressed,
                               bool released, std::vector<InputEvent>& events)
{
    const unsigned int deviceId = static_cast<unsigned int>(m_remoteChannel);
    // One record can report both a press and a release. The held state tells which came last: a
    // button that is down now was released and pressed again, one that is up was pressed and let
    // go. The last event thus agrees with the channel value.
    if (held) {
        if (released)
            events.emplace_back(InputEvent::RELEASED, code, deviceId, button);
        if (pressed)
            events.emplace_back(InputEvent::PRESSED, code, deviceId, button);
    } else {
        if (pressed)
            events.emplace_back(InputEvent::PRESSED, code, deviceId, button);
        if (released)
            events.emplace_back(InputEvent::RELEASED, code, deviceId, button);
    }
    // Written even when there is no event, so a button that is simply kept down still reads 1.
    SetInputChannelValue(code, held ? 1 : 0);
}
