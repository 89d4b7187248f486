#include "platform/host/HostCursorSystem.h"

#include "platform/host/HostRemote.h"
#include "platform/host/HostVideoOutput.h"
#include "platform/host/HostWindow.h"

void HostCursorSystem::Update()
{
    const bool drawsOwnPointer = GetCurrentCursor() && IsCursorShown() && ShouldDrawCustomCursor();
    HostVideoOutput::Get().GetWindow().ShowSystemCursor(!drawsOwnPointer);
}

bool HostCursorSystem::ShouldDrawCustomCursor() const
{
    return WiiCursorSystem::ShouldDrawCustomCursor() && HostRemote::Get().IsPointerOnPicture();
}
