#pragma once
#include "core/SubsystemBase.h"
#include "graphics/PlatformCursorSystem.h"

// The holder of "Cursor System"; DoCreate makes the console's WiiCursorSystem
// as the PC shows it (HostCursorSystem).
class CursorSubsystem : public SubsystemBase<PlatformCursorSystem>
{
public:
    CursorSubsystem();

    void DoCreate() override;
};

extern CursorSubsystem theCursorSystem;
