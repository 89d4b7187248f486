#include "sound/SoundSystem2D.h"

#include "core/TimeSystem.h"
#include "files/FileSystem.h"
#include "profiles/ProfileSystem.h"
#include "sound/FmodExSoundSystem.h"

template <>
void SubsystemBase<SoundSystem2D>::SetDependencies()
{
    AddStartupRequirement(theFileSystem);
    AddStartupRequirement(theFmodExSoundSystem);
    AddOptionalStartupRequirement(theProfileSystem);
    AddUseRequirement(theTimeSystem);
}

Subsystem<SoundSystem2D> theSoundSystem2D("SoundSystem2D", UPDATE_QUEUE_SERVICES);

void SoundSystem2D::Startup()
{
    LoadProfileData();
}
