/*
 * Turns one definition block into a playable sound and controls its running instances. The
 * constructor reads the block and finds the file, LoadFmodSound creates the kit sound from it, and
 * Play adds a channel to the list that stopping, volume, speed and playing state work on.
 * AdvanceTime has to run regularly: until it drops a finished channel, a music track still counts
 * as started.
 */
#include "sound/Sound2D.h"

#include "console/GameVarStreamableType.h"
#include "core/Clock.h"
#include "core/DataFileMemory.h"
#include "core/LogSystem.h"
#include "core/Rgba.h"
#include "core/StringUtils.h"
#include "core/TimeSystem.h"
#include "files/FileSystem.h"
#include "files/GameDataParser.h"
#include "files/ParseBuffer.h"
#include "files/SyntaxErrorException.h"
#include "platform/host/FMODKit.h"
#include "sound/FmodExSoundSystem.h"

#include <cstring>
#include <new>

// Two requests for one sound at the same clock time differ by 0, which is below the default 0.001,
// so the second is refused.
GameVarFloat gv_SoundReplayDelaySeconds("SoundReplayDelaySeconds", 0.001f, GameVar::ARCHIVE);

namespace
{
constexpr FMOD_MODE EFFECT_MODE = FMOD_NO_TAG_SCAN | FMOD_CREATESAMPLE;
constexpr FMOD_MODE MUSIC_MODE = FMOD_NO_TAG_SCAN | FMOD_CREATESTREAM;
constexpr int CREATE_SOUND_INFO_SIZE = 108;
static_assert(EFFECT_MODE == 0x08000200 && MUSIC_MODE == 0x08000080);

// Passes over what is left of a block whose reading stopped within it, up to
// and including its closing brace; braces count as the block reader counts
// them.
void SkipRestOfBlock(ParseBuffer& buffer)
{
    // With "loop normal }" left, two words are passed and the loop stops at the brace. A nested
    // block is skipped whole, so its closing brace does not end this one. The end of the text
    // stops the loop too.
    for (char next = buffer.AdvanceToNextToken(); next != '}' && next != '\0'; next = buffer.AdvanceToNextToken()) {
        if (next == '{')
            buffer.SkipPastBlock();
        else
            buffer.ParseWord();
    }
    buffer.ParseExpectedToken('}');
}
}

Sound2D::Sound2D(ParseBuffer& buffer, bool isMusic) : m_isMusic(isMusic)
{
    m_name = buffer.ParseWord();
    GameDataParser block(buffer);
    block.AddRequiredValue<std::string>("file", &m_fileName, [this](const std::string& file) { FindFullFileName(file); })
        .AddOptionalHandler("loop", [this](ParseBuffer& loopBuffer) { ParseLoopMode(loopBuffer); });
    try {
        block.ParseBlock();
    } catch (const GameDataParser::ValidationError&) {
        // Other validation errors still go to the caller; the flag tells a missing file from them.
        if (!m_isFileMissing)
            throw;
        // The parser has logged it with its line. One missing file must not
        // silence every sound defined after it: the rest of the block is
        // passed over and the reading goes on.
        SkipRestOfBlock(buffer);
    }
}

Sound2D::~Sound2D()
{
    if (m_sound)
        m_sound->release();
}

void Sound2D::FindFullFileName(const std::string& file)
{
    // The validator is handed m_fileName itself, which the search rewrites.
    const std::string given = file;
    // The empty extension comes first, so a name given with its extension is taken as it stands:
    // "click.ogg" matches at once, "click" on the second try. When two files differ only in
    // extension, the earlier one in this list wins.
    for (const char* extension : {"", ".ogg", ".mp3", ".fsb"}) {
        const std::string candidate = "sound/" + given + extension;
        if (theFileSystem->DoesFileExist(QuilPath("GameDataPath", candidate))) {
            m_fileName = candidate;
            return;
        }
    }
    m_isFileMissing = true;
    throw GameDataParser::ValidationError("Could not locate file " + given);
}

void Sound2D::ParseLoopMode(ParseBuffer& buffer)
{
    const std::string word = buffer.ParseWord();
    if (stricmp(word, "normal") != 0)
        throw SyntaxErrorException("Invalid loop mode " + word);
    m_loopMode = LOOP_NORMAL;
}

void Sound2D::LoadFmodSound()
{
    FMOD::System* system = theFmodExSoundSystem->GetSystem();
    if (!system)
        return;
    // Memory running out (the second region full of samples, say), here or
    // in the kit, leaves this sound out, named; the game plays on without it.
    const unsigned int runOutsBefore = DataFileMemory::GetRunOutsOnThisThread();
    // Stands as the result if bad_alloc is thrown before the kit has answered, so that case goes
    // through the failure path below.
    FMOD_RESULT result = FMOD_ERR_OUT_OF_MEMORY;
    try {
        const DataFileMemory::Scope scope(m_fileName, IsModsSound());
        result = CreateFmodSound(*system);
    } catch (const std::bad_alloc&) {
    }
    if (result == FMOD_OK)
        return;
    // HasFmodSound must answer false after a failure: CommitRegistration removes the sound on that
    // answer.
    m_sound = nullptr;
    // The thread's count of run-outs decides, not the result code, so a shortage is recognised
    // whatever error the kit gave for it.
    if (DataFileMemory::GetRunOutsOnThisThread() != runOutsBefore) {
        char why[256];
        DataFileMemory::TellWhyRefused(why, sizeof why);
        theLog->Printf(Rgba::RED, "Sound '%s' ('%s') left out: %s.\n", m_name.c_str(), m_fileName.c_str(), why);
        return;
    }
    theLog->Printf("Error %d opening sound file '%s' : %s\n", int(result), m_fileName.c_str(),
                   FMOD_ErrorString(result));
}

bool Sound2D::IsModsSound() const
{
    return m_isModsDefinition || theFileSystem->IsModFile(QuilPath("GameDataPath", m_fileName));
}

FMOD_RESULT Sound2D::CreateFmodSound(FMOD::System& system)
{
    NativePath file;
    unsigned long start = 0;
    unsigned long size = 0;
    // The start and size let a sound that lies inside a larger file be read from its own bytes
    // alone.
    theFileSystem->GetRealFileNameWithStartAndSize(QuilPath("GameDataPath", m_fileName), &file, &start, &size);

    FMOD_CREATESOUNDEXINFO info;
    std::memset(&info, 0, sizeof info);
    info.cbsize = CREATE_SOUND_INFO_SIZE;
    info.length = static_cast<unsigned int>(size);
    info.fileoffset = static_cast<unsigned int>(start);
    // An effect is loaded whole as a sample; music is streamed. Looping music gives 0x2 |
    // 0x08000080 = 0x08000082.
    const FMOD_MODE mode = m_loopMode | (m_isMusic ? MUSIC_MODE : EFFECT_MODE);
    return system.createSound(file.GetAsString().c_str(), mode, &info, &m_sound);
}

bool Sound2D::Play(float volume, FMOD::ChannelGroup* group)
{
    if (!m_sound || !group)
        return false;
    const double now = theTimeSystem->GetSystemMasterClock()->GetCurrentTimeSeconds();
    // Compared at the setting's own precision: in double, a request exactly
    // the delay later would fall short of the float delay by its rounding.
    if (static_cast<float>(now - m_lastPlayTime) < gv_SoundReplayDelaySeconds.Get())
        return false;
    // Set before the attempt, so a failed start also holds off the next request for the length of
    // the delay.
    m_lastPlayTime = now;
    // A stream can play only once at a time, so a track that has an instance is left running and
    // reported as started.
    if (m_isMusic && !m_channels.empty())
        return true;

    FMOD::System* system = theFmodExSoundSystem->GetSystem();
    FMOD::Channel* channel = nullptr;
    // Started paused, so that nothing is heard before the volume and the group are set below.
    FMOD_RESULT result = system->playSound(FMOD_CHANNEL_FREE, m_sound, true, &channel);
    // The file is a container of sounds, which cannot be played itself; its first entry is played
    // instead.
    if (result == FMOD_ERR_HAS_SUBSOUNDS) {
        FMOD::Sound* subsound = nullptr;
        result = m_sound->getSubSound(0, &subsound);
        if (result != FMOD_OK) {
            theLog->Printf(Rgba::RED, "Error trying to get subsound 0 from '%s'. (%d) %s\n", m_name.c_str(),
                           int(result), FMOD_ErrorString(result));
            return false;
        }
        result = system->playSound(FMOD_CHANNEL_FREE, subsound, true, &channel);
        if (result != FMOD_OK) {
            theLog->Printf(Rgba::RED, "Error trying to play subsound 0 from '%s'. (%d) %s\n", m_name.c_str(),
                           int(result), FMOD_ErrorString(result));
            return false;
        }
    }
    if (result != FMOD_OK) {
        theLog->Printf(Rgba::RED, "Error trying to play sound '%s'. (%d) %s\n", m_name.c_str(), int(result),
                       FMOD_ErrorString(result));
        // A file that could not be read may read next time; anything else
        // would fail again, so the sound stops trying.
        if (result != FMOD_ERR_LOADING_FILE)
            m_sound = nullptr;
        return false;
    }
    m_channels.push_back(channel);
    channel->setVolume(volume);
    channel->setChannelGroup(group);
    channel->setPaused(false);
    return true;
}

void Sound2D::Stop()
{
    for (FMOD::Channel* channel : m_channels) {
        if (channel->stop() != FMOD_OK)
            theLog->Printf(Rgba::RED, "Error stoping instance of sound '%s'.\n", m_name.c_str());
    }
    // The handles are dropped whatever stop returned, so a music track can start again at once.
    m_channels.clear();
}

float Sound2D::GetVolume() const
{
    float volume = 0.0f;
    // Sound2DFader starts its ramp from this value, so a sound without an instance fades in from
    // 0.
    if (!m_channels.empty())
        m_channels.front()->getVolume(&volume);
    return volume;
}

void Sound2D::SetVolume(float volume)
{
    for (FMOD::Channel* channel : m_channels) {
        if (channel->setVolume(volume) != FMOD_OK)
            theLog->Printf(Rgba::RED, "Error setting volume on instance of sound '%s'.\n", m_name.c_str());
    }
}

void Sound2D::SetSpeed(float factor)
{
    if (!m_sound)
        return;
    float frequency = 0.0f;
    // The factor applies to the file's own frequency, not the present one, so calls do not add up:
    // 44100 Hz at 1.5 is 66150 Hz however often it is set. Instances started later are not
    // affected.
    m_sound->getDefaults(&frequency, nullptr, nullptr, nullptr);
    for (FMOD::Channel* channel : m_channels) {
        if (channel->setFrequency(frequency * factor) != FMOD_OK)
            theLog->Printf(Rgba::RED, "Error setting frequency on instance of sound '%s'.\n", m_name.c_str());
    }
}

bool Sound2D::IsPlaying() const
{
    // The channels themselves are asked, since the list may still hold finished ones. A handle the
    // kit rejects counts as not playing.
    for (FMOD::Channel* channel : m_channels) {
        bool playing = false;
        if (channel->isPlaying(&playing) == FMOD_OK && playing)
            return true;
    }
    return false;
}

void Sound2D::AdvanceTime(double)
{
    // An error is treated like the end of the instance: the kit rejects the handle of a channel
    // that has finished or been given to another sound.
    std::erase_if(m_channels, [](FMOD::Channel* channel) {
        bool playing = false;
        return channel->isPlaying(&playing) != FMOD_OK || !playing;
    });
}
