/*
 * Sorts an input code into one of four play actions and tells whether a device's presses count.
 * Neither function keeps state, so the caller carries out the action itself.
 */
#include "game/flow/PlayKeys.h"

#include "input/PlatformInputSystem.h"

PlayKeys::Action PlayKeys::ForCode(int code)
{
    switch (code) {
    case 5:
    case 126:
    case 136:
        return SHOOT;
    case 6:
    case 127:
    case 137:
        return SWAP;
    case 1:
    case 2:
    case 3:
    case 76:
    case 78:
    case 79:
    case 107:
    case 108:
    case 109:
    case 139:
    case 140:
    case 142:
    case 151:
    case 152:
        return PASS;
    default:
        break;
    }
    // The other mouse buttons and the remote's D-pad, whose second events
    // (the arrow keys) pause instead.
    if ((code >= 7 && code <= 12) || (code >= 132 && code <= 135))
        return PASS;
    // A code without a case or range above pauses, so a newly added one does too.
    return PAUSE;
}

bool PlayKeys::IsFromLockedDevice(unsigned int lockedDevice, unsigned int eventDevice)
{
    return lockedDevice == PlatformInputSystem::DEVICEID_UNKNOWN || lockedDevice == eventDevice;
}
