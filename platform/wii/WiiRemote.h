#pragma once
// The Wii Remote, held alone as a pointer, read through the console's remote
// library once a frame. Its pointer becomes "MouseX" and "MouseY" in render
// window pixels; its buttons become presses and releases of its own codes,
// the cross, A, Plus and Minus mirrored onto the arrow keys, pointer button
// 0, Tab and Shift that the UI and the game understand. While any
// extension (the Nunchuk too) is plugged in, an application error asks for
// its removal; input still flows.
#include "core/Application.h"
#include "input/InputDevice.h"
#include "platform/host/KPAD.h"

#include <cstdint>

class WiiRemote : public InputDevice
{
public:
    enum RemoteChannel
    {
        CHANNEL_0 = 0,
    };

    explicit WiiRemote(RemoteChannel channel);
    // A raised error stays listed: the application deletes what is left.
    ~WiiRemote() override = default;

    void PollDevice() override;
    std::vector<InputEvent> GetDeviceEvents() override;
    void Acquire() override {}
    void Unacquire() override {}

    // The status record's mask of a button code; a fatal assertion for a
    // code that is not a button.
    static uint32_t GetButtonMask(InputDescription button);

private:
    void RegisterChannels();
    // Stores "MouseX" and "MouseY" unchanged, so that their change reads 0.
    void HoldPointer();
    void WithdrawError();
    void RaiseUnsupportedExtensionError();
    // Appends the events of one of the button's codes in the order the
    // masks imply and writes that code's channel.
    void DispatchButton(InputDescription code, InputDescription button, bool held, bool pressed, bool released,
                        std::vector<InputEvent>& events);

    RemoteChannel m_remoteChannel;
    KPADStatus m_lastStatus;
    Application::Error* m_currentError = nullptr;
};
