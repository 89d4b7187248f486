#pragma once
#include "core/SubsystemBase.h"
#include "graphics/PlatformRenderer.h"

// The holder of the renderer; it makes the platform's renderer.
class RendererSubsystem : public SubsystemBase<PlatformRenderer>
{
public:
    RendererSubsystem(const std::string& name, UpdateQueuePosition position);

    void DoCreate() override;
};

extern RendererSubsystem theRenderer;
