// Mixing one device buffer (1024 frames at 48 kHz stereo) of 32 voices: 31
// sound effects held in memory, at four sample rates and as many playing
// frequencies, and one streamed stereo tune. The time is that of the mix
// alone, the work of the audio callback: the streams are filled by the kit's
// thread between buffers, as they are while the game runs.
#include "platform/host/FMODKit.h"
#include "platform/host/HostSoundEngine.h"
#include "platform/host/HostTimeBase.h"
#include "tools/soundmaker/OggVorbisWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// At 48 kHz one buffer of 1024 frames lasts about 21.3 ms, the span within which a mix has to
// finish.
constexpr int DEVICE_BUFFER_FRAMES = 1024;

// Writes an Ogg Vorbis file of a steady sine at peak 0.2 and returns its path. Channel c sounds
// one per cent higher per step, so a stereo tone of 220 Hz has 220 Hz on the left and 222.2 Hz on
// the right.
std::string WriteTone(const std::filesystem::path& folder, const std::string& name, int rate, int channels,
                      double hertz, double seconds)
{
    const auto frames = static_cast<size_t>(seconds * rate);
    std::vector<float> samples(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c)
            samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                0.2f * static_cast<float>(std::sin(2.0 * M_PI * hertz * (1.0 + 0.01 * c) * double(i) / rate));
    }
    const std::filesystem::path path = folder / name;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the caller opens the path.
    std::ofstream(path, std::ios::binary) << OggVorbisWriter::Encode(samples, channels, rate, 0.3f, 1);
    return path.string();
}

void BM_MixDeviceBufferOf32Voices(benchmark::State& state)
{
    HostTimeBase::SetVirtualTime(true);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quil-bench-sound";
    std::filesystem::create_directories(folder);
    FMOD::System* system = nullptr;
    FMOD_System_Create(&system);
    // The 32 channels are just enough for the 31 effects and the tune.
    if (system->init(32, 0, nullptr) != FMOD_OK) {
        state.SkipWithError("the sound kit did not start");
        system->release();
        return;
    }
    const int rates[] = {22050, 32000, 44100, 48000};
    std::vector<FMOD::Sound*> effects;
    for (int i = 0; i < 4; ++i) {
        FMOD::Sound* sound = nullptr;
        const std::string path = WriteTone(folder, "effect" + std::to_string(i) + ".ogg", rates[i], 1, 300.0 + 50 * i, 1.0);
        system->createSound(path.c_str(), FMOD_CREATESAMPLE | FMOD_LOOP_NORMAL, nullptr, &sound);
        effects.push_back(sound);
    }
    for (int i = 0; i < 31; ++i) {
        FMOD::Channel* channel = nullptr;
        FMOD::Sound* sound = effects[static_cast<size_t>(i % 4)];
        system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel);
        float frequency = 0.0f;
        sound->getDefaults(&frequency, nullptr, nullptr, nullptr);
        // The factor runs from 0.7 to 1.45 in steps of 0.05. Voice 5 plays effect 1 at 32000 *
        // 0.95 = 30400 Hz; voices 16 to 30 repeat the pairs of voices 0 to 14.
        channel->setFrequency(frequency * (0.7f + 0.05f * static_cast<float>(i % 16)));
        channel->setVolume(0.5f);
    }
    FMOD::Sound* tune = nullptr;
    const std::string tunePath = WriteTone(folder, "tune.ogg", 44100, 2, 220.0, 5.0);
    // Looping keeps the five-second tune alive for however many iterations the benchmark library
    // chooses.
    system->createSound(tunePath.c_str(), FMOD_CREATESTREAM | FMOD_LOOP_NORMAL, nullptr, &tune);
    FMOD::Channel* music = nullptr;
    system->playSound(FMOD_CHANNEL_FREE, tune, false, &music);

    HostSoundEngine& engine = system->GetEngine();
    std::vector<float> buffer(DEVICE_BUFFER_FRAMES * 2);
    for (auto _ : state) {
        // Filled before the clock starts, so decoding the tune stays out of the measured time.
        engine.FillStreams();
        const auto start = std::chrono::steady_clock::now();
        engine.Mix(buffer.data(), DEVICE_BUFFER_FRAMES);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(buffer.data());
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    // A tune that had ended would leave only 31 voices in the mix, so the result is rejected.
    bool playing = false;
    music->isPlaying(&playing);
    if (!playing)
        state.SkipWithError("the stream stopped");
    // The kit goes before the folder, since the tune is streamed from a file in it.
    system->release();
    std::filesystem::remove_all(folder);
    HostTimeBase::SetVirtualTime(false);
}
// Manual time makes the library use the value given to SetIterationTime instead of timing the
// whole loop body.
BENCHMARK(BM_MixDeviceBufferOf32Voices)->UseManualTime()->Unit(benchmark::kMicrosecond);
}
