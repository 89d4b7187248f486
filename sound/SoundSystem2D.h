#pragma once
// Plays the game's sounds and music: every sound of the sound definitions
// ("GameSounds.txt") by name, through the kit's "SoundEffects" and "Music"
// channel groups under its master group.
//
// The definitions are read on the subsystem loading thread; the game commits
// them to the kit (CommitRegistration) once every threaded load is done, and
// nothing plays before. One lock guards the register, the sounds' channel
// lists and the ramps, since loading threads also stop sounds (a scene's
// throw-away scorpion) while the main thread updates them.
//
// Starting a music track cross-fades: the current track ramps to silence and
// the new one up from silence, both over "MusicCrossFadeSeconds". A track
// faded out keeps its instance, playing on at volume 0, so starting it again
// resumes it where it is; a stopped track starts from its beginning.
//
// Data and other subsystems drive it by named events ("PlaySound",
// "StopSound", "PlayMusicTrack", the pause, stop and volume events). The two
// volume settings are the "SoundEffects" and "Music" groups' volumes, never
// clamped; while music is disabled the "Music" group is silent and the music
// setting is held aside, where the getter and the setter find it.
#include "core/BasicCaseInsensitiveString.h"
#include "core/EventTrackable.h"
#include "core/Mutex.h"
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"
#include "sound/Sound2DFader.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class NamedParams;
class ParseBuffer;
class Sound2D;

namespace FMOD {
class ChannelGroup;
}

class SoundSystem2D : public SubsystemImplementation, public EventTrackable
{
public:
    // Every sound is committed in one frame and advanced every frame: the
    // definitions name at most this many (the game's name 76).
    static constexpr size_t MAXIMUM_SOUNDS = 1024;

    SoundSystem2D();
    ~SoundSystem2D() override;

    void Startup() override;
    void ThreadedLoadAfterStartup() override { LoadSounds(); }
    void PrepareForShutdown() override {}
    void Shutdown() override;
    void Update() override;
    bool IsSingleton() const override { return true; }

    // Makes the "Music" and "SoundEffects" groups under the master group;
    // none without a kit system.
    void CreateChannelGroups();
    // Reads the definitions into the register. A definition that cannot be
    // read, or one past MAXIMUM_SOUNDS, ends the reading; the ones read
    // before it stay.
    void LoadSounds();
    void ParseSound(ParseBuffer& buffer, bool isMusic);
    // Loads every registered sound into the kit and removes those that fail.
    // A mod's sound (Sound2D::IsModsSound) that the mods' part of the memory
    // refuses is named with why; the mods' sounds after it are left out
    // unread and counted in one line.
    void CommitRegistration();

    // The sound-effects, music and master groups, in that order. Virtual so
    // that tests can watch who calls them.
    virtual void PauseAll();
    virtual void UnpauseAll();
    // Every instance of every registered sound; the current music stays current.
    virtual void StopAll();
    void PauseSoundEffects();
    void UnpauseSoundEffects();
    void StopSoundEffects();
    void PauseMusic();
    void UnpauseMusic();

    // Plays the named sound (any case) at the volume, a music track with a
    // cross-fade. False while registering, for an empty name, without a kit
    // system (all silently) and for an unknown name (logged in red); else
    // whether an instance was started or a music track already had one.
    // Virtual so that tests can watch what the game plays.
    virtual bool Play(const std::string& name);
    bool Play(const std::string& name, float volume);
    // Each of these does nothing for a name that is not registered. Stop and
    // SetSpeed are virtual so that tests can watch them too.
    virtual void Stop(const std::string& name);
    virtual void SetSpeed(const std::string& name, float factor);
    // Only while the sound plays; a running ramp overrides it at the next update.
    void SetVolumeOfSound(const std::string& name, float volume);
    // Starts or re-aims the ramp of that sound, from its present volume.
    void FadeSound(Sound2D& sound, float targetVolume, double seconds);

    // Each setter fires its "...VolumeChanged" event with the getter's value.
    // Without a kit system the getters give 0, except the held music setting.
    void SetSoundEffectsVolume(float volume);
    float GetSoundEffectsVolume() const;
    void SetMusicVolume(float volume);
    float GetMusicVolume() const;
    void DisableMusic();
    void EnableMusic(bool enable);
    bool IsMusicEnabled() const { return m_isMusicEnabled; }

    // The handlers live as long as this object.
    void RegisterEvents();
    void OnChangeSoundEffectsVolume(const NamedParams& params);
    void OnShowScreenOptions(const NamedParams& params);
    // "Name" with an optional "Volume", or "Params": a name and a volume
    // that counts only above 0.
    void OnPlaySound(const NamedParams& params);
    // "Name", or the whole "Params" text as one name.
    void OnStopSound(const NamedParams& params);
    void OnPlayMusicTrack(const NamedParams& params);
    // Every instance of every music track; the current track stays current.
    void OnStopMusic(const NamedParams& params);
    void OnChangeMusicVolume(const NamedParams& params);

    // Null for a name that is not registered. Use it under GetMutex.
    Sound2D* FindSound(const std::string& name);
    Mutex& GetMutex() { return m_mutex; }
    size_t GetSoundCount();
    FMOD::ChannelGroup* GetMasterGroup() const { return m_masterGroup; }
    FMOD::ChannelGroup* GetSoundEffectsGroup() const { return m_soundEffectsGroup; }
    FMOD::ChannelGroup* GetMusicGroup() const { return m_musicGroup; }
    bool IsPausedForError() const { return m_isPausedForError; }
    size_t GetFaderCount();
    Sound2D* GetCurrentMusic() const { return m_currentMusic; }

    // Set by the campaign around the registration of a level's resources.
    bool m_isRegistering = false;

private:
    void Register(Sound2D* sound);
    // Drops the ramp of a sound that is going away, and the sound as the
    // current music.
    void Forget(Sound2D* sound);

    std::map<BasicCaseInsensitiveString<>, Sound2D*> m_sounds;
    // While a mod's definitions are read, the sound files they have named.
    bool m_isReadingModsDefinitions = false;
    std::set<BasicCaseInsensitiveString<>> m_soundFilesNamed;
    std::vector<Sound2DFader> m_faders;
    FMOD::ChannelGroup* m_masterGroup = nullptr;
    FMOD::ChannelGroup* m_soundEffectsGroup = nullptr;
    FMOD::ChannelGroup* m_musicGroup = nullptr;
    Sound2D* m_currentMusic = nullptr;
    bool m_isMusicEnabled = true;
    float m_disabledMusicVolume = 0.0f;
    float m_defaultVolume = 1.0f;
    bool m_isPausedForError = false;
    Mutex m_mutex;
};

extern Subsystem<SoundSystem2D> theSoundSystem2D;
