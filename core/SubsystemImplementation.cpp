#include "core/SubsystemImplementation.h"

void SubsystemImplementation::LoadProfileData()
{
    // The profile system answers the event; until events exist nothing asks.
}
