/*
 * Holds the library's free functions and the System methods, which are thin calls into the one
 * engine each System owns. FMOD_System_Create obtains a system from HostSoundEngine, whose
 * constructor builds the engine; after that, drivers, settings, groups, sounds and playing all go
 * through m_engine, and release takes both down.
 */
#include "platform/host/FMODSystem.h"

#include "platform/host/HostSoundEngine.h"

const char* FMOD_ErrorString(FMOD_RESULT result)
{
    // There is no default case: a number outside the enumeration, such as one cast from an int,
    // falls through to the text after the switch.
    switch (result) {
    case FMOD_OK: return "No errors.";
    case FMOD_ERR_BAD_HANDLE: return "The channel has ended, been stopped or been taken by another sound.";
    case FMOD_ERR_BAD_PARAMETER: return "An invalid parameter was passed to this function.";
    case FMOD_ERR_NOT_OGG: return "The file is not Ogg Vorbis data.";
    case FMOD_ERR_OPENING_FILE: return "The file could not be opened.";
    case FMOD_ERR_NOT_INITIALIZED: return "The sound system has not been initialized.";
    case FMOD_ERR_ALREADY_INITIALIZED: return "The sound system has already been initialized.";
    case FMOD_ERR_NO_DRIVER: return "No sound driver was found.";
    case FMOD_ERR_OUT_OF_MEMORY: return "Not enough memory or resources.";
    case FMOD_ERR_UNSUPPORTED_FORMAT: return "The sound has more channels, or another sample rate, than the mixer takes.";
    case FMOD_ERR_TOO_MANY_LINKS: return "The file chains more sounds one after another than the kit takes.";
    case FMOD_ERR_LOADING_FILE: return "Error loading file.";
    case FMOD_ERR_HARDWARE_BUFFER: return "Error creating hardware sound buffer.";
    case FMOD_ERR_HAS_SUBSOUNDS: return "The sound contains subsounds: play one of them.";
    }
    return "Unknown error.";
}

FMOD_RESULT FMOD_Memory_Initialize(void* pool, int poolLength, FMOD_MEMORY_ALLOCCALLBACK alloc,
                                   FMOD_MEMORY_REALLOCCALLBACK realloc, FMOD_MEMORY_FREECALLBACK free,
                                   FMOD_MEMORY_TYPE)
{
    // The two negations compare presence, not addresses: alloc and free must be both given or both
    // null. With alloc set and free null, false != true holds and the call is refused, since
    // memory from one allocator must not be returned to another.
    if (pool || poolLength || !alloc != !free)
        return FMOD_ERR_BAD_PARAMETER;
    HostSoundEngine::SetMemoryHooks(alloc, realloc, free);
    return FMOD_OK;
}

FMOD_RESULT FMOD_System_Create(FMOD::System** system)
{
    if (!system)
        return FMOD_ERR_BAD_PARAMETER;
    *system = HostSoundEngine::CreateSystem();
    return FMOD_OK;
}

namespace FMOD {

// The engine receives a reference to a system still being built. m_engine is set only once New
// returns, so the engine's constructor must not call GetEngine on it.
System::System() : m_engine(HostSoundEngine::New<HostSoundEngine>(*this)) {}

System::~System() { HostSoundEngine::Delete(m_engine); }

FMOD_RESULT System::getVersion(unsigned int* version)
{
    if (!version)
        return FMOD_ERR_BAD_PARAMETER;
    *version = FMOD_VERSION;
    return FMOD_OK;
}

FMOD_RESULT System::getNumDrivers(int* count) { return m_engine->GetNumDrivers(count); }

FMOD_RESULT System::getDriverCaps(int driver, FMOD_CAPS* caps, int* minFrequency, int* maxFrequency,
                                  FMOD_SPEAKERMODE* speakerMode)
{
    return m_engine->GetDriverCaps(driver, caps, minFrequency, maxFrequency, speakerMode);
}

FMOD_RESULT System::setSpeakerMode(FMOD_SPEAKERMODE speakerMode) { return m_engine->SetSpeakerMode(speakerMode); }

FMOD_RESULT System::setDSPBufferSize(unsigned int bufferFrames, int bufferCount)
{
    return m_engine->SetBufferSize(bufferFrames, bufferCount);
}

// The flags and the driver data are accepted but ignored; only the channel count reaches the
// engine.
FMOD_RESULT System::init(int maxChannels, FMOD_INITFLAGS, void*) { return m_engine->Init(maxChannels); }

FMOD_RESULT System::update() { return m_engine->Update(); }

FMOD_RESULT System::release()
{
    // The engine is shut down while the system and its m_engine pointer are still whole. Deleting
    // the system comes last, and no member may be touched after it, which is why the result is a
    // constant.
    m_engine->Release();
    HostSoundEngine::Delete(this);
    return FMOD_OK;
}

// The name is dropped here, so two groups may be given the same one.
FMOD_RESULT System::createChannelGroup(const char*, ChannelGroup** group) { return m_engine->CreateGroup(group); }

FMOD_RESULT System::getMasterChannelGroup(ChannelGroup** group) { return m_engine->GetMasterGroup(group); }

FMOD_RESULT System::createSound(const char* fileName, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound)
{
    return m_engine->CreateSound(fileName, mode, exinfo, sound);
}

FMOD_RESULT System::playSound(int channelIndex, Sound* sound, bool paused, Channel** channel)
{
    return m_engine->PlaySound(channelIndex, sound, paused, channel);
}

} // namespace FMOD
