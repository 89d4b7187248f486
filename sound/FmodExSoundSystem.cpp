#include "sound/FmodExSoundSystem.h"

Subsystem<FmodExSoundSystem> theFmodExSoundSystem("FmodExSoundSystem", UPDATE_QUEUE_SERVICES);
