#include "game/flow/PlayKeys.h"
#include "input/PlatformInputSystem.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace
{
TEST(PlayKeysTest, FireButtonsShootSecondButtonsSwapAndOtherPressesPause)
{
    const struct
    {
        std::initializer_list<int> codes;
        PlayKeys::Action action;
    } tests[] = {
        {{5, 126, 136}, PlayKeys::SHOOT},
        {{6, 127, 137}, PlayKeys::SWAP},
        // The pointer's axes, the other mouse buttons, F11, NumLock,
        // ScrollLock, the modifiers, the remote's D-pad, + and - (their
        // second events pause), 2, and the Nunchuk's Z and C.
        {{1, 2, 3, 7, 8, 12, 76, 78, 79, 107, 108, 109, 132, 133, 134, 135, 139, 140, 142, 151, 152}, PlayKeys::PASS},
        // The developer's keys when they are not taken; Tab (the remote's
        // + and -), the arrows (its D-pad), its 1, Escape, the mouse wheel.
        {{37, 45, 50, 61, 62, 67, 68, 71, 72, 80, 82, 83, 28, 96, 97, 98, 99, 141, 14, 4}, PlayKeys::PAUSE},
    };
    for (const auto& test : tests)
        for (const int code : test.codes)
            EXPECT_EQ(PlayKeys::ForCode(code), test.action) << code;
}

TEST(PlayKeysTest, OnlyTheLockedDeviceIsHeardOnceOneIsLocked)
{
    constexpr unsigned int NONE = PlatformInputSystem::DEVICEID_UNKNOWN;
    EXPECT_TRUE(PlayKeys::IsFromLockedDevice(NONE, 3));
    EXPECT_TRUE(PlayKeys::IsFromLockedDevice(3, 3));
    EXPECT_FALSE(PlayKeys::IsFromLockedDevice(3, 4));
    EXPECT_FALSE(PlayKeys::IsFromLockedDevice(3, NONE));
}
}
