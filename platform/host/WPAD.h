#pragma once
// The console's remote library (connection, extensions, data format) over
// the host's stand-in remote (HostRemote). One remote, on channel 0.
#include <cstdint>

using WPADAllocFunction = void* (*)(uint32_t size);
using WPADFreeFunction = uint8_t (*)(void* block);

enum : int32_t
{
    WPAD_CHAN0 = 0,
    WPAD_ERR_NO_CONTROLLER = -1,
    WPAD_ERR_NONE = 0,
};

// Device types that WPADProbe reports.
enum : uint32_t
{
    WPAD_DEV_CORE = 0,
    WPAD_DEV_FREESTYLE = 1,
    WPAD_DEV_CLASSIC = 2,
    WPAD_DEV_NOT_FOUND = 253,
    WPAD_DEV_UNKNOWN = 255,
};

// Button masks of the status record.
enum : uint32_t
{
    WPAD_BUTTON_LEFT = 0x0001,
    WPAD_BUTTON_RIGHT = 0x0002,
    WPAD_BUTTON_DOWN = 0x0004,
    WPAD_BUTTON_UP = 0x0008,
    WPAD_BUTTON_PLUS = 0x0010,
    WPAD_BUTTON_2 = 0x0100,
    WPAD_BUTTON_1 = 0x0200,
    WPAD_BUTTON_B = 0x0400,
    WPAD_BUTTON_A = 0x0800,
    WPAD_BUTTON_MINUS = 0x1000,
    WPAD_BUTTON_Z = 0x2000,
    WPAD_BUTTON_C = 0x4000,
    WPAD_BUTTON_HOME = 0x8000,
};

// The library takes its memory through these two; register them before KPADInit.
void WPADRegisterAllocator(WPADAllocFunction allocate, WPADFreeFunction release);
uint32_t WPADGetDataFormat(int32_t channel);
int32_t WPADSetDataFormat(int32_t channel, uint32_t format);
// WPAD_ERR_NO_CONTROLLER when no remote is connected; otherwise WPAD_ERR_NONE
// and the device type (the remote alone, or with which extension).
int32_t WPADProbe(int32_t channel, uint32_t* deviceType);
