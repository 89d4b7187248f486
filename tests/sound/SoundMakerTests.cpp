#include "platform/host/HostOggDecoder.h"
#include "tests/ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The default sounds are what the sound maker makes, byte for byte.
TEST(SoundMaker, RemakesTheDefaultSoundsExactly)
{
    const fs::path tool = fs::path(QUIL_ZAREL3_PATH).parent_path() / "soundmaker";
    if (!fs::exists(tool))
        GTEST_SKIP() << "the sound maker is not built";
    const fs::path folder = fs::temp_directory_path() / ("quil-soundmaker-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const ProgramRun run = RunShellCommand("'" + tool.string() + "' '" + folder.string() + "'");
    EXPECT_EQ(run.status, 0) << run.output;

    const fs::path data = fs::path(QUIL_SOURCE_DIR) / "data" / "sound";
    int files = 0;
    for (const fs::directory_entry& made : fs::directory_iterator(folder)) {
        ++files;
        EXPECT_TRUE(ReadFile(made.path()) == ReadFile(data / made.path().filename())) << made.path().filename();
    }
    EXPECT_EQ(files, 76);
    fs::remove_all(folder);
}

// Every piece of music loops without a click: the step between its last
// sample and its first is one the piece takes many times inside it. The
// stages' pieces last a minute or more, and nothing reaches full scale.
TEST(SoundMaker, TheMusicLoopsWithoutASeam)
{
    const struct
    {
        const char* file;
        double shortest;
    } pieces[] = {
        {"menu_theme", 30.0},          {"danger_music", 5.0},         {"music_morning_sands", 60.0},
        {"music_caravan_road", 60.0},  {"music_palm_shade", 60.0},    {"music_stone_and_sun", 60.0},
        {"music_pyramid_halls", 60.0}, {"music_golden_chamber", 60.0},
    };
    for (const auto& piece : pieces) {
        SCOPED_TRACE(piece.file);
        const fs::path path = fs::path(QUIL_SOURCE_DIR) / "data" / "sound" / (std::string(piece.file) + ".ogg");
        HostOggDecoder decoder;
        ASSERT_EQ(decoder.Open(path.c_str(), 0, 0), FMOD_OK);
        const int channels = decoder.GetChannels(0);
        const int64_t frames = decoder.GetFrames(0);
        EXPECT_GE(static_cast<double>(frames) / decoder.GetRate(0), piece.shortest);
        // Read in blocks, counting each channel's steps from one sample to the next.
        std::vector<std::vector<int64_t>> stepCounts(static_cast<size_t>(channels), std::vector<int64_t>(65536));
        std::vector<int> first, last, peaks(static_cast<size_t>(channels));
        std::vector<int16_t> block(static_cast<size_t>(4096 * channels));
        long read = 0;
        while ((read = decoder.Read(0, block.data(), 4096)) > 0) {
            for (long frame = 0; frame < read; ++frame) {
                for (int channel = 0; channel < channels; ++channel) {
                    const int sample = block[static_cast<size_t>(frame * channels + channel)];
                    const auto at = static_cast<size_t>(channel);
                    if (first.size() < static_cast<size_t>(channels)) {
                        first.push_back(sample);
                        last.push_back(sample);
                    }
                    ++stepCounts[at][static_cast<size_t>(std::abs(sample - last[at]))];
                    last[at] = sample;
                    peaks[at] = std::max(peaks[at], std::abs(sample));
                }
            }
        }
        ASSERT_EQ(read, 0);
        for (int channel = 0; channel < channels; ++channel) {
            const auto at = static_cast<size_t>(channel);
            // A plucked string's first sample is a step of its own; the seam
            // must be no larger than a step the piece takes many times.
            int64_t below = 0;
            int usualStep = 0;
            while (below < frames * 999 / 1000)
                below += stepCounts[at][static_cast<size_t>(usualStep++)];
            EXPECT_LE(std::abs(first[at] - last[at]), usualStep) << "channel " << channel;
            EXPECT_LT(peaks[at], 32767) << "channel " << channel;
        }
    }
}
}
