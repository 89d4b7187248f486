#pragma once
// One sound effect or music track of the sound definitions: its name, its
// file under "sound/", whether it loops and whether it is music. It loads
// itself into the sound kit, starts instances of itself on the kit's
// channels, and stops, re-levels and re-pitches all its instances at once.
//
// A definition block:
//     Sound click { file click }
//     Music MenuMusic { file menu_theme loop normal }
// "file" is looked for as given, then with ".ogg", ".mp3" and ".fsb";
// "loop" takes only "normal" (in any case).
//
// The sound subsystem owns every Sound2D and calls it under its lock.
#include "platform/host/FMODKit.h"

#include <cstdint>
#include <string>
#include <vector>

class ParseBuffer;

class Sound2D
{
public:
    // The kit's loop bits.
    static constexpr uint32_t LOOP_OFF = 0x1;
    static constexpr uint32_t LOOP_NORMAL = 0x2;

    // Reads the name and the block; a bad loop word raises the parser's
    // exception. A file that is not found is reported by the parser with its
    // line, and the block is read to its end: the sound is made without a
    // file (HasFile), so that it alone is lost.
    Sound2D(ParseBuffer& buffer, bool isMusic);
    ~Sound2D();
    Sound2D(const Sound2D&) = delete;
    Sound2D& operator=(const Sound2D&) = delete;

    void FindFullFileName(const std::string& file);
    void ParseLoopMode(ParseBuffer& buffer);
    // Creates the kit sound (nothing without a kit system); a failure, or
    // memory that runs out, is logged and leaves the sound without one.
    // A mod's sound (IsModsSound) is made in the mods' part of the memory.
    void LoadFmodSound();
    // Set for a sound of a mod's definitions that name its file once more:
    // the game's definitions name each of the game's files once.
    void SetIsModsDefinition(bool isModsDefinition) { m_isModsDefinition = isModsDefinition; }
    // A mod's definition's, or the sound of a mod's file.
    bool IsModsSound() const;
    // True when an instance was started, or a music track already had one.
    bool Play(float volume, FMOD::ChannelGroup* group);
    void Stop();
    // The first instance's volume; 0 without an instance.
    float GetVolume() const;
    void SetVolume(float volume);
    // Every instance plays at the sound's own frequency times the factor.
    void SetSpeed(float factor);
    bool IsPlaying() const;
    // Forgets the instances that have finished; the step is not used.
    void AdvanceTime(double step);

    const std::string& GetName() const { return m_name; }
    const std::string& GetFileName() const { return m_fileName; }
    bool HasFile() const { return !m_isFileMissing; }
    bool IsMusic() const { return m_isMusic; }
    uint32_t GetLoopMode() const { return m_loopMode; }
    bool HasFmodSound() const { return m_sound != nullptr; }
    const std::vector<FMOD::Channel*>& GetChannels() const { return m_channels; }

private:
    // LoadFmodSound's work, which may run the memory out anywhere.
    FMOD_RESULT CreateFmodSound(FMOD::System& system);

    FMOD::Sound* m_sound = nullptr;
    bool m_isMusic;
    uint32_t m_loopMode = LOOP_OFF;
    std::string m_name;
    std::string m_fileName;
    bool m_isFileMissing = false;
    bool m_isModsDefinition = false;
    double m_lastPlayTime = 0.0;
    std::vector<FMOD::Channel*> m_channels;
};
