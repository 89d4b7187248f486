/*
 * Forwards construction, locking and unlocking to the matching OS mutex calls.
 */
#include "platform/wii/WiiMutex.h"

WiiMutex::WiiMutex()
{
    OSInitMutex(&m_mutex);
}

void WiiMutex::Lock()
{
    OSLockMutex(&m_mutex);
}

void WiiMutex::Unlock()
{
    OSUnlockMutex(&m_mutex);
}
