#include "graphics/FontSystem.h"

#include "files/FileSystem.h"
#include "graphics/TextureManager.h"

template <>
void SubsystemBase<FontSystem>::SetDependencies()
{
    AddStartupRequirement(theFileSystem);
    AddStartupRequirement(theTextureManager);
}

Subsystem<FontSystem> theFontSystem("Font System", UPDATE_QUEUE_SERVICES);
