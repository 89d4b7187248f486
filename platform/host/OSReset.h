#pragma once
// The console's reset and power buttons and its ways of ending a program,
// over the host (HostResetAndPower). The callbacks run on the main thread,
// between frames or while input is taken in. OSRestart, OSShutdownSystem and
// OSReturnToMenu do not return, unless a test has replaced the ending.
#include <cstdint>

using OSResetCallback = void (*)();
using OSPowerCallback = void (*)();

// Each returns the callback it replaces.
OSResetCallback OSSetResetCallback(OSResetCallback callback);
OSPowerCallback OSSetPowerCallback(OSPowerCallback callback);

// Runs the program again from the start; the reset code is not used here.
void OSRestart(uint32_t resetCode);
void OSShutdownSystem();
void OSReturnToMenu();
