#include "graphics/TextureManager.h"

#include "core/ThreadSystem.h"
#include "files/FileSystem.h"
#include "graphics/RendererSubsystem.h"

template <>
void SubsystemBase<TextureManager>::SetDependencies()
{
    AddStartupRequirement(theThreadSystem);
    AddStartupRequirement(theRenderer);
    AddStartupRequirement(theFileSystem);
}

Subsystem<TextureManager> theTextureManager("Texture System", UPDATE_QUEUE_SERVICES);
