#include "SoundTestSupport.h"

#include "platform/host/HostOggDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace SoundTestSupport;

namespace
{
using SoundKitTest = KitTest;

std::vector<std::string> Pages(const std::string& ogg)
{
    std::vector<std::string> pages;
    for (size_t at = 0; at + 27 <= ogg.size();) {
        const auto segments = static_cast<unsigned char>(ogg[at + 26]);
        size_t size = 27 + segments;
        for (size_t i = 0; i < segments && at + 27 + i < ogg.size(); ++i)
            size += static_cast<unsigned char>(ogg[at + 27 + i]);
        pages.push_back(ogg.substr(at, size));
        at += size;
    }
    return pages;
}

std::string Join(const std::vector<std::string>& pages)
{
    std::string joined;
    for (const std::string& page : pages)
        joined += page;
    return joined;
}


TEST_F(SoundKitTest, GainIsChannelTimesGroupsTimesMaster)
{
    FMOD::Sound* tone = Create(Write("tone.ogg", MakeTone(1.0)));
    FMOD::Channel* full = Play(tone);
    Mix(2400);
    const double fullLevel = Rms(Mix(12000), 0, 12000);
    full->stop();
    ASSERT_GT(fullLevel, 0.1);

    FMOD::ChannelGroup* group = nullptr;
    ASSERT_EQ(m_system->createChannelGroup("Effects", &group), FMOD_OK);
    ASSERT_EQ(m_master->addGroup(group), FMOD_OK);
    group->setVolume(0.5f);
    m_master->setVolume(0.5f);
    Play(tone, 0.5f, group);
    Mix(2400);
    EXPECT_NEAR(Rms(Mix(12000), 0, 12000) / fullLevel, 0.125, 0.004);
}

TEST_F(SoundKitTest, PausedGroupIsSilentWhileItsChannelsStillPlay)
{
    FMOD::Sound* tone = Create(Write("tone.ogg", MakeTone(0.5)));
    FMOD::ChannelGroup* parent = nullptr;
    FMOD::ChannelGroup* child = nullptr;
    m_system->createChannelGroup("Parent", &parent);
    m_system->createChannelGroup("Child", &child);
    parent->addGroup(child);
    FMOD::Channel* channel = Play(tone, 1.0f, child);
    parent->setPaused(true);
    // Longer than the sound: a paused channel does not run out.
    EXPECT_EQ(Rms(Mix(48000), 0, 48000), 0.0);
    EXPECT_TRUE(IsPlaying(channel));
    parent->setPaused(false);
    EXPECT_GT(Rms(Mix(4800), 0, 4800), 0.1);
    bool paused = true;
    EXPECT_EQ(channel->getPaused(&paused), FMOD_OK);
    EXPECT_FALSE(paused);
}

TEST_F(SoundKitTest, StoppedFinishedAndStolenHandlesFail)
{
    FMOD::Sound* tone = Create(Write("tone.ogg", MakeTone(0.2)));
    FMOD::Channel* stopped = Play(tone);
    EXPECT_EQ(stopped->stop(), FMOD_OK);
    EXPECT_FALSE(IsPlaying(stopped));
    float volume = 0.0f;
    EXPECT_EQ(stopped->setVolume(0.5f), FMOD_ERR_BAD_HANDLE);
    EXPECT_EQ(stopped->getVolume(&volume), FMOD_ERR_BAD_HANDLE);
    EXPECT_EQ(stopped->stop(), FMOD_ERR_BAD_HANDLE);

    // The new instance may take the same channel: the old handle stays dead.
    FMOD::Channel* finished = Play(tone);
    EXPECT_NE(finished, stopped);
    EXPECT_FALSE(IsPlaying(stopped));
    Mix(48000 / 2);
    EXPECT_FALSE(IsPlaying(finished));
    EXPECT_EQ(finished->setPaused(true), FMOD_ERR_BAD_HANDLE);

    FMOD::Sound* loop = Create(Write("loop.ogg", MakeTone(0.1)), FMOD_CREATESAMPLE | FMOD_LOOP_NORMAL);
    std::vector<FMOD::Channel*> channels;
    for (int i = 0; i < 32; ++i)
        channels.push_back(Play(loop));
    FMOD::Channel* thirtyThird = Play(loop);
    ASSERT_NE(thirtyThird, nullptr);
    EXPECT_FALSE(IsPlaying(channels[0]));
    for (int i = 1; i < 32; ++i)
        EXPECT_TRUE(IsPlaying(channels[size_t(i)])) << i;
    EXPECT_TRUE(IsPlaying(thirtyThird));
    // The next steals the next oldest.
    Play(loop);
    EXPECT_FALSE(IsPlaying(channels[1]));
}

TEST_F(SoundKitTest, FrequencyChangesSpeed)
{
    FMOD::Sound* tone = Create(Write("tone.ogg", MakeTone(0.5, 22050)));
    float frequency = 0.0f;
    tone->getDefaults(&frequency, nullptr, nullptr, nullptr);
    EXPECT_EQ(frequency, 22050.0f);
    const int normal = FramesUntilEnd(Play(tone));
    FMOD::Channel* fast = Play(tone);
    fast->setFrequency(44100.0f);
    fast->getFrequency(&frequency);
    EXPECT_EQ(frequency, 44100.0f);
    const int doubled = FramesUntilEnd(fast);
    EXPECT_NEAR(normal, 24000, 480);
    EXPECT_NEAR(doubled, 12000, 480);
}

TEST_F(SoundKitTest, StreamsPlayToTheirEndAndLoopWithoutAGap)
{
    // 120 whole cycles: the loop's seam is inaudible if nothing is lost.
    const std::string path = Write("tune.ogg", MakeTone(0.25, 48000, 480.0, 0.5f, 2));
    FMOD::Sound* once = Create(path, FMOD_CREATESTREAM);
    EXPECT_NEAR(FramesUntilEnd(Play(once)), 12000, 240);

    FMOD::Sound* looping = Create(path, FMOD_CREATESTREAM | FMOD_LOOP_NORMAL);
    FMOD::Channel* channel = Play(looping);
    const std::vector<float> mixed = Mix(48000 * 2);
    double quietest = 1.0;
    for (size_t at = 4800; at + 480 <= 96000; at += 240)
        quietest = std::min(quietest, Rms(mixed, at, 480));
    EXPECT_GT(quietest, 0.2);
    EXPECT_TRUE(IsPlaying(channel));

    // A stream plays on one channel: playing it again takes it back.
    FMOD::Channel* again = Play(looping);
    EXPECT_FALSE(IsPlaying(channel));
    EXPECT_TRUE(IsPlaying(again));
    EXPECT_GT(Rms(Mix(4800), 0, 4800), 0.2);
}

// The kit's thread held for longer than a stream's queue lasts, as on a
// busy machine: the stream runs dry, and plays on once it is filled again.
TEST_F(SoundKitTest, AStreamThatRunsDryPlaysOnWhenItIsFilledAgain)
{
    constexpr int RATE = 22050;
    constexpr long QUEUED = HostSoundEngine::STREAM_BUFFERS * HostSoundEngine::STREAM_BUFFER_FRAMES;
    // Mixed before the hold: the stream has played its first queue and is
    // refilled up to twice the queue's length.
    constexpr int BEFORE = 40000;
    ASSERT_GT(BEFORE * RATE / 48000, QUEUED);
    ASSERT_LT(BEFORE * RATE / 48000, QUEUED + HostSoundEngine::STREAM_BUFFER_FRAMES);
    struct Case
    {
        const char* name;
        long frames;
        bool loops;
    };
    const Case cases[] = {
        {"once, dry mid-piece", 3 * RATE, false},
        // As long as the queue: the second queue ends on the loop's seam.
        {"looping, dry at its seam", QUEUED, true},
        {"looping, dry mid-piece", RATE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path =
            Write(std::string(c.loops ? "loop" : "once") + std::to_string(c.frames) + ".ogg",
                  MakeTone(double(c.frames) / RATE, RATE, 480.0, 0.5f, 2));
        FMOD::Sound* music = Create(path, FMOD_CREATESTREAM | (c.loops ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF));
        unsigned int length = 0;
        music->getLength(&length);
        ASSERT_EQ(length, static_cast<unsigned int>(c.frames));
        FMOD::Channel* channel = Play(music);
        const double before = Rms(Mix(BEFORE), BEFORE / 2, BEFORE / 2);
        ASSERT_GT(before, 0.2);

        HostSoundEngine& engine = m_system->GetEngine();
        engine.HoldStreams(true);
        const std::vector<float> held = Mix(96000);
        engine.HoldStreams(false);
        // It really ran dry: the last half second of the hold is silent.
        EXPECT_EQ(Rms(held, 72000, 24000), 0.0);
        EXPECT_TRUE(IsPlaying(channel));

        const double after = Rms(Mix(24000), 4800, 19200);
        EXPECT_TRUE(IsPlaying(channel));
        EXPECT_NEAR(20.0 * std::log10(after / before), 0.0, 3.0) << before << " before, " << after << " after";
        if (c.loops) {
            channel->stop();
        } else {
            // Nothing was skipped: what is left is the piece less its two
            // queues played and the half second just mixed.
            const long left = c.frames - 2 * QUEUED;
            EXPECT_NEAR(FramesUntilEnd(channel), left * 48000 / RATE - 24000, 480);
        }
    }
}

// The device plays out a stream's queue while the kit's thread decodes:
// it stops after a buffer of the refill was queued, and before the next.
// Only what was queued after it stopped plays on; the played buffer is
// not heard again.
TEST_F(SoundKitTest, ARefillThatOutrunsItsSourcePlaysNoBufferTwice)
{
    constexpr long BUFFER = HostSoundEngine::STREAM_BUFFER_FRAMES;
    // At the output's rate, so that a frame mixed is a frame of the file.
    constexpr long LENGTH = 12 * BUFFER;
    FMOD::Sound* music = Create(Write("tune.ogg", MakeTone(double(LENGTH) / 48000, 48000, 480.0, 0.5f, 2)),
                                FMOD_CREATESTREAM);
    FMOD::Channel* channel = Play(music);
    HostSoundEngine& engine = m_system->GetEngine();
    engine.FillStreams();
    engine.HoldStreams(true);
    // Three buffers played, the fourth (the last queued) half.
    constexpr long BEFORE = 3 * BUFFER + BUFFER / 2;
    Mix(BEFORE);

    // The refill takes the three played buffers off and decodes three:
    // while the second is decoded the source plays the rest of the fourth
    // and all of the first fresh one, and stops.
    constexpr long PLAYED_IN_REFILL = BUFFER / 2 + BUFFER;
    int decoded = 0;
    HostSoundEngine::s_faults.framesPlayedWhileDecoding = [&decoded] {
        return ++decoded == 2 ? static_cast<int>(PLAYED_IN_REFILL) : 0;
    };
    engine.HoldStreams(false);
    engine.FillStreams();
    HostSoundEngine::s_faults.framesPlayedWhileDecoding = nullptr;
    ASSERT_GE(decoded, 3);

    EXPECT_TRUE(IsPlaying(channel));
    EXPECT_GT(Rms(Mix(4800), 0, 4800), 0.2);
    // What is left of the piece, and no more.
    EXPECT_NEAR(4800 + FramesUntilEnd(channel), LENGTH - BEFORE - PLAYED_IN_REFILL, 480);
}

TEST_F(SoundKitTest, SoundsAreReadFromARangeOfAFileAndKnownByTheirContent)
{
    const std::string tone = MakeTone(0.3);
    const std::string pack = std::string(1000, 'x') + tone + std::string(500, 'y');
    const std::string path = Write("pack.bin", pack);
    for (FMOD_MODE mode : {FMOD_CREATESAMPLE, FMOD_CREATESTREAM}) {
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = sizeof info;
        info.fileoffset = 1000;
        info.length = static_cast<unsigned int>(tone.size());
        FMOD::Sound* sound = nullptr;
        ASSERT_EQ(m_system->createSound(path.c_str(), mode, &info, &sound), FMOD_OK) << mode;
        Play(sound);
        EXPECT_GT(Rms(Mix(4800), 0, 4800), 0.1) << mode;
        sound->release();
    }

    FMOD::Sound* sound = nullptr;
    EXPECT_EQ(m_system->createSound(path.c_str(), FMOD_CREATESAMPLE, nullptr, &sound), FMOD_ERR_NOT_OGG);
    EXPECT_EQ(m_system->createSound(Write("fake.ogg", "RIFF....WAVE").c_str(), FMOD_CREATESAMPLE, nullptr, &sound),
              FMOD_ERR_NOT_OGG);
    EXPECT_EQ(m_system->createSound(Write("broken.ogg", "OggS and then nothing").c_str(), FMOD_CREATESAMPLE, nullptr,
                                    &sound),
              FMOD_ERR_LOADING_FILE);
    // A chain whose second link ends with its first page: the link search
    // fails after reading part of it (in the sanitizer build, the leak check
    // at the end sees what the library keeps of it).
    const std::string second = Pages(MakeTone(0.2, 44100, 600.0, 0.5f, 1, 2))[0];
    for (FMOD_MODE mode : {FMOD_CREATESAMPLE, FMOD_CREATESTREAM}) {
        EXPECT_EQ(m_system->createSound(Write("cut.ogg", MakeTone(0.2) + second).c_str(), mode, nullptr, &sound),
                  FMOD_ERR_LOADING_FILE)
            << mode;
    }
    EXPECT_EQ(m_system->createSound((m_files.Path() / "missing.ogg").c_str(), FMOD_CREATESAMPLE, nullptr, &sound),
              FMOD_ERR_OPENING_FILE);
    EXPECT_EQ(sound, nullptr);
}

TEST_F(SoundKitTest, AFileOfDamagedOrStrayPagesIsRefusedWhole)
{
    const std::vector<std::string> tone = Pages(MakeTone(12.0));
    ASSERT_GE(tone.size(), 5u);
    const std::vector<std::string> other = Pages(MakeTone(0.5, 44100, 600.0, 0.5f, 1, 2));
    auto with = [&](size_t at, const std::string& bytes) {
        std::vector<std::string> pages = tone;
        pages.insert(pages.begin() + static_cast<long>(at), bytes);
        return Join(pages);
    };
    std::vector<std::string> missing = tone;
    missing.erase(missing.begin() + 3);
    std::vector<std::string> changed = tone;
    changed[3][changed[3].size() / 2] ^= 0x55;
    const std::string whole = Join(tone);
    const struct
    {
        const char* damage;
        std::string bytes;
    } cases[] = {
        {"bytes that are no page between two pages", with(3, "not a page")},
        {"a page left out", Join(missing)},
        {"a page's bytes changed", Join(changed)},
        {"a page of another stream within a link", with(3, other[2])},
        {"a link begun within another", with(3, other[0])},
        {"the last page cut short", whole.substr(0, whole.size() - 10)},
    };
    for (const auto& c : cases) {
        const std::string path = Write("damaged.ogg", c.bytes);
        for (FMOD_MODE mode : {FMOD_CREATESAMPLE, FMOD_CREATESTREAM}) {
            FMOD::Sound* sound = nullptr;
            EXPECT_EQ(m_system->createSound(path.c_str(), mode, nullptr, &sound), FMOD_ERR_LOADING_FILE)
                << c.damage << ", mode " << mode;
            EXPECT_EQ(sound, nullptr);
        }
    }
    // The same pages whole still play, and with a second link after them
    // make a sound of two subsounds.
    Play(Create(Write("whole.ogg", whole), FMOD_CREATESTREAM));
    EXPECT_GT(Rms(Mix(4800), 0, 4800), 0.1);
    FMOD::Sound* chain = Create(Write("chain.ogg", whole + Join(other)));
    int count = 0;
    chain->getNumSubSounds(&count);
    EXPECT_EQ(count, 2);
    chain->release();
}

TEST_F(SoundKitTest, AChainedFileIsASoundOfSubsounds)
{
    const std::string path = Write("bank.ogg", MakeTone(0.2, 22050, 300.0, 0.5f, 1, 1) +
                                                   MakeTone(0.4, 44100, 600.0, 0.5f, 2, 2));
    for (FMOD_MODE mode : {FMOD_CREATESAMPLE, FMOD_CREATESTREAM}) {
        FMOD::Sound* bank = Create(path, mode);
        int count = 0;
        bank->getNumSubSounds(&count);
        EXPECT_EQ(count, 2);
        FMOD::Channel* channel = nullptr;
        EXPECT_EQ(m_system->playSound(FMOD_CHANNEL_FREE, bank, false, &channel), FMOD_ERR_HAS_SUBSOUNDS);
        FMOD::Sound* second = nullptr;
        ASSERT_EQ(bank->getSubSound(1, &second), FMOD_OK);
        unsigned int length = 0;
        second->getLength(&length);
        EXPECT_EQ(length, 17640u);
        FMOD::Sound* first = nullptr;
        bank->getSubSound(0, &first);
        EXPECT_NEAR(FramesUntilEnd(Play(first)), 9600, 240) << mode;
        EXPECT_EQ(first->release(), FMOD_OK);
        bank->release();
    }
}

TEST_F(SoundKitTest, FaultsOnDemand)
{
    HostSoundEngine::s_faults.createSoundResult = FMOD_ERR_OUT_OF_MEMORY;
    FMOD::Sound* sound = nullptr;
    const std::string path = Write("tone.ogg", MakeTone(0.1));
    EXPECT_EQ(m_system->createSound(path.c_str(), FMOD_CREATESAMPLE, nullptr, &sound), FMOD_ERR_OUT_OF_MEMORY);
    HostSoundEngine::s_faults.createSoundResult = FMOD_OK;
    sound = Create(path);
    HostSoundEngine::s_faults.playSoundResult = FMOD_ERR_LOADING_FILE;
    HostSoundEngine::s_faults.playSoundFailures = 1;
    FMOD::Channel* channel = nullptr;
    EXPECT_EQ(m_system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel), FMOD_ERR_LOADING_FILE);
    EXPECT_EQ(m_system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel), FMOD_OK);

    m_system->release();
    m_system = nullptr;
    FMOD::System* system = nullptr;
    FMOD_System_Create(&system);
    int drivers = -1;
    EXPECT_EQ(system->getNumDrivers(&drivers), FMOD_OK);
    EXPECT_EQ(drivers, 1);
    HostSoundEngine::s_faults.initFailures = 1;
    EXPECT_EQ(system->init(32, 0, nullptr), FMOD_ERR_HARDWARE_BUFFER);
    EXPECT_EQ(system->init(32, 0, nullptr), FMOD_OK);
    system->release();

    HostSoundEngine::s_faults.noDriver = true;
    FMOD_System_Create(&system);
    EXPECT_EQ(system->getNumDrivers(&drivers), FMOD_ERR_NO_DRIVER);
    EXPECT_EQ(drivers, 0);
    system->release();
}
}

namespace
{
size_t s_hookBytes = 0;

void* CountingAlloc(unsigned int size, FMOD_MEMORY_TYPE)
{
    s_hookBytes += size;
    return std::malloc(size);
}

void* CountingRealloc(void* block, unsigned int size, FMOD_MEMORY_TYPE) { return std::realloc(block, size); }

void CountingFree(void* block, FMOD_MEMORY_TYPE) { std::free(block); }

TEST_F(SoundKitTest, SamplesLiveInTheHooksMemory)
{
    m_system->release();
    ASSERT_EQ(FMOD_Memory_Initialize(nullptr, 0, CountingAlloc, CountingRealloc, CountingFree, 0x00100000), FMOD_OK);
    FMOD_System_Create(&m_system);
    m_system->init(32, 0, nullptr);
    const size_t before = s_hookBytes;
    FMOD::Sound* tone = Create(Write("tone.ogg", MakeTone(1.0)));
    EXPECT_GE(s_hookBytes - before, 44100u * 2u);
    // Their room is taken when the sound is made: it decodes into it at its
    // first play.
    const size_t made = s_hookBytes;
    Play(tone);
    Play(tone);
    EXPECT_LT(s_hookBytes - made, 44100u);
    EXPECT_GT(Rms(Mix(4800), 0, 4800), 0.1);
    m_system->release();
    m_system = nullptr;
    FMOD_Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr, 0);
}

// Sounds made from one file share its sample, and a stream holds its
// decoder, staging and buffers only while it plays: definitions naming one
// file thousands of times cost their names, not a sample or a stream each.
TEST_F(SoundKitTest, SoundsOfOneFileShareTheirSampleAndStreamsCostMemoryOnlyWhilePlaying)
{
    m_system->release();
    ASSERT_EQ(FMOD_Memory_Initialize(nullptr, 0, CountingAlloc, CountingRealloc, CountingFree, 0x00100000), FMOD_OK);
    FMOD_System_Create(&m_system);
    m_system->init(32, 0, nullptr);
    const std::string path = Write("tone.ogg", MakeTone(1.0));
    constexpr size_t COUNT = 100;
    size_t before = s_hookBytes;
    std::vector<FMOD::Sound*> effects;
    for (size_t i = 0; i < COUNT; ++i)
        effects.push_back(Create(path));
    EXPECT_LT(s_hookBytes - before, 44100u * 2u + COUNT * 1024u);
    before = s_hookBytes;
    std::vector<FMOD::Sound*> streams;
    for (size_t i = 0; i < COUNT; ++i)
        streams.push_back(Create(path, FMOD_CREATESTREAM | FMOD_LOOP_NORMAL));
    EXPECT_LT(s_hookBytes - before, COUNT * 1024u);

    // Each still plays as its own sound, also once the others are gone.
    for (size_t i = 0; i + 1 < COUNT; ++i) {
        EXPECT_EQ(effects[i]->release(), FMOD_OK);
        EXPECT_EQ(streams[i]->release(), FMOD_OK);
    }
    Play(effects.back());
    FMOD::Channel* music = Play(streams.back());
    EXPECT_GT(Rms(Mix(4800), 0, 4800), 0.1);
    // Stopped and played again, the stream opens anew from its start.
    ASSERT_EQ(music->stop(), FMOD_OK);
    Play(streams.back());
    EXPECT_GT(Rms(Mix(4800), 0, 4800), 0.1);
    m_system->release();
    m_system = nullptr;
    FMOD_Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr, 0);
}

// The decoder keeps every link's set-up while it is open: a file of
// thousands of short links cost thousands of those, for each link made a
// subsound. Past the bound the file is refused, saying why.
TEST_F(SoundKitTest, AChainOfMoreLinksThanTheBoundIsRefused)
{
    std::string chain;
    for (int link = 1; link <= HostOggDecoder::MAXIMUM_LINKS; ++link)
        chain += MakeTone(0.01, 22050, 300.0, 0.5f, 1, link);
    const std::string longest = Write("longest.ogg", chain);
    const std::string tooLong =
        Write("toolong.ogg", chain + MakeTone(0.01, 22050, 300.0, 0.5f, 1, HostOggDecoder::MAXIMUM_LINKS + 1));
    for (FMOD_MODE mode : {FMOD_CREATESAMPLE, FMOD_CREATESTREAM}) {
        FMOD::Sound* bank = Create(longest, mode);
        int count = 0;
        bank->getNumSubSounds(&count);
        EXPECT_EQ(count, HostOggDecoder::MAXIMUM_LINKS);
        FMOD::Sound* sound = nullptr;
        EXPECT_EQ(m_system->createSound(tooLong.c_str(), mode, nullptr, &sound), FMOD_ERR_TOO_MANY_LINKS);
        EXPECT_EQ(sound, nullptr);
    }
}

// Each update in virtual time mixes one video frame into the capture, so
// the same calls give the same file.
TEST_F(SoundKitTest, UpdatesInVirtualTimeCaptureOneVideoFrameEach)
{
    const std::string tone = Write("tone.ogg", MakeTone(0.5));
    const std::string tune = Write("tune.ogg", MakeTone(0.3, 48000, 480.0, 0.5f, 2));
    m_system->release();
    m_system = nullptr;
    auto captureRun = [&](const std::string& name) {
        const std::string path = (m_files.Path() / name).string();
        setenv("QUIL_AUDIO_CAPTURE", path.c_str(), 1);
        FMOD::System* system = nullptr;
        FMOD_System_Create(&system);
        system->init(32, 0, nullptr);
        unsetenv("QUIL_AUDIO_CAPTURE");
        FMOD::Sound* effect = nullptr;
        FMOD::Sound* music = nullptr;
        system->createSound(tone.c_str(), FMOD_CREATESAMPLE, nullptr, &effect);
        system->createSound(tune.c_str(), FMOD_CREATESTREAM | FMOD_LOOP_NORMAL, nullptr, &music);
        FMOD::Channel* channel = nullptr;
        system->playSound(FMOD_CHANNEL_FREE, music, false, &channel);
        for (int frame = 0; frame < 60; ++frame) {
            if (frame % 7 == 0)
                system->playSound(FMOD_CHANNEL_FREE, effect, false, &channel);
            system->update();
        }
        system->release();
        std::ifstream file(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    };
    const std::string first = captureRun("first.wav");
    const std::string second = captureRun("second.wav");
    const int64_t frames = 60 * HostTimeBase::GetVirtualFrameTicks() * 48000 / HostTimeBase::TICKS_PER_SECOND;
    EXPECT_EQ(frames, 48048);
    EXPECT_EQ(first.size(), 44u + static_cast<size_t>(frames) * 4u);
    EXPECT_TRUE(first == second);
}
}

namespace
{
// The device gets one of the buffers setDSPBufferSize asks for, and a
// PulseAudio server (by its client's variable) the time of them all, unless
// the player set it; sizes past what one device buffer could hold are
// refused.
TEST_F(SoundKitTest, TheDeviceHoldsOneBufferAskedAndTheServerAllOfThem)
{
    struct Case
    {
        unsigned int frames;
        int count;
        const char* playerLatency;
        FMOD_RESULT result;
        unsigned int deviceFrames;
        std::string serverLatency;
    };
    const Case cases[] = {
        {1024, 10, nullptr, FMOD_OK, 1024, "213"},
        {512, 1, nullptr, FMOD_OK, 512, "11"},
        {4096, 8, nullptr, FMOD_OK, 4096, "683"},
        {1024, 10, "60", FMOD_OK, 1024, "60"},
        {4096, 9, nullptr, FMOD_ERR_BAD_PARAMETER, 1024, "213"},
        {1024, 0, nullptr, FMOD_ERR_BAD_PARAMETER, 1024, "213"},
        {0, 4, nullptr, FMOD_ERR_BAD_PARAMETER, 1024, "213"},
    };
    m_system->release();
    m_system = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " x " + std::to_string(c.count));
        if (c.playerLatency)
            setenv("PULSE_LATENCY_MSEC", c.playerLatency, 1);
        FMOD::System* system = nullptr;
        FMOD_System_Create(&system);
        int drivers = 0;
        // The driver count opens the device at the default size first.
        system->getNumDrivers(&drivers);
        EXPECT_EQ(system->setDSPBufferSize(c.frames, c.count), c.result);
        EXPECT_EQ(system->init(32, 0, nullptr), FMOD_OK);
        EXPECT_EQ(system->GetEngine().GetDeviceBufferFrames(), c.deviceFrames);
        const char* latency = std::getenv("PULSE_LATENCY_MSEC");
        EXPECT_EQ(latency ? latency : "(not set)", c.serverLatency);
        EXPECT_EQ(system->setDSPBufferSize(256, 2), FMOD_ERR_ALREADY_INITIALIZED);
        system->release();
        if (c.playerLatency)
            unsetenv("PULSE_LATENCY_MSEC");
    }
}

// In real time the capture holds what the device was given, every frame in
// order, however long its writer (the kit's thread) is kept from running.
TEST_F(SoundKitTest, ARealTimeCaptureHoldsEveryFramePlayedWhileItsWriterIsHeld)
{
    const std::string tone = Write("tone.ogg", MakeTone(4.0, 44100, 480.0, 0.5f));
    const std::string capturePath = (m_files.Path() / "capture.wav").string();
    m_system->release();
    m_system = nullptr;
    HostTimeBase::SetVirtualTime(false);
    setenv("QUIL_AUDIO_CAPTURE", capturePath.c_str(), 1);
    FMOD_System_Create(&m_system);
    HostSoundEngine& engine = m_system->GetEngine();
    engine.HoldDevice(true);
    ASSERT_EQ(m_system->init(32, 0, nullptr), FMOD_OK);
    unsetenv("QUIL_AUDIO_CAPTURE");
    Play(Create(tone));

    // Three seconds: more than any fixed ring between them would hold.
    engine.HoldStreams(true);
    std::vector<float> played;
    std::vector<float> buffer(1024 * 2);
    for (int i = 0; i < 3 * 48000 / 1024; ++i) {
        engine.FillDeviceBuffer(buffer.data(), 1024);
        played.insert(played.end(), buffer.begin(), buffer.end());
    }
    engine.HoldStreams(false);
    m_system->release();
    m_system = nullptr;

    ASSERT_GT(Rms(played, 0, played.size() / 2), 0.1);
    std::ifstream file(capturePath, std::ios::binary);
    const std::string wav((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_EQ(wav.size(), 44 + played.size() * 2);
    size_t differing = 0;
    for (size_t i = 0; i < played.size(); ++i) {
        const auto expected = static_cast<int16_t>(std::lrint(std::clamp(played[i], -1.0f, 1.0f) * 32767.0f));
        const auto captured = static_cast<int16_t>(static_cast<unsigned char>(wav[44 + i * 2]) |
                                                   (static_cast<unsigned char>(wav[45 + i * 2]) << 8));
        differing += captured != expected;
    }
    EXPECT_EQ(differing, 0u);
}
}

namespace
{
// "0.0 is silent and 1.0 is full": a volume past either end, on a channel,
// a group or the master, plays at that end, and one that is not a number is
// silent.
TEST_F(SoundKitTest, EveryGainIsHeldFromSilentToFull)
{
    // Quiet enough that four times it would not reach the limiter.
    FMOD::Sound* tone = Create(Write("tone.ogg", MakeTone(1.0, 44100, 480.0, 0.1f)));
    FMOD::ChannelGroup* group = nullptr;
    ASSERT_EQ(m_system->createChannelGroup("Effects", &group), FMOD_OK);
    auto level = [&](float channelVolume) {
        FMOD::Channel* channel = Play(tone, channelVolume, group);
        Mix(2400);
        const double rms = Rms(Mix(12000), 0, 12000);
        channel->stop();
        return rms;
    };
    const double full = level(1.0f);
    ASSERT_GT(full, 0.02);
    enum Place
    {
        CHANNEL,
        GROUP,
        MASTER,
    };
    const struct
    {
        float volume;
        double level;
    } cases[] = {
        {-1.0f, 0.0}, {0.0f, 0.0}, {0.5f, 0.5}, {1.0f, 1.0}, {2.0f, 1.0}, {4.0f, 1.0}, {std::nanf(""), 0.0},
    };
    for (Place place : {CHANNEL, GROUP, MASTER}) {
        for (const auto& c : cases) {
            SCOPED_TRACE("place " + std::to_string(place) + ", volume " + std::to_string(c.volume));
            group->setVolume(place == GROUP ? c.volume : 1.0f);
            m_master->setVolume(place == MASTER ? c.volume : 1.0f);
            EXPECT_NEAR(level(place == CHANNEL ? c.volume : 1.0f) / full, c.level, 0.01);
        }
    }
}

// A sound played between two of the device's pulls starts in what it is
// handed within one block (1,024 frames) of when it was played: two quick
// shots keep their spacing.
TEST_F(SoundKitTest, ASoundPlayedBetweenTwoDevicePullsStartsWithinOneBlock)
{
    const std::string click = Write("click.ogg", MakeTone(0.01));
    m_system->release();
    m_system = nullptr;
    HostTimeBase::SetVirtualTime(false);
    FMOD_System_Create(&m_system);
    HostSoundEngine& engine = m_system->GetEngine();
    engine.HoldDevice(true);
    ASSERT_EQ(m_system->setDSPBufferSize(1024, 10), FMOD_OK);
    ASSERT_EQ(m_system->init(32, 0, nullptr), FMOD_OK);
    FMOD::Sound* sound = Create(click);
    // The kit mixes by the time base; from here the test moves it, one
    // video frame of 800 output frames at a time, updating after each as
    // the game does, and pulls as the device would: its next buffer once it
    // has played what it holds.
    HostTimeBase::SetVirtualTime(true);
    constexpr int VIDEO_FRAME = 800;
    constexpr int64_t VIDEO_FRAME_TICKS = VIDEO_FRAME * HostTimeBase::TICKS_PER_SECOND / 48000;
    const int deviceFrames = static_cast<int>(engine.GetDeviceBufferFrames());
    std::vector<float> handed;
    auto pullDue = [&](int64_t played) {
        while (static_cast<int64_t>(handed.size() / 2) <= played) {
            handed.resize(handed.size() + static_cast<size_t>(deviceFrames) * 2);
            engine.FillDeviceBuffer(handed.data() + handed.size() - static_cast<size_t>(deviceFrames) * 2,
                                    deviceFrames);
        }
    };
    // Plays at least 3,000 frames apart, at every place between two pulls.
    const int playFrames[] = {1, 5, 9, 12, 16, 20, 25, 29, 33, 36};
    pullDue(0);
    for (int frame = 1; frame <= 40; ++frame) {
        HostTimeBase::AdvanceVirtualTicks(VIDEO_FRAME_TICKS);
        if (std::find(std::begin(playFrames), std::end(playFrames), frame) != std::end(playFrames))
            Play(sound);
        m_system->update();
        pullDue(int64_t{frame} * VIDEO_FRAME);
    }
    for (int playFrame : playFrames) {
        const int played = playFrame * VIDEO_FRAME;
        SCOPED_TRACE("played at frame " + std::to_string(played));
        int onset = std::max(0, played - 1024);
        while (onset < played + 2048 && std::fabs(handed[static_cast<size_t>(onset) * 2]) < 0.01f)
            ++onset;
        EXPECT_NEAR(onset, played, 1024);
    }
}
}
