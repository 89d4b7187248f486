#include "sound/SoundSystem2D.h"

#include "console/GameVarStreamableType.h"
#include "core/Application.h"
#include "core/AssertionFailure.h"
#include "core/Clock.h"
#include "core/LogSystem.h"
#include "core/QuilException.h"
#include "core/Rgba.h"
#include "core/TimeSystem.h"
#include "files/FileSystem.h"
#include "files/GameDataParser.h"
#include "platform/host/FMODKit.h"
#include "profiles/ProfileSystem.h"
#include "sound/FmodExSoundSystem.h"
#include "sound/Sound2D.h"

#include <algorithm>

template <>
void SubsystemBase<SoundSystem2D>::SetDependencies()
{
    AddStartupRequirement(theFileSystem);
    AddStartupRequirement(theFmodExSoundSystem);
    AddOptionalStartupRequirement(theProfileSystem);
    AddUseRequirement(theTimeSystem);
}

namespace
{
const char* const SOUNDSYSTEM_NAME = "SoundSystem2D";
const char* const SOUNDSYSTEM_SOURCE = "SoundSystem2D";
}

Subsystem<SoundSystem2D> theSoundSystem2D(SOUNDSYSTEM_NAME, UPDATE_QUEUE_SERVICES);

GameVarFloat gv_MusicCrossFadeSeconds("MusicCrossFadeSeconds", 2.0f, GameVar::ARCHIVE);
GameVarFloat gv_DefaultSoundEffectsVolume("DefaultSoundEffectsVolume", 1.0f);
GameVarFloat gv_DefaultMusicVolume("DefaultMusicVolume", 1.0f);

SoundSystem2D::SoundSystem2D() = default;

SoundSystem2D::~SoundSystem2D()
{
    for (auto& [name, sound] : m_sounds)
        delete sound;
}

void SoundSystem2D::Startup()
{
    CreateChannelGroups();
    LoadProfileData();
}

void SoundSystem2D::CreateChannelGroups()
{
    FMOD::System* system = theFmodExSoundSystem->GetSystem();
    if (!system)
        return;
    FMOD_RESULT result = system->createChannelGroup("Music", &m_musicGroup);
    QUIL_ASSERT(result == FMOD_OK, SOUNDSYSTEM_SOURCE, "Error creating music FMOD channel group. (%d) %s", int(result),
                FMOD_ErrorString(result));
    result = system->createChannelGroup("SoundEffects", &m_soundEffectsGroup);
    QUIL_ASSERT(result == FMOD_OK, SOUNDSYSTEM_SOURCE, "Error creating sound effects FMOD channel group. (%d) %s",
                int(result), FMOD_ErrorString(result));
    result = system->getMasterChannelGroup(&m_masterGroup);
    QUIL_ASSERT(result == FMOD_OK, SOUNDSYSTEM_SOURCE, "Error getting the master FMOD channel group. (%d) %s",
                int(result), FMOD_ErrorString(result));
    result = m_masterGroup->addGroup(m_musicGroup);
    QUIL_ASSERT(result == FMOD_OK, SOUNDSYSTEM_SOURCE,
                "Error adding the music FMOD channel group to the master FMOD channel group. (%d) %s", int(result),
                FMOD_ErrorString(result));
    result = m_masterGroup->addGroup(m_soundEffectsGroup);
    QUIL_ASSERT(result == FMOD_OK, SOUNDSYSTEM_SOURCE,
                "Error adding the sound effects FMOD channel group to the master FMOD channel group. (%d) %s",
                int(result), FMOD_ErrorString(result));
}

void SoundSystem2D::LoadSounds()
{
    const QuilPath definitions("GameDataPath", "GameSounds.txt");
    if (!theFileSystem->DoesFileExist(definitions)) {
        theLog->Printf(Rgba::RED, "Could not find the sound definitions '%s'.\n",
                       definitions.GetStringVersion().c_str());
        return;
    }
    // An error must not leave the loading thread: the load would never end
    // and every sound would stay dead. The parser has logged it with its place.
    try {
        GameDataParser parser(definitions);
        parser.AddOptionalHandler("Music", [this](ParseBuffer& buffer) { ParseSound(buffer, true); })
            .AddOptionalHandler("Sound", [this](ParseBuffer& buffer) { ParseSound(buffer, false); });
        parser.ParseToEndOfFile();
    } catch (const QuilException&) {
        theLog->Printf(Rgba::RED, "Reading of the sound definitions stopped at the error above; %d sounds were read.\n",
                       int(GetSoundCount()));
    }
}

void SoundSystem2D::ParseSound(ParseBuffer& buffer, bool isMusic)
{
    Register(new Sound2D(buffer, isMusic));
}

void SoundSystem2D::Register(Sound2D* sound)
{
    MutexLock lock(m_mutex);
    Sound2D*& entry = m_sounds[sound->GetName()];
    if (entry && entry != sound) {
        std::erase_if(m_faders, [entry](const Sound2DFader& fader) { return fader.GetSound() == entry; });
        delete entry;
    }
    entry = sound;
}

void SoundSystem2D::CommitRegistration()
{
    MutexLock lock(m_mutex);
    theLog->Printf("Commiting registered sound data to the audio hardware...\n");
    for (auto& [name, sound] : m_sounds)
        sound->LoadFmodSound();
    for (auto entry = m_sounds.begin(); entry != m_sounds.end();) {
        if (entry->second->HasFmodSound()) {
            ++entry;
            continue;
        }
        theLog->Printf(Rgba::RED, "Invalid sound '%s' found. Removing...\n", entry->first.c_str());
        Sound2D* sound = entry->second;
        std::erase_if(m_faders, [sound](const Sound2DFader& fader) { return fader.GetSound() == sound; });
        delete sound;
        entry = m_sounds.erase(entry);
    }
}

void SoundSystem2D::Update()
{
    if (!theSoundSystem2D.IsDoneWithThreadedLoad())
        return;
    if (theApplication && theApplication->GetErrorFromList()) {
        m_isPausedForError = true;
        PauseAll();
        return;
    }
    bool masterPaused = false;
    if (m_masterGroup && m_masterGroup->getPaused(&masterPaused) == FMOD_OK && masterPaused && m_isPausedForError) {
        m_isPausedForError = false;
        UnpauseAll();
    }

    const double step = theTimeSystem->GetApplicationClock()->GetLastDeltaSeconds();
    MutexLock lock(m_mutex);
    for (Sound2DFader& fader : m_faders)
        fader.AdvanceTime(step);
    std::erase_if(m_faders, [](const Sound2DFader& fader) { return fader.IsDone(); });
    for (auto& [name, sound] : m_sounds)
        sound->AdvanceTime(step);
}

void SoundSystem2D::Shutdown()
{
    MutexLock lock(m_mutex);
    m_faders.clear();
    for (auto& [name, sound] : m_sounds)
        delete sound;
    m_sounds.clear();
}

void SoundSystem2D::PauseAll()
{
    PauseSoundEffects();
    PauseMusic();
    if (m_masterGroup)
        m_masterGroup->setPaused(true);
}

void SoundSystem2D::UnpauseAll()
{
    UnpauseSoundEffects();
    UnpauseMusic();
    if (m_masterGroup)
        m_masterGroup->setPaused(false);
}

void SoundSystem2D::StopAll()
{
    MutexLock lock(m_mutex);
    for (auto& [name, sound] : m_sounds)
        sound->Stop();
}

void SoundSystem2D::PauseSoundEffects()
{
    if (m_soundEffectsGroup)
        m_soundEffectsGroup->setPaused(true);
}

void SoundSystem2D::UnpauseSoundEffects()
{
    if (m_soundEffectsGroup)
        m_soundEffectsGroup->setPaused(false);
}

void SoundSystem2D::StopSoundEffects()
{
    if (m_soundEffectsGroup)
        m_soundEffectsGroup->stop();
}

void SoundSystem2D::PauseMusic()
{
    if (m_musicGroup)
        m_musicGroup->setPaused(true);
}

void SoundSystem2D::UnpauseMusic()
{
    if (m_musicGroup)
        m_musicGroup->setPaused(false);
}

void SoundSystem2D::FadeSound(Sound2D& sound, float targetVolume, double seconds)
{
    MutexLock lock(m_mutex);
    const auto found = std::find_if(m_faders.begin(), m_faders.end(),
                                    [&sound](const Sound2DFader& fader) { return fader.GetSound() == &sound; });
    if (found != m_faders.end())
        found->Set(targetVolume, seconds);
    else
        m_faders.emplace_back(sound, targetVolume, seconds);
}

void SoundSystem2D::Play(const std::string& name)
{
    MutexLock lock(m_mutex);
    const auto found = m_sounds.find(name);
    if (found != m_sounds.end())
        found->second->Play(1.0f, found->second->IsMusic() ? m_musicGroup : m_soundEffectsGroup);
}

Sound2D* SoundSystem2D::FindSound(const std::string& name)
{
    MutexLock lock(m_mutex);
    const auto found = m_sounds.find(name);
    return found == m_sounds.end() ? nullptr : found->second;
}

size_t SoundSystem2D::GetSoundCount()
{
    MutexLock lock(m_mutex);
    return m_sounds.size();
}

size_t SoundSystem2D::GetFaderCount()
{
    MutexLock lock(m_mutex);
    return m_faders.size();
}
