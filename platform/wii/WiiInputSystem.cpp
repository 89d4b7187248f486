/*
 * Supplies the remote library with memory from the second region's heap, starts it and lists the
 * remote and keyboard devices.
 */
#include "platform/wii/WiiInputSystem.h"

#include "core/HeapManagerTable.h"
#include "core/LogSystem.h"
#include "core/WiiHeapManager.h"
#include "platform/host/HostKeyboardDevice.h"
#include "platform/host/KPAD.h"
#include "platform/host/WPAD.h"
#include "platform/wii/WiiRemote.h"

namespace
{
// The remote library's memory comes from the second region's heap.
void* AllocateForRemote(uint32_t size)
{
    theLog->Printf("WPADAlloc: %d bytes\n", static_cast<int>(size));
    return Wii::g_heapManagers[Wii::MEM2]->AllocateBlock(size);
}

uint8_t FreeForRemote(void* block)
{
    theLog->Printf("WPADFree\n");
    Wii::g_heapManagers[Wii::MEM2]->DeallocateBlock(block);
    return 1;
}
}

void WiiInputSystem::PlatformStartup()
{
    // The allocator must be registered first, because KPADInit starts the underlying remote
    // library, which takes its memory through these two functions.
    WPADRegisterAllocator(AllocateForRemote, FreeForRemote);
    KPADInit();
    m_devices.push_back(new WiiRemote(WiiRemote::CHANNEL_0));
    m_devices.push_back(new HostKeyboardDevice);
}
