/*
 * Brings the FMOD system up, updates it and releases it. Start-up runs in a fixed order: memory
 * hooks, creation, version check, driver count, speaker mode and buffers, then init. The system
 * pointer is the one piece of state, and a null pointer turns the later calls into nothing.
 */
#include "sound/FmodExSoundSystem.h"

#include "core/AssertionFailure.h"
#include "core/FMODMemoryHooks.h"
#include "core/LogSystem.h"
#include "platform/host/FMODKit.h"

Subsystem<FmodExSoundSystem> theFmodExSoundSystem("FmodExSoundSystem", UPDATE_QUEUE_SERVICES);

namespace
{
constexpr FMOD_MEMORY_TYPE KIT_MEMORY_FLAGS = 0x00100000;
constexpr int KIT_CHANNELS = 32;
constexpr unsigned int KIT_BUFFER_FRAMES = 1024;
constexpr int KIT_BUFFER_COUNT = 10;
}

void FmodExSoundSystem::Startup()
{
    // FMOD takes its allocator only before the first system is created.
    FMOD_Memory_Initialize(nullptr, 0, Wii::FMODAlloc, Wii::FMODRealloc, Wii::FMODFree, KIT_MEMORY_FLAGS);
    FMOD_System_Create(&m_system);

    unsigned int version = 0;
    m_system->getVersion(&version);
    QUIL_ASSERT(version == FMOD_VERSION, "FmodExSoundSystem",
                "You are using and old version of FMOD %08x.  This version requires FMOD %08x", version,
                FMOD_VERSION);

    int drivers = 0;
    if (m_system->getNumDrivers(&drivers) != FMOD_OK || drivers == 0) {
        theLog->Printf("FMOD failed to find any sound drivers. The game will run with no sound.\n");
        m_system->release();
        m_system = nullptr;
        return;
    }

    FMOD_CAPS caps = 0;
    FMOD_SPEAKERMODE speakerMode = FMOD_SPEAKERMODE_STEREO;
    // FMOD accepts the speaker mode and the buffer size only before init.
    m_system->getDriverCaps(0, &caps, nullptr, nullptr, &speakerMode);
    m_system->setSpeakerMode(speakerMode);
    if (caps & FMOD_CAPS_BUFFER_SIZE)
        m_system->setDSPBufferSize(KIT_BUFFER_FRAMES, KIT_BUFFER_COUNT);
    // The output could not make buffers for the driver's speaker mode, so init is tried once more
    // in stereo.
    if (m_system->init(KIT_CHANNELS, 0, nullptr) == FMOD_ERR_HARDWARE_BUFFER) {
        m_system->setSpeakerMode(FMOD_SPEAKERMODE_STEREO);
        m_system->init(KIT_CHANNELS, 0, nullptr);
    }
}

void FmodExSoundSystem::Shutdown()
{
    if (m_system) {
        m_system->release();
        m_system = nullptr;
    }
}

void FmodExSoundSystem::Update()
{
    if (m_system)
        m_system->update();
}
