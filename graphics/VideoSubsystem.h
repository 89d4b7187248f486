#pragma once
#include "core/SubsystemBase.h"
#include "graphics/PlatformVideoSystem.h"

// The holder of the video system; it makes the platform's video system.
class VideoSubsystem : public SubsystemBase<PlatformVideoSystem>
{
public:
    static const char* const VIDEOSYSTEM_NAME;

    VideoSubsystem(const std::string& name, UpdateQueuePosition position);

    void DoCreate() override;
};

extern VideoSubsystem theVideoSystem;
