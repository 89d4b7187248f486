#pragma once
#include "core/SubsystemBase.h"
#include "input/PlatformInputSystem.h"

// The holder of "Input System"; DoCreate makes the console's WiiInputSystem.
class InputSubsystem : public SubsystemBase<PlatformInputSystem>
{
public:
    InputSubsystem();

    void DoCreate() override;
};

extern InputSubsystem theInputSystem;
