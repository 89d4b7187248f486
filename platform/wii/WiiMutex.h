#pragma once
#include "core/MutexImplementation.h"
#include "platform/host/OSMutex.h"

// The console's mutex: one OS mutex record, recursive for its holder.
class WiiMutex : public MutexImplementation
{
public:
    WiiMutex();
    void Lock() override;
    void Unlock() override;

private:
    OSMutex m_mutex;
};
