#pragma once
// The remote library's own memory: the work area it takes through the
// allocator registered with WPADRegisterAllocator, once, at KPADInit, and
// keeps for the program's life (so the free function is never called).
#include "platform/host/KPAD.h"
#include "platform/host/WPAD.h"

class WPADMemory
{
public:
    static WPADMemory& Get();

    void SetAllocator(WPADAllocFunction allocate, WPADFreeFunction release);
    // Allocates the work area the first time; a fatal assertion without an allocator.
    void Initialise();
    // The record the last read was made into; null before Initialise.
    KPADStatus* GetWorkRecord() const { return m_workRecord; }

private:
    WPADMemory() = default;

    WPADAllocFunction m_allocate = nullptr;
    KPADStatus* m_workRecord = nullptr;
};
