/*
 * Keeps the remote library's single work record. SetAllocator must come before the first
 * Initialise, which takes the record from that allocator; later Initialise calls change nothing.
 */
#include "platform/host/WPADMemory.h"

#include "core/AssertionFailure.h"

WPADMemory& WPADMemory::Get()
{
    static WPADMemory memory;
    return memory;
}

void WPADMemory::SetAllocator(WPADAllocFunction allocate, WPADFreeFunction)
{
    m_allocate = allocate;
}

void WPADMemory::Initialise()
{
    if (m_workRecord)
        return;
    QUIL_ASSERT(m_allocate, "WPADMemory", "KPADInit called before WPADRegisterAllocator");
    m_workRecord = static_cast<KPADStatus*>(m_allocate(sizeof(KPADStatus)));
    QUIL_ASSERT(m_workRecord, "WPADMemory", "The remote library could not allocate its work area");
}
