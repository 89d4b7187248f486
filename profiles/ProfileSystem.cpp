#include "profiles/ProfileSystem.h"

#include "files/FileSystem.h"
#include "ui/GameUI.h"

template <>
void SubsystemBase<ProfileSystem>::SetDependencies()
{
    AddStartupRequirement(theFileSystem);
    AddUseRequirement(theGameUI);
}

Subsystem<ProfileSystem> theProfileSystem("The Profile System", UPDATE_QUEUE_SERVICES);
