#include "SoundTestSupport.h"
#include "tests/ProgramRun.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using SoundTestSupport::ReadLittle32;

namespace
{
struct CapturedRun
{
    ProgramRun run;
    std::string wav;
};

// The game on its default data, headless in virtual time with the audio
// captured and `input` as its input script, until its log holds `line` (no
// quotes in it) `count` times; then the power button.
CapturedRun RunUntilLogged(const std::string& input, const std::string& line, int count)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zarel3-sound-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "save");
    const std::string log = (folder / "log").string();
    const std::string capture = (folder / "capture.wav").string();
    const std::string script = (folder / "run.sh").string();
    const std::string inputScript = (folder / "input.txt").string();
    std::ofstream(inputScript) << input;
    std::ofstream(script) << "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUIL_VIRTUAL_TIME=1 QUIL_AUDIO_CAPTURE='"
                          << capture << "' QUIL_SAVE_DIR='" << (folder / "save").string() << "' QUIL_INPUT_SCRIPT='"
                          << inputScript << "' '"
                          << QUIL_ZAREL3_PATH << "' > '" << log << "' 2>&1 &\n"
                          << "p=$!\n"
                          << "for i in $(seq 1200); do [ $(grep -c '" << line << "' '" << log
                          << "') -ge " << count << " ] && break; sleep 0.05; done\n"
                          << "sleep 0.3\n"
                          << "kill -TERM $p\n"
                          << "( sleep 20; kill -KILL $p ) >/dev/null 2>&1 & watchdog=$!\n"
                          << "wait $p; status=$?\n"
                          << "kill $watchdog 2>/dev/null\n"
                          << "cat '" << log << "'\n"
                          << "echo status=$status\n";
    CapturedRun captured;
    captured.run = RunShellCommand("sh '" + script + "'");
    std::ifstream file(capture, std::ios::binary);
    captured.wav.assign((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(folder);
    return captured;
}

// A 16-bit stereo WAV at 48 kHz whose sizes are those of the file.
void ExpectAValidCapture(const std::string& wav)
{
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(wav.compare(0, 4, "RIFF"), 0);
    EXPECT_EQ(wav.compare(8, 8, "WAVEfmt "), 0);
    EXPECT_EQ(ReadLittle32(wav, 4), wav.size() - 8);
    EXPECT_EQ(ReadLittle32(wav, 24), 48000u);
    EXPECT_EQ(ReadLittle32(wav, 40), wav.size() - 44);
    EXPECT_EQ((wav.size() - 44) % 4, 0u);
}

// Until the game has committed its sounds; then the power button.
TEST(SoundProgram, TheDefaultSoundsCommitAndTheCaptureIsAValidFileAfterPowerOff)
{
    const CapturedRun captured = RunUntilLogged(Boot::Skip(""), "Commiting registered", 1);
    const ProgramRun& run = captured.run;
    EXPECT_NE(run.output.find("Commiting registered sound data to the audio hardware..."), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("Invalid sound"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Error"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("status=0"), std::string::npos) << run.output;
    ExpectAValidCapture(captured.wav);
}

// F5 on the title starts the game again, which plays the same script and
// so is reset again: the capture holds every run, not the last one alone.
TEST(SoundProgram, TheCaptureCarriesOnAcrossAReset)
{
    constexpr double RESET_AT = 1.0;
    const CapturedRun captured =
        RunUntilLogged(Boot::Skip("1.0 key press 70\n1.1 key release 70\n"), "Commiting registered", 3);
    // The power button may come as the program starts again, before it
    // listens for it, and end it at once: the capture is valid all the same.
    ExpectAValidCapture(captured.wav);
    // Each run mixes about as long as its script runs, the reset's time; the
    // two that were reset are held whole, where a capture begun anew at
    // each start would hold at most the last, unfinished one.
    const double seconds = double(captured.wav.size() - 44) / (48000 * 4);
    EXPECT_GT(seconds, 1.5 * (Boot::SECONDS + RESET_AT)) << captured.run.output;
}
}
