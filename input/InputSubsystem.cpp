/*
 * Defines the global input system holder, which requires the cursor system and creates the Wii
 * implementation when asked.
 */
#include "input/InputSubsystem.h"

#include "graphics/CursorSubsystem.h"
#include "platform/wii/WiiInputSystem.h"

template <>
void SubsystemBase<PlatformInputSystem>::SetDependencies()
{
    AddUseRequirement(theCursorSystem);
}

InputSubsystem theInputSystem;

InputSubsystem::InputSubsystem() : SubsystemBase<PlatformInputSystem>("Input System", UPDATE_QUEUE_INPUT)
{
}

void InputSubsystem::DoCreate()
{
    m_implementation = new WiiInputSystem;
}
