#pragma once
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"

// The register of loaded textures, shared by name.
class TextureManager : public SubsystemImplementation
{
public:
    void Startup() override {}
    void ThreadedLoadAfterStartup() override {}
    void Shutdown() override {}
    void Update() override {}
};

extern Subsystem<TextureManager> theTextureManager;
