#include "tests/ProgramRun.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
uint32_t ReadLittle32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

// The game on its default data, headless in virtual time with the audio
// captured, until it has committed its sounds; then the power button.
TEST(SoundProgram, TheDefaultSoundsCommitAndTheCaptureIsAValidFileAfterPowerOff)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zarel3-sound-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "save");
    const std::string log = (folder / "log").string();
    const std::string capture = (folder / "capture.wav").string();
    const std::string script = (folder / "run.sh").string();
    const std::string input = (folder / "input.txt").string();
    std::ofstream(input) << Boot::Skip("");
    std::ofstream(script) << "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUIL_VIRTUAL_TIME=1 QUIL_AUDIO_CAPTURE='"
                          << capture << "' QUIL_SAVE_DIR='" << (folder / "save").string() << "' QUIL_INPUT_SCRIPT='"
                          << input << "' '"
                          << QUIL_ZAREL3_PATH << "' > '" << log << "' 2>&1 &\n"
                          << "p=$!\n"
                          << "for i in $(seq 1200); do grep -q 'Commiting registered' '" << log
                          << "' && break; sleep 0.05; done\n"
                          << "sleep 0.3\n"
                          << "kill -TERM $p\n"
                          << "( sleep 20; kill -KILL $p ) >/dev/null 2>&1 & watchdog=$!\n"
                          << "wait $p; status=$?\n"
                          << "kill $watchdog 2>/dev/null\n"
                          << "cat '" << log << "'\n"
                          << "echo status=$status\n";
    const ProgramRun run = RunShellCommand("sh '" + script + "'");
    std::ifstream file(capture, std::ios::binary);
    const std::string wav((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(folder);

    EXPECT_NE(run.output.find("Commiting registered sound data to the audio hardware..."), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("Invalid sound"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Error"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("status=0"), std::string::npos) << run.output;

    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(wav.compare(0, 4, "RIFF"), 0);
    EXPECT_EQ(wav.compare(8, 8, "WAVEfmt "), 0);
    EXPECT_EQ(ReadLittle32(wav, 4), wav.size() - 8);
    EXPECT_EQ(ReadLittle32(wav, 24), 48000u);
    EXPECT_EQ(ReadLittle32(wav, 40), wav.size() - 44);
    EXPECT_EQ((wav.size() - 44) % 4, 0u);
}
}
