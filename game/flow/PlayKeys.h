#pragma once
// What a press does in play, by input code: the fire buttons of mouse,
// gamepad and remote shoot, the second buttons swap the loaded balls, the
// pointer's axes, modifier keys and the buttons whose meaning comes
// elsewhere pass on, and every other press pauses the game.
class PlayKeys
{
public:
    enum Action
    {
        SHOOT,
        SWAP,
        PASS,
        PAUSE,
    };

    static Action ForCode(int code);
    // Presses count only from the device the shooter's controller follows,
    // or from any while it follows none.
    static bool IsFromLockedDevice(unsigned int lockedDevice, unsigned int eventDevice);
};
