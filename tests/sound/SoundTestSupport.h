#pragma once
// Helpers of the sound tests: sound files encoded here from simple signals,
// a kit system started in virtual time (so that mixing is done only when a
// test asks, into its own buffer), and measures of what was mixed.
#include "platform/host/FMODKit.h"
#include "platform/host/HostSoundEngine.h"
#include "platform/host/HostTimeBase.h"
#include "tests/files/FileTestSupport.h"
#include "tools/soundmaker/OggVorbisWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace SoundTestSupport
{
// A sine of `hertz` at `amplitude`, `seconds` long, in `channels` channels.
inline std::string MakeTone(double seconds, int rate = 44100, double hertz = 480.0, float amplitude = 0.5f,
                            int channels = 1, int serial = 1)
{
    const auto frames = static_cast<size_t>(std::lround(seconds * rate));
    std::vector<float> samples(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i) {
        const float value = amplitude * static_cast<float>(std::sin(2.0 * M_PI * hertz * double(i) / rate));
        for (int c = 0; c < channels; ++c)
            samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = value;
    }
    return OggVorbisWriter::Encode(samples, channels, rate, 0.4f, serial);
}

inline uint32_t ReadLittle32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

inline double Rms(const std::vector<float>& stereo, size_t firstFrame, size_t frames)
{
    double sum = 0.0;
    for (size_t i = firstFrame * 2; i < (firstFrame + frames) * 2 && i < stereo.size(); ++i)
        sum += double(stereo[i]) * stereo[i];
    return std::sqrt(sum / double(frames * 2));
}

// A kit system over the dummy audio driver, in virtual time, with the
// files of the test in a temporary folder.
class KitTest : public testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        HostTimeBase::SetVirtualTime(true);
        ASSERT_EQ(FMOD_System_Create(&m_system), FMOD_OK);
        ASSERT_EQ(m_system->init(32, 0, nullptr), FMOD_OK);
        m_system->getMasterChannelGroup(&m_master);
    }

    void TearDown() override
    {
        if (m_system)
            m_system->release();
        HostSoundEngine::s_faults = HostSoundEngine::Faults();
        HostTimeBase::SetVirtualTime(false);
    }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        m_files.Write(name, bytes);
        return (m_files.Path() / name).string();
    }

    FMOD::Sound* Create(const std::string& path, FMOD_MODE mode = FMOD_CREATESAMPLE)
    {
        FMOD::Sound* sound = nullptr;
        EXPECT_EQ(m_system->createSound(path.c_str(), mode, nullptr, &sound), FMOD_OK) << path;
        return sound;
    }

    FMOD::Channel* Play(FMOD::Sound* sound, float volume = 1.0f, FMOD::ChannelGroup* group = nullptr)
    {
        FMOD::Channel* channel = nullptr;
        EXPECT_EQ(m_system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel), FMOD_OK);
        if (channel) {
            channel->setVolume(volume);
            if (group)
                channel->setChannelGroup(group);
            channel->setPaused(false);
        }
        return channel;
    }

    std::vector<float> Mix(int frames)
    {
        std::vector<float> stereo(static_cast<size_t>(frames) * 2);
        m_system->GetEngine().Mix(stereo.data(), frames);
        return stereo;
    }

    static bool IsPlaying(FMOD::Channel* channel)
    {
        bool playing = true;
        const FMOD_RESULT result = channel->isPlaying(&playing);
        EXPECT_EQ(result == FMOD_OK, playing);
        return playing;
    }

    // Frames mixed, in pieces of `piece`, until the channel ends.
    int FramesUntilEnd(FMOD::Channel* channel, int piece = 240, int limit = 48000 * 10)
    {
        int frames = 0;
        while (IsPlaying(channel) && frames < limit) {
            Mix(piece);
            frames += piece;
        }
        return frames;
    }

    FileTestSupport::TempFolder m_files;
    FMOD::System* m_system = nullptr;
    FMOD::ChannelGroup* m_master = nullptr;
};
}
