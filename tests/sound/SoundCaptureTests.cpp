/*
 * Records short captures and checks how a second one treats the file it finds at its path. Each
 * left sample carries its own frame number, so the samples read back show which frames were kept
 * and which were added. A file is carried on only when asked, and only if it is a capture at the
 * same rate; otherwise it is begun anew. The header sizes must match the file's length in either
 * case.
 */
#include "SoundTestSupport.h"
#include "platform/host/HostAudioCapture.h"
#include "tests/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using SoundTestSupport::ReadLittle32;

namespace
{
constexpr int CAPTURE_RATE = 48000;

// Frames whose left sample counts up from `first`, so that each tells
// where it came from.
std::vector<float> Counting(int first, int frames)
{
    // Left and right samples alternate, and the right ones stay 0. Dividing by 32767 makes the
    // 16-bit sample equal the count: frame 1000 is stored as 1000. The count must stay within
    // 32767 to fit.
    std::vector<float> stereo(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i)
        stereo[static_cast<size_t>(i) * 2] = static_cast<float>(first + i) / 32767.0f;
    return stereo;
}

// The left sample of each frame of a capture's data.
std::vector<int> LeftSamples(const std::string& wav)
{
    std::vector<int> left;
    // The data begins after a header of 44 bytes, and a frame is two 16-bit samples, low byte
    // first. A frame cut short at the end is skipped.
    for (size_t at = 44; at + 4 <= wav.size(); at += 4)
        left.push_back(static_cast<int16_t>(static_cast<unsigned char>(wav[at]) |
                                            (static_cast<unsigned char>(wav[at + 1]) << 8)));
    return left;
}

// The capture object ends with this function, so the file is read or reopened only after its
// destructor has run.
void Capture(const std::string& path, int rate, bool carryOn, int first, int frames)
{
    HostAudioCapture capture;
    ASSERT_TRUE(capture.Open(path, rate, carryOn));
    const std::vector<float> stereo = Counting(first, frames);
    capture.Append(stereo.data(), frames);
}

// What a restarted program's capture finds, and what it keeps of it.
TEST(SoundCapture, ARestartCarriesOnACaptureAndBeginsAnythingElseAnew)
{
    using Folder = FileTestSupport::TempFolder;
    struct Case
    {
        const char* name;
        // Leaves a file named capture.wav in the folder, or none.
        std::function<void(const Folder&)> before;
        bool carryOn;
        // Frames of the file before that are kept.
        int kept;
    };
    const auto capture300 = [](const Folder& folder) {
        Capture((folder.Path() / "capture.wav").string(), CAPTURE_RATE, false, 0, 300);
    };
    const Case cases[] = {
        {"a capture, carried on", capture300, true, 300},
        {"a capture, in a run that was not restarted", capture300, false, 0},
        {"no file", [](const Folder&) {}, true, 0},
        {"a capture cut within its last frame, its header behind its data",
         [&](const Folder& folder) {
             capture300(folder);
             std::string wav = folder.Read("capture.wav");
             wav[40] = 0; // 256 bytes fewer than it holds
             // The three extra bytes are less than a frame and must be dropped, or the appended
             // samples would be misaligned. All 300 frames are expected although the header claims
             // fewer, so the file's length decides.
             folder.Write("capture.wav", wav + "xyz");
         },
         true, 300},
        {"a capture at another rate",
         [](const Folder& folder) { Capture((folder.Path() / "capture.wav").string(), 44100, false, 0, 300); }, true,
         0},
        {"not a capture", [](const Folder& folder) { folder.Write("capture.wav", std::string(400, 'a')); }, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so no file is left over from the one before.
        Folder folder;
        const std::string path = (folder.Path() / "capture.wav").string();
        c.before(folder);
        // Counts from 1000, clear of the 0 to 299 of the earlier capture, so old and new frames
        // cannot be confused.
        Capture(path, CAPTURE_RATE, c.carryOn, 1000, 100);

        const std::string wav = folder.Read("capture.wav");
        // 44 + 400 * 4 = 1644 bytes when 300 frames are kept, and 444 when the file is begun anew.
        ASSERT_EQ(wav.size(), 44u + static_cast<size_t>(c.kept + 100) * 4);
        EXPECT_EQ(wav.compare(0, 4, "RIFF"), 0);
        // The size at offset 4 leaves out its own four bytes and the four of "RIFF" before it; the
        // one at 40 counts the sample data alone.
        EXPECT_EQ(ReadLittle32(wav, 4), wav.size() - 8);
        EXPECT_EQ(ReadLittle32(wav, 24), static_cast<uint32_t>(CAPTURE_RATE));
        EXPECT_EQ(ReadLittle32(wav, 40), wav.size() - 44);
        std::vector<int> expected;
        for (int i = 0; i < c.kept; ++i)
            expected.push_back(i);
        for (int i = 0; i < 100; ++i)
            expected.push_back(1000 + i);
        EXPECT_EQ(LeftSamples(wav), expected);
    }
}
}
