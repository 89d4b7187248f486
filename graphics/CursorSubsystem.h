#pragma once
#include "core/SubsystemBase.h"
#include "graphics/PlatformCursorSystem.h"

// The holder of "Cursor System"; DoCreate makes the console's WiiCursorSystem.
class CursorSubsystem : public SubsystemBase<PlatformCursorSystem>
{
public:
    CursorSubsystem();

    void DoCreate() override;
};

extern CursorSubsystem theCursorSystem;
