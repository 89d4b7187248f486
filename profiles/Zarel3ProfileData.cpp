#include "profiles/Zarel3ProfileData.h"

#include "graphics/RendererSubsystem.h"
#include "sound/SoundSystem2D.h"
#include "ui/GameUI.h"

template <>
void SubsystemBase<Zarel3ProfileData>::SetDependencies()
{
    AddStartupRequirement(theSoundSystem2D);
    AddStartupRequirement(theGameUI);
    AddStartupRequirement(theRenderer);
}

Subsystem<Zarel3ProfileData> theZarel3ProfileData("Zarel3 Profile Data", UPDATE_QUEUE_SERVICES);

void Zarel3ProfileData::ThreadedLoadAfterStartup()
{
    LoadProfileData();
}
