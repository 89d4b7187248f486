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
#include "core/BasicCaseInsensitiveString.h"
#include "core/Mutex.h"
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"
#include "sound/Sound2DFader.h"

#include <map>
#include <string>
#include <vector>

class ParseBuffer;
class Sound2D;

namespace FMOD {
class ChannelGroup;
}

class SoundSystem2D : public SubsystemImplementation
{
public:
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
    // read ends the reading; the ones read before it stay.
    void LoadSounds();
    void ParseSound(ParseBuffer& buffer, bool isMusic);
    // Loads every registered sound into the kit and removes those that fail.
    void CommitRegistration();

    // The sound-effects, music and master groups, in that order. Virtual so
    // that tests can watch who calls them.
    virtual void PauseAll();
    virtual void UnpauseAll();
    // Every instance of every registered sound; the current music stays current.
    virtual void StopAll();
    // Once, by the name the sound definitions give it, in its group; a name
    // that is not registered plays nothing.
    virtual void Play(const std::string& name);
    void PauseSoundEffects();
    void UnpauseSoundEffects();
    void StopSoundEffects();
    void PauseMusic();
    void UnpauseMusic();

    // Starts or re-aims the ramp of that sound.
    void FadeSound(Sound2D& sound, float targetVolume, double seconds);

    // Null for a name that is not registered. Use it under GetMutex.
    Sound2D* FindSound(const std::string& name);
    Mutex& GetMutex() { return m_mutex; }
    size_t GetSoundCount();
    FMOD::ChannelGroup* GetMasterGroup() const { return m_masterGroup; }
    FMOD::ChannelGroup* GetSoundEffectsGroup() const { return m_soundEffectsGroup; }
    FMOD::ChannelGroup* GetMusicGroup() const { return m_musicGroup; }
    bool IsPausedForError() const { return m_isPausedForError; }
    size_t GetFaderCount();

    // Set by the campaign around the registration of a level's resources.
    bool m_isRegistering = false;

private:
    void Register(Sound2D* sound);

    std::map<BasicCaseInsensitiveString<>, Sound2D*> m_sounds;
    std::vector<Sound2DFader> m_faders;
    FMOD::ChannelGroup* m_masterGroup = nullptr;
    FMOD::ChannelGroup* m_soundEffectsGroup = nullptr;
    FMOD::ChannelGroup* m_musicGroup = nullptr;
    bool m_isPausedForError = false;
    Mutex m_mutex;
};

extern Subsystem<SoundSystem2D> theSoundSystem2D;
