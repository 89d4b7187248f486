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
    // The capture's header, and its whole size: a capture runs to many
    // megabytes while the run waits for its power-off, more than the test
    // program's first heap should hold.
    std::string header;
    std::uintmax_t size = 0;
};

// The game on its default data, headless in virtual time with the audio
// captured and `input` as its input script, until its log holds `line` (no
// quotes in it) `count` times, then the power button; or until it ends by
// itself.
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
                          << "for i in $(seq 1200); do kill -0 $p 2>/dev/null || break; [ $(grep -c '" << line << "' '" << log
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
    captured.header.resize(44);
    file.read(captured.header.data(), 44);
    captured.header.resize(static_cast<size_t>(file.gcount()));
    std::error_code error;
    captured.size = std::filesystem::file_size(capture, error);
    std::filesystem::remove_all(folder);
    return captured;
}

// A 16-bit stereo WAV at 48 kHz whose sizes are those of the file.
void ExpectAValidCapture(const CapturedRun& captured)
{
    const std::string& wav = captured.header;
    ASSERT_EQ(wav.size(), 44u);
    ASSERT_GT(captured.size, 44u);
    EXPECT_EQ(wav.compare(0, 4, "RIFF"), 0);
    EXPECT_EQ(wav.compare(8, 8, "WAVEfmt "), 0);
    EXPECT_EQ(ReadLittle32(wav, 4), captured.size - 8);
    EXPECT_EQ(ReadLittle32(wav, 24), 48000u);
    EXPECT_EQ(ReadLittle32(wav, 40), captured.size - 44);
    EXPECT_EQ((captured.size - 44) % 4, 0u);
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
    ExpectAValidCapture(captured);
}

// F5 on the title starts the game again, whose script goes on where the
// reset left it and closes the program a few seconds later: the capture
// holds both runs, not the last one alone.
TEST(SoundProgram, TheCaptureCarriesOnAcrossAReset)
{
    constexpr double RESET_AT = 1.0;
    constexpr double CLOSE_AT = 8.0;
    const CapturedRun captured = RunUntilLogged(
        Boot::Skip("1.0 key press 70\n1.1 key release 70\n" + std::to_string(CLOSE_AT) + " close\n"),
        "the program closes by itself", 1);
    // The power button may come as the program starts again, before it
    // listens for it, and end it at once: the capture is valid all the same.
    ExpectAValidCapture(captured);
    // The run before the reset mixes about as long as its script ran; a
    // capture begun anew at the second start would hold no more than the
    // second run, which closes within CLOSE_AT - RESET_AT seconds.
    const double seconds = double(captured.size - 44) / (48000 * 4);
    static_assert(CLOSE_AT - RESET_AT < Boot::SECONDS);
    EXPECT_GT(seconds, Boot::SECONDS) << captured.run.output;
}
}
