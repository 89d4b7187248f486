/*
 * Keeps one pointer in sight: each update hides the window's system arrow while a current, shown
 * cursor may be custom drawn and no error is listed, and shows the arrow at other times.
 */
#include "platform/host/HostCursorSystem.h"

#include "core/Application.h"
#include "platform/host/HostRemote.h"
#include "platform/host/HostVideoOutput.h"
#include "platform/host/HostWindow.h"

void HostCursorSystem::Update()
{
    // The renderer draws no cursor over an error screen.
    const bool showsError = theApplication && theApplication->GetErrorFromList();
    const bool drawsOwnPointer = GetCurrentCursor() && IsCursorShown() && ShouldDrawCustomCursor() && !showsError;
    HostVideoOutput::Get().GetWindow().ShowSystemCursor(!drawsOwnPointer);
}

bool HostCursorSystem::ShouldDrawCustomCursor() const
{
    return WiiCursorSystem::ShouldDrawCustomCursor() && HostRemote::Get().IsPointerOnPicture();
}
