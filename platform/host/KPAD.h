#pragma once
// The console's remote reading library over the host's stand-in remote. A
// read hands over one status record: the buttons held now and those
// pressed and released since the previous read, the pointer, and the
// device type.
#include <cstddef>
#include <cstdint>

struct KPADStatus
{
    uint32_t hold;
    uint32_t trig;
    uint32_t release;
    float accelerationX;
    float accelerationY;
    float accelerationZ;
    uint8_t reserved24[8];
    // 0 at the picture's centre, in half picture heights on both axes.
    float pointerX;
    float pointerY;
    uint8_t reserved40[32];
    float distance;
    uint8_t reserved76[16];
    uint8_t deviceType;
    uint8_t error;
    // The pointer is valid only when this is above 0.
    int8_t pointerValid;
    uint8_t reserved95[37];
};
static_assert(sizeof(KPADStatus) == 132);
static_assert(offsetof(KPADStatus, pointerX) == 32 && offsetof(KPADStatus, distance) == 72);
static_assert(offsetof(KPADStatus, deviceType) == 92 && offsetof(KPADStatus, pointerValid) == 94);

// Once, after the allocator is registered.
void KPADInit();
void KPADEnableAimingMode(int32_t channel);
void KPADSetPosParam(int32_t channel, float playRadius, float sensitivity);
void KPADSetPosPlayMode(int32_t channel, uint32_t mode);
// Fills up to count records, newest first; returns how many (0 with no remote).
int32_t KPADRead(int32_t channel, KPADStatus* records, uint32_t count);
