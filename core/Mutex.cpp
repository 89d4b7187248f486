/*
 * Forwards locking and unlocking to a WiiMutex that the Mutex owns from construction to
 * destruction.
 */
#include "core/Mutex.h"

#include "platform/wii/WiiMutex.h"

Mutex::Mutex()
    : m_implementation(new WiiMutex)
{
}

Mutex::~Mutex()
{
    delete m_implementation;
}

void Mutex::Lock()
{
    m_implementation->Lock();
}

void Mutex::Unlock()
{
    m_implementation->Unlock();
}
