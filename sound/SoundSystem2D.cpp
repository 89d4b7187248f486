/*
 * Keeps the game's sounds by name and plays them for direct callers and named events. LoadSounds
 * fills the map from the definitions, CommitRegistration creates the kit sounds and removes
 * entries that got none, and Play then finds a name and starts it as an effect or cross-fades it
 * in as the current music. Update moves the fades and lets sounds forget finished instances. The
 * map, the fades and the current music point at the same sounds and share one mutex; volume and
 * pausing by kind act on the kit's channel groups instead.
 */
#include "sound/SoundSystem2D.h"

#include "console/GameVarStreamableType.h"
#include "console/SyntaxErrorReport.h"
#include "core/Application.h"
#include "core/AssertionFailure.h"
#include "core/Clock.h"
#include "core/DataFileMemory.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"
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
#include <cstdlib>
#include <memory>
#include <new>

template <>
void SubsystemBase<SoundSystem2D>::SetDependencies()
{
    // Channel groups are made on the kit's system during start-up, so the kit has to be up first.
    AddStartupRequirement(theFileSystem);
    AddStartupRequirement(theFmodExSoundSystem);
    AddOptionalStartupRequirement(theProfileSystem);
    // The clocks are read when sounds play and update, not during start-up.
    AddUseRequirement(theTimeSystem);
}

namespace
{
const char* const SOUNDSYSTEM_NAME = "SoundSystem2D";
const char* const SOUNDSYSTEM_SOURCE = "SoundSystem2D";
}

Subsystem<SoundSystem2D> theSoundSystem2D(SOUNDSYSTEM_NAME, UPDATE_QUEUE_SERVICES);

// The length of both halves of a music change. At 0 the next Update applies both target volumes at
// once.
GameVarFloat gv_MusicCrossFadeSeconds("MusicCrossFadeSeconds", 2.0f, GameVar::ARCHIVE);

SoundSystem2D::SoundSystem2D() = default;

SoundSystem2D::~SoundSystem2D()
{
    // Shutdown empties the map after deleting, so nothing is deleted twice when it has run before.
    for (auto& [name, sound] : m_sounds)
        delete sound;
}

void SoundSystem2D::Startup()
{
    // The groups come first: an effects volume set while its group is null would be lost.
    CreateChannelGroups();
    RegisterEvents();
    LoadProfileData();
}

void SoundSystem2D::CreateChannelGroups()
{
    FMOD::System* system = theFmodExSoundSystem->GetSystem();
    // Without a kit system no groups are made; the methods that use them test for null.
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
    // Both groups hang under the master, so pausing the master silences effects and music
    // together.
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
    // ParseSound reads this flag while the parser runs. It is cleared below together with the
    // collected file names, after an error too, so that neither carries over into another reading.
    m_isReadingModsDefinitions = theFileSystem->IsModFile(definitions);
    // An error must not leave the loading thread: the load would never end
    // and every sound would stay dead. The parser has logged it with its place.
    try {
        // A sound is registered as soon as its block is read, so those before an error stay
        // usable.
        GameDataParser parser(definitions);
        parser.AddOptionalHandler("Music", [this](ParseBuffer& buffer) { ParseSound(buffer, true); })
            .AddOptionalHandler("Sound", [this](ParseBuffer& buffer) { ParseSound(buffer, false); });
        parser.ParseToEndOfFile();
    } catch (const QuilException&) {
        theLog->Printf(Rgba::RED, "Reading of the sound definitions stopped at the error above; %d sounds were read.\n",
                       int(GetSoundCount()));
    } catch (const std::bad_alloc&) {
        // The game plays on with the sounds read, as after an error.
        char why[256];
        DataFileMemory::TellWhyRefused(why, sizeof why);
        theLog->Printf(Rgba::RED, "Reading of the sound definitions '%s' stopped: %s; %d sounds were read.\n",
                       definitions.GetStringVersion().c_str(), why, int(GetSoundCount()));
    }
    m_isReadingModsDefinitions = false;
    m_soundFilesNamed.clear();
}

void SoundSystem2D::ParseSound(ParseBuffer& buffer, bool isMusic)
{
    // Held by a smart pointer until it is registered, so the throw and the early return below free
    // it.
    auto sound = std::make_unique<Sound2D>(buffer, isMusic);
    if (!sound->HasFile()) {
        theLog->Printf(Rgba::RED, "Sound '%s' left out: its file was not found.\n", sound->GetName().c_str());
        return;
    }
    // A name that is already known replaces its entry and does not raise the count, so it is
    // accepted even when the map is full.
    if (GetSoundCount() >= MAXIMUM_SOUNDS && !FindSound(sound->GetName()))
        throw GameDataParser::ValidationError("'" + sound->GetName() + "' is one sound more than the " +
                                              std::to_string(MAXIMUM_SOUNDS) + " the game holds");
    // The insertion fails when the file was named before. If two blocks name the same file, the
    // first gets false and the second true, which makes the second count as a mod's sound.
    if (m_isReadingModsDefinitions)
        sound->SetIsModsDefinition(!m_soundFilesNamed.emplace(sound->GetFileName()).second);
    // From here the map owns the sound.
    Register(sound.release());
}

void SoundSystem2D::Register(Sound2D* sound)
{
    MutexLock lock(m_mutex);
    // A new name gives a null entry, filled below. For a known name the old sound is deleted
    // first, unless it is the very object being registered, which must survive.
    Sound2D*& entry = m_sounds[sound->GetName()];
    if (entry && entry != sound) {
        Forget(entry);
        delete entry;
    }
    entry = sound;
}

// Removes the pointers to a sound that is about to be deleted, which would otherwise dangle in the
// fades and the current music. It does not delete the sound or its map entry, and its callers hold
// the mutex.
void SoundSystem2D::Forget(Sound2D* sound)
{
    std::erase_if(m_faders, [sound](const Sound2DFader& fader) { return fader.GetSound() == sound; });
    if (m_currentMusic == sound)
        m_currentMusic = nullptr;
}

void SoundSystem2D::CommitRegistration()
{
    MutexLock lock(m_mutex);
    theLog->Printf("Commiting registered sound data to the audio hardware...\n");
    // Once the mods' part has refused one of the mods' sounds, the next
    // would only be refused again.
    std::size_t modsLeftOut = 0;
    // The count includes the refused sound itself, which stays in the map for the second pass.
    // With five mod sounds of which the second is refused, it goes 1, 2, 3, 4 and the log tells of
    // 3 more. The game's own sounds are still loaded.
    for (auto entry = m_sounds.begin(); entry != m_sounds.end();) {
        Sound2D* sound = entry->second;
        const bool isModsSound = sound->IsModsSound();
        if (isModsSound && modsLeftOut > 0) {
            ++modsLeftOut;
            Forget(sound);
            delete sound;
            // Erasing gives the next entry; stepping on from the erased one would be invalid.
            entry = m_sounds.erase(entry);
            continue;
        }
        const unsigned int runOutsBefore = DataFileMemory::GetRunOutsOnThisThread();
        sound->LoadFmodSound();
        if (isModsSound && DataFileMemory::GetRunOutsOnThisThread() != runOutsBefore)
            modsLeftOut = 1;
        ++entry;
    }
    if (modsLeftOut > 1)
        theLog->Printf(Rgba::RED, "%zu more of the mods' sounds are left out unread, as the one named above was.\n",
                       modsLeftOut - 1);
    // Takes out the sounds that failed to load, so a name found later has a kit sound behind it.
    // Without a kit system this empties the map.
    for (auto entry = m_sounds.begin(); entry != m_sounds.end();) {
        if (entry->second->HasFmodSound()) {
            ++entry;
            continue;
        }
        theLog->Printf(Rgba::RED, "Invalid sound '%s' found. Removing...\n", entry->first.c_str());
        Sound2D* sound = entry->second;
        Forget(sound);
        delete sound;
        entry = m_sounds.erase(entry);
    }
}

void SoundSystem2D::Update()
{
    // Until then the loading thread may still be filling the map and creating kit sounds.
    if (!theSoundSystem2D.IsDoneWithThreadedLoad())
        return;
    // While an error is shown all sound is paused, and the early return keeps the fades where they
    // are.
    if (theApplication && theApplication->GetErrorFromList()) {
        m_isPausedForError = true;
        PauseAll();
        return;
    }
    bool masterPaused = false;
    // Only a pause made for an error is lifted here; a master paused through PauseAll for another
    // reason stays paused.
    if (m_masterGroup && m_masterGroup->getPaused(&masterPaused) == FMOD_OK && masterPaused && m_isPausedForError) {
        m_isPausedForError = false;
        UnpauseAll();
    }

    const double step = theTimeSystem->GetApplicationClock()->GetLastDeltaSeconds();
    MutexLock lock(m_mutex);
    // Fades move before finished ones are removed, so the step that completes a fade still sets
    // its target volume.
    for (Sound2DFader& fader : m_faders)
        fader.AdvanceTime(step);
    std::erase_if(m_faders, [](const Sound2DFader& fader) { return fader.IsDone(); });
    for (auto& [name, sound] : m_sounds)
        sound->AdvanceTime(step);
}

void SoundSystem2D::Shutdown()
{
    MutexLock lock(m_mutex);
    // The fades and the current music point into the map, so they go before the sounds are
    // deleted.
    m_faders.clear();
    m_currentMusic = nullptr;
    for (auto& [name, sound] : m_sounds)
        delete sound;
    m_sounds.clear();
}

void SoundSystem2D::PauseAll()
{
    PauseSoundEffects();
    PauseMusic();
    // Update looks at the master's pause to tell whether there is something to resume after an
    // error.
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
    // Fades and the current music are kept. A fade on a stopped sound runs out without effect, as
    // there is no instance to set.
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
    // This stops the channels through their group; the sounds drop the dead handles in their next
    // AdvanceTime.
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

bool SoundSystem2D::Play(const std::string& name)
{
    return Play(name, m_defaultVolume);
}

bool SoundSystem2D::Play(const std::string& name, float volume)
{
    // Tested before the lock, so a request made while the flag is set is turned down without
    // waiting for the mutex, which CommitRegistration holds during all its loading.
    if (m_isRegistering || name.empty() || !theFmodExSoundSystem->GetSystem())
        return false;
    // FindSound and FadeSound lock the mutex again while it is held here, so it must be one that
    // its own thread can take repeatedly.
    MutexLock lock(m_mutex);
    Sound2D* sound = FindSound(name);
    if (!sound) {
        theLog->Printf(Rgba::RED, "Tried to play sound '%s' that does not exist.\n", name.c_str());
        return false;
    }
    if (!sound->IsMusic())
        return sound->Play(volume, m_soundEffectsGroup);
    const double seconds = gv_MusicCrossFadeSeconds.Get();
    // With 2 seconds, an old track at 0.8 and a new one aimed at 1, both are at 0.4 and 0.5 after
    // one second. The old track is not stopped: it runs on at volume 0, and while it has an
    // instance a later request fades it back in from where it has got to.
    if (m_currentMusic && m_currentMusic != sound)
        FadeSound(*m_currentMusic, 0.0f, seconds);
    m_currentMusic = sound;
    // Asking for the current track again only aims its fade at the new volume, from the level it
    // has now.
    FadeSound(*sound, volume, seconds);
    // Started silent; the fade set above raises it.
    return sound->Play(0.0f, m_musicGroup);
}

void SoundSystem2D::Stop(const std::string& name)
{
    MutexLock lock(m_mutex);
    // An unknown name is passed over without a log line, unlike in Play.
    if (Sound2D* sound = FindSound(name))
        sound->Stop();
}

void SoundSystem2D::SetSpeed(const std::string& name, float factor)
{
    MutexLock lock(m_mutex);
    if (Sound2D* sound = FindSound(name))
        sound->SetSpeed(factor);
}

void SoundSystem2D::SetVolumeOfSound(const std::string& name, float volume)
{
    MutexLock lock(m_mutex);
    Sound2D* sound = FindSound(name);
    // A fade still running on this sound sets its own volume again in the next Update and so
    // overrides this one.
    if (sound && sound->IsPlaying())
        sound->SetVolume(volume);
}

void SoundSystem2D::FadeSound(Sound2D& sound, float targetVolume, double seconds)
{
    MutexLock lock(m_mutex);
    // A sound has at most one fade. A second would set the volume against the first in every
    // Update, so the existing one is aimed anew.
    const auto found = std::find_if(m_faders.begin(), m_faders.end(),
                                    [&sound](const Sound2DFader& fader) { return fader.GetSound() == &sound; });
    if (found != m_faders.end())
        found->Set(targetVolume, seconds);
    else
        m_faders.emplace_back(sound, targetVolume, seconds);
}

// The pointer holds only while the caller keeps the mutex, since registering, committing and
// shutting down delete sounds. Null means the name is unknown.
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

void SoundSystem2D::SetSoundEffectsVolume(float volume)
{
    if (m_soundEffectsGroup)
        m_soundEffectsGroup->setVolume(volume);
    NamedParams params;
    // The value is read back from the group, so without a group listeners are told 0, whatever was
    // asked for.
    params.SetParam("Volume", GetSoundEffectsVolume());
    theEventSystem->Fire("SoundEffectsVolumeChanged", &params);
}

float SoundSystem2D::GetSoundEffectsVolume() const
{
    float volume = 0.0f;
    if (m_soundEffectsGroup)
        m_soundEffectsGroup->getVolume(&volume);
    return volume;
}

void SoundSystem2D::SetMusicVolume(float volume)
{
    // While music is off the group stays at 0 and the wish is only remembered. The event below
    // then carries the remembered value, as GetMusicVolume returns it.
    if (!m_isMusicEnabled)
        m_disabledMusicVolume = volume;
    else if (m_musicGroup)
        m_musicGroup->setVolume(volume);
    NamedParams params;
    params.SetParam("Volume", GetMusicVolume());
    theEventSystem->Fire("MusicVolumeChanged", &params);
}

float SoundSystem2D::GetMusicVolume() const
{
    if (!m_isMusicEnabled)
        return m_disabledMusicVolume;
    float volume = 0.0f;
    if (m_musicGroup)
        m_musicGroup->getVolume(&volume);
    return volume;
}

void SoundSystem2D::DisableMusic()
{
    // The flag must fall last. At 0.7, that value is remembered and the group goes to 0; with the
    // flag already down, SetMusicVolume would overwrite the remembered 0.7 with 0. The test keeps
    // a second call from doing just that.
    if (m_isMusicEnabled) {
        m_disabledMusicVolume = GetMusicVolume();
        SetMusicVolume(0.0f);
    }
    m_isMusicEnabled = false;
}

void SoundSystem2D::EnableMusic(bool enable)
{
    const bool wasEnabled = m_isMusicEnabled;
    if (!enable && wasEnabled)
        DisableMusic();
    // Raised before the volume is restored, or SetMusicVolume would only remember the value and
    // the group would stay at 0. A volume chosen while music was off is the one that comes back.
    m_isMusicEnabled = enable;
    if (enable && !wasEnabled)
        SetMusicVolume(m_disabledMusicVolume);
}

void SoundSystem2D::RegisterEvents()
{
    // Wraps a method without parameters as an event slot. The method pointer is captured by copy
    // because the slot outlives this call.
    const auto ignoringParams = [this](void (SoundSystem2D::*operation)()) {
        return EventSlot(*this, [this, operation](const NamedParams&) { (this->*operation)(); });
    };
    theEventSystem->Register("ChangeSoundEffectsVolume", EventSlot(this, &SoundSystem2D::OnChangeSoundEffectsVolume));
    theEventSystem->Register("ShowScreenOptions", EventSlot(this, &SoundSystem2D::OnShowScreenOptions));
    theEventSystem->Register("PlaySound", EventSlot(this, &SoundSystem2D::OnPlaySound));
    theEventSystem->Register("StopSound", EventSlot(this, &SoundSystem2D::OnStopSound));
    theEventSystem->Register("PlayMusicTrack", EventSlot(this, &SoundSystem2D::OnPlayMusicTrack));
    theEventSystem->Register("PauseMusic", ignoringParams(&SoundSystem2D::PauseMusic));
    theEventSystem->Register("UnpauseMusic", ignoringParams(&SoundSystem2D::UnpauseMusic));
    theEventSystem->Register("StopMusic", EventSlot(this, &SoundSystem2D::OnStopMusic));
    theEventSystem->Register("PauseSoundEffects", ignoringParams(&SoundSystem2D::PauseSoundEffects));
    theEventSystem->Register("UnpauseSoundEffects", ignoringParams(&SoundSystem2D::UnpauseSoundEffects));
    theEventSystem->Register("StopSoundEffects", ignoringParams(&SoundSystem2D::StopSoundEffects));
    theEventSystem->Register("ChangeMusicVolume", EventSlot(this, &SoundSystem2D::OnChangeMusicVolume));
    theEventSystem->Register("DisableMusic", ignoringParams(&SoundSystem2D::DisableMusic));
    theEventSystem->Register("EnableMusic", EventSlot(*this, [this](const NamedParams&) { EnableMusic(true); }));
}

// Without a float "Value" the volume stays as it is.
void SoundSystem2D::OnChangeSoundEffectsVolume(const NamedParams& params)
{
    float volume = 0.0f;
    if (params.GetParam("Value", &volume) == NamedParams::PARAM_FOUND)
        SetSoundEffectsVolume(volume);
}

void SoundSystem2D::OnChangeMusicVolume(const NamedParams& params)
{
    float volume = 0.0f;
    if (params.GetParam("Value", &volume) == NamedParams::PARAM_FOUND)
        SetMusicVolume(volume);
}

void SoundSystem2D::OnShowScreenOptions(const NamedParams&)
{
    NamedParams params;
    params.SetParam("Value", GetSoundEffectsVolume());
    theEventSystem->Fire("SetSoundEffectsVolumeSlider", &params);
    // Music that is switched off shows its remembered volume here, not 0.
    params.SetParam("Value", GetMusicVolume());
    theEventSystem->Fire("SetMusicVolumeSlider", &params);
}

void SoundSystem2D::OnPlaySound(const NamedParams& params)
{
    float volume = m_defaultVolume;
    std::string name;
    // Two forms are accepted: a "Name" with an optional "Volume", or one "Params" text holding the
    // name and the volume as words. The named form wins when both are present.
    if (params.GetParam("Name", &name) == NamedParams::PARAM_FOUND) {
        params.GetParam("Volume", &volume);
        Play(name, volume);
        return;
    }
    std::string text;
    if (params.GetParam("Params", &text) != NamedParams::PARAM_FOUND)
        return;
    const std::optional<std::vector<std::string>> words = ReadArgumentWords(text, 2);
    if (!words)
        return;
    // A word that is not a number reads as 0 and leaves the default volume: "click 0.5" plays at
    // 0.5, while "click loud" and "click 0" play at the default. The named form does take 0.
    const float given = static_cast<float>(std::atof((*words)[1].c_str()));
    if (given > 0.0f)
        volume = given;
    Play((*words)[0], volume);
}

void SoundSystem2D::OnStopSound(const NamedParams& params)
{
    std::string name;
    // "Params" is looked at only without a "Name", and its whole text is taken as the sound's
    // name.
    if (params.GetParam("Name", &name) == NamedParams::PARAM_FOUND ||
        params.GetParam("Params", &name) == NamedParams::PARAM_FOUND)
        Stop(name);
}

void SoundSystem2D::OnPlayMusicTrack(const NamedParams& params)
{
    std::string name;
    // Full volume, not the default one. Whether the sound cross-fades as music depends on its
    // definition, not on this event.
    if (params.GetParam("TrackName", &name) == NamedParams::PARAM_FOUND)
        Play(name, 1.0f);
}

void SoundSystem2D::OnStopMusic(const NamedParams&)
{
    MutexLock lock(m_mutex);
    // All the music is gone through, not just the current track, because tracks that were faded
    // out may still be running at volume 0.
    for (auto& [name, sound] : m_sounds) {
        if (sound->IsMusic())
            sound->Stop();
    }
}
