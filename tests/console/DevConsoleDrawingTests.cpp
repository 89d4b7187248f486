// The console shows in the game's frames while it is open: the program runs
// with developer mode on, an input script opens the console with Tilde and
// types a command, and two dumped frames are looked at.
#include "graphics/ImageData.h"
#include "graphics/ImageDataLoadSavePNG.h"
#include "tests/ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
struct Picture
{
    ImageData image;

    // Red, green and blue of one pixel.
    std::array<int, 3> At(int x, int y) const
    {
        const uint8_t* pixel = image.GetPixels() + (y * image.GetWidth() + x) * image.GetBytesPerPixel();
        return {pixel[0], pixel[1], pixel[2]};
    }

    // Pixels in the rectangle [left, right) x [top, bottom) that pass the test.
    template <class Test>
    int Count(int left, int top, int right, int bottom, Test test) const
    {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                count += test(At(x, y)) ? 1 : 0;
        return count;
    }
};

bool IsBlack(const std::array<int, 3>& rgb) { return rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0; }
bool IsWhite(const std::array<int, 3>& rgb) { return rgb[0] > 200 && rgb[1] > 200 && rgb[2] > 200; }

Picture ReadPicture(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Picture picture;
    EXPECT_TRUE(ImageDataLoadSavePNG::Decode(bytes, path.string(), picture.image)) << path;
    return picture;
}
}

TEST(DevConsoleDrawing, TheOpenConsoleShowsOverTheTopHalfOfTheFrame)
{
    char folder[] = "/tmp/zarel3-console-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    const std::filesystem::path root(folder);
    // Tilde is input code 13; frame 5 comes before it, frame 50 after.
    // Under the typed line the log ends with a long echo of two rows, then
    // six short ones (each line run and its echo): twelve rows fill the
    // panel but for its top 20 pixels, where the long echo's second row
    // would stand with its first cut off above the picture.
    std::string longText;
    for (int word = 0; word < 26; ++word)
        longText += "word ";
    std::string script = "0.2 key press 13\n0.25 key release 13\n";
    double at = 0.3;
    for (int echo = 0; echo < 7; ++echo, at += 0.05) {
        script += std::to_string(at) + " text Echo " + (echo == 0 ? longText : "short") + "\n";
        script += std::to_string(at + 0.02) + " key press 41\n" + std::to_string(at + 0.03) + " key release 41\n";
    }
    std::ofstream(root / "script.txt") << script << "0.7 text Echo console\n1.0 close\n";
    const ProgramRun run = RunShellCommand(
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUIL_VIRTUAL_TIME=1 QUIL_SAVE_DIR='" + (root / "saves").string() +
        "' QUIL_INPUT_SCRIPT='" + (root / "script.txt").string() + "' QUIL_DUMP_FRAMES='" +
        (root / "frames").string() + ":5,50' '" + QUIL_ZAREL3_PATH + "' -Developer 1");
    ASSERT_EQ(run.status, 0) << run.output;
    const Picture closed = ReadPicture(root / "frames" / "frame_000005.png");
    const Picture open = ReadPicture(root / "frames" / "frame_000050.png");
    std::filesystem::remove_all(root);
    ASSERT_EQ(open.image.GetWidth(), 640);
    ASSERT_EQ(open.image.GetHeight(), 480);

    // The panel is dark blue over the top half; the game shows below it.
    const auto panel = open.At(639, 239);
    EXPECT_LT(closed.Count(0, 0, 640, 240, [&](const auto& rgb) { return rgb == panel; }), 640 * 24)
        << "closed, the console draws no panel";
    EXPECT_GT(panel[2], panel[0]);
    EXPECT_GT(panel[2], 20);
    EXPECT_EQ(open.Count(0, 240, 640, 480, [&](const auto& rgb) { return rgb == panel; }), 0);
    // The typed line at the panel's foot, log lines above it.
    EXPECT_GT(open.Count(0, 218, 200, 234, IsWhite), 50);
    EXPECT_EQ(open.Count(300, 218, 640, 234, IsWhite), 0) << "the command line is short";
    EXPECT_GT(open.Count(0, 0, 640, 200, [&](const auto& rgb) { return !IsBlack(rgb) && rgb != panel; }), 500);
    // Only whole lines show: the long echo, which the picture's top edge
    // would cut, is left out, and the short ones fill the panel below it.
    const auto isLetter = [](const auto& rgb) { return std::max({rgb[0], rgb[1], rgb[2]}) > 150; };
    EXPECT_EQ(open.Count(0, 0, 640, 20, isLetter), 0);
    EXPECT_GT(open.Count(0, 20, 640, 40, isLetter), 50);
}
