/*
 * Defines the global cursor subsystem and creates its host implementation when DoCreate is called.
 */
#include "graphics/CursorSubsystem.h"

#include "platform/host/HostCursorSystem.h"

CursorSubsystem theCursorSystem;

CursorSubsystem::CursorSubsystem() : SubsystemBase<PlatformCursorSystem>("Cursor System", UPDATE_QUEUE_CURSOR)
{
}

void CursorSubsystem::DoCreate()
{
    m_implementation = new HostCursorSystem;
}
