/*
 * Defines the global renderer holder, lists the subsystems it depends on and makes the console's
 * QGXRenderer as its implementation.
 */
#include "graphics/RendererSubsystem.h"

#include "core/TimeSystem.h"
#include "graphics/FontSystem.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "graphics/VideoSubsystem.h"
#include "input/InputSubsystem.h"
#include "platform/wii/QGXRenderer.h"

template <>
void SubsystemBase<PlatformRenderer>::SetDependencies()
{
    AddStartupRequirement(theVideoSystem);
    AddOptionalStartupRequirement(theInputSystem);
    AddUseRequirement(theGameRenderWindow);
    AddUseRequirement(theFontSystem);
    AddUseRequirement(theTimeSystem);
}

RendererSubsystem theRenderer("Renderer System", UPDATE_QUEUE_VIDEO);

RendererSubsystem::RendererSubsystem(const std::string& name, UpdateQueuePosition position)
    : SubsystemBase<PlatformRenderer>(name, position)
{
}

void RendererSubsystem::DoCreate()
{
    // Only this line picks the platform's class; the holder's base knows it as a PlatformRenderer.
    m_implementation = new QGXRenderer;
}
