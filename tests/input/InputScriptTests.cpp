/*
 * Plays timed input scripts into the host's remote and keyboard and checks what a game would then
 * read from them. A test loads text into a HostInputScript, and Advance applies the actions that
 * are due at the given clock reading. The first Advance fixes the script's time zero, so it comes
 * before the timed steps. Both devices are process-wide, so the fixture resets the remote and
 * empties the keyboard queue before each test. The tests at the end run the whole program with a
 * script and compare the input events it logs.
 */
#include "input/InputDescription.h"
#include "platform/host/HostInputScript.h"
#include "platform/host/HostKeyboard.h"
#include "platform/host/HostRemote.h"
#include "platform/host/HostSDLInput.h"
#include "platform/host/HostTimeBase.h"
#include "platform/host/WPAD.h"
#include "tests/ProgramRun.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// Scripts are written in seconds, but Advance takes time-base ticks.
constexpr int64_t SECOND = HostTimeBase::TICKS_PER_SECOND;

class InputScriptTest : public testing::Test
{
protected:
    void SetUp() override
    {
        HostRemote::Get().Reset();
        // Taking the events empties the queue, so keys left over from another test cannot show up
        // in this one.
        HostKeyboard::Get().TakeEvents();
    }
    void TearDown() override { HostRemote::Get().Reset(); }

    // Expects one status per read. A press and release that both happen between two reads still
    // show in trig and release, although hold is already zero.
    static KPADStatus Read()
    {
        KPADStatus status = {};
        EXPECT_EQ(HostRemote::Get().Read(status), 1);
        return status;
    }
};

TEST_F(InputScriptTest, ActionsApplyWhenTheirTimeComes)
{
    HostInputScript script;
    testing::internal::CaptureStderr();
    // Covers the loose parts of the syntax: comments on their own or after an action, blank lines,
    // and a button name in lower case. The two bytes C3 A9 are UTF-8 for a single character, which
    // arrives below as 0xE9.
    script.LoadText("# taps\n"
                    "0    pointer 0.5 -0.25\n"
                    "0.5  press A   # shoot\n"
                    "0.5  release A\n"
                    "\n"
                    "1    press b\n"
                    "1.5  nunchuk in\n"
                    "1.5  press Z\n"
                    "2    key press 14\n"
                    "2    text h\xC3\xA9\n"
                    "3    remote off\n",
                    "taps.txt");
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(script.GetErrors().empty());

    script.Advance(100 * SECOND);  // the first call is time 0, wherever the clock stands
    KPADStatus status = Read();
    EXPECT_EQ(status.pointerValid, 1);
    EXPECT_EQ(status.pointerX, 0.5f);
    EXPECT_EQ(status.pointerY, -0.25f);
    EXPECT_EQ(status.trig, 0u);

    // Clock reading 100 stood for script time 0, so this is script time 0.5, when A is both
    // pressed and released.
    script.Advance(100 * SECOND + SECOND / 2);
    status = Read();
    EXPECT_EQ(status.trig, uint32_t(WPAD_BUTTON_A));
    EXPECT_EQ(status.release, uint32_t(WPAD_BUTTON_A));
    EXPECT_EQ(status.hold, 0u);

    // One call jumps from 0.5 to 2 and applies everything in between, in order. B and Z have no
    // release line, so both are held.
    script.Advance(102 * SECOND);
    status = Read();
    EXPECT_EQ(status.hold, uint32_t(WPAD_BUTTON_B | WPAD_BUTTON_Z));
    EXPECT_EQ(status.deviceType, WPAD_DEV_FREESTYLE);
    EXPECT_EQ(HostKeyboard::Get().TakeEvents(),
              (std::vector<HostKeyboard::KeyEvent>{{HostKeyboard::KeyEvent::PRESS, KeyEscape},
                                                   {HostKeyboard::KeyEvent::CHARACTER, 'h'},
                                                   {HostKeyboard::KeyEvent::CHARACTER, 0xE9}}));
    // The remote off line at 3 seconds is still waiting.
    EXPECT_FALSE(script.IsFinished());
    script.Advance(103 * SECOND);
    EXPECT_TRUE(script.IsFinished());
    EXPECT_FALSE(HostRemote::Get().IsConnected());
}

TEST_F(InputScriptTest, BadLinesAreReportedWithFileAndLineAndSkipped)
{
    HostInputScript script;
    testing::internal::CaptureStderr();
    // Of the 17 lines only 1, 9 and 16 are good. A refused line does not move the script's time
    // on: after the rejected 1e10, the lines at 3 seconds are not reported as going back. The
    // pointer limits are inclusive, so -100 and 100 pass while 100.5 does not, and the last line
    // is one character over the bound.
    script.LoadText("1 press A\n"
                    "0.5 release A\n"
                    "x press A\n"
                    "2 jump\n"
                    "2 press X\n"
                    "2 pointer 1\n"
                    "2 key press 200\n"
                    "2 nunchuk maybe\n"
                    "3 release A\n"
                    "1e10 press A\n"
                    // Past any screen, or no number at all: refused before
                    // the pointer's pixel position is worked out from them.
                    "3 pointer 1e30 0\n"
                    "3 pointer 0 -1e30\n"
                    "3 pointer nan 0\n"
                    "3 pointer inf -inf\n"
                    "3 pointer 100.5 0\n"
                    "3 pointer -100 100\n"
                    "3 text " + std::string(HostKeyboard::MAXIMUM_CHARACTERS + 1, 'a') + "\n",
                    "bad.txt");
    const std::string output = testing::internal::GetCapturedStderr();
    const std::vector<std::string> expected = {
        "Input script bad.txt, line 2: the time goes back before the previous line's",
        "Input script bad.txt, line 3: \"x\" is not a time in seconds",
        "Input script bad.txt, line 4: unknown action \"jump\"",
        "Input script bad.txt, line 5: press takes one remote button: A B Up Down Left Right Plus Minus 1 2 Home Z C",
        "Input script bad.txt, line 6: pointer takes \"off\" or two numbers from -100 to 100",
        "Input script bad.txt, line 7: key takes \"press\" or \"release\" and an input code from 13 to 109",
        "Input script bad.txt, line 8: nunchuk takes \"in\" or \"out\"",
        "Input script bad.txt, line 10: \"1e10\" is not a time in seconds",
        "Input script bad.txt, line 11: pointer takes \"off\" or two numbers from -100 to 100",
        "Input script bad.txt, line 12: pointer takes \"off\" or two numbers from -100 to 100",
        "Input script bad.txt, line 13: pointer takes \"off\" or two numbers from -100 to 100",
        "Input script bad.txt, line 14: pointer takes \"off\" or two numbers from -100 to 100",
        "Input script bad.txt, line 15: pointer takes \"off\" or two numbers from -100 to 100",
        "Input script bad.txt, line 17: text takes at most 1024 characters, as many as the keyboard takes in a frame",
    };
    EXPECT_EQ(script.GetErrors(), expected);
    // Errors go to standard error as well as into the list.
    EXPECT_NE(output.find(expected[0]), std::string::npos);

    // The good lines still play.
    script.Advance(0);
    // The call before this one set time zero, so this one reaches every good line. The press at 1
    // and the release at 3 both land before the read, hence trig and release together.
    script.Advance(3 * SECOND);
    const KPADStatus status = Read();
    EXPECT_EQ(status.trig, uint32_t(WPAD_BUTTON_A));
    EXPECT_EQ(status.release, uint32_t(WPAD_BUTTON_A));
    EXPECT_EQ(status.pointerX, -100.0f);
    EXPECT_EQ(status.pointerY, 100.0f);
    // The refused key and text lines must leave nothing behind on the keyboard.
    EXPECT_TRUE(HostKeyboard::Get().TakeEvents().empty());
    EXPECT_TRUE(script.IsFinished());

    testing::internal::CaptureStderr();
    EXPECT_FALSE(script.LoadFile("/nonexistent/script.txt"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Input script /nonexistent/script.txt cannot be read"),
              std::string::npos);

    // A script of nothing but bad lines reports only so many of them.
    HostInputScript noisy;
    std::string lines;
    // Three times as many bad lines as are reported individually. The list stops at one more than
    // the maximum, because the last entry is the notice that reporting has ended.
    for (size_t line = 0; line < 3 * HostInputScript::MAXIMUM_REPORTS; ++line)
        lines += "0 jump\n";
    testing::internal::CaptureStderr();
    noisy.LoadText(lines, "noisy.txt");
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(noisy.GetErrors().size(), HostInputScript::MAXIMUM_REPORTS + 1);
    EXPECT_EQ(noisy.GetErrors().back(), "Input script noisy.txt: further errors are not reported");
}

// Text typed at one instant, over several lines, reaches the game only up
// to what the keyboard takes in a frame; the rest is dropped with one
// report, and the next frame types again.
TEST_F(InputScriptTest, TheKeyboardTakesABoundedNumberOfCharactersInAFrame)
{
    const size_t bound = HostKeyboard::MAXIMUM_CHARACTERS;
    // Each line is short enough to load, but the three together exceed a frame's bound. With a
    // bound of 1024 a line has 513 characters: the first fits whole, the second adds 511, and the
    // remaining 515 are dropped.
    const std::string line = "1 text " + std::string(bound / 2 + 1, 'a') + "\n";
    HostInputScript script;
    script.LoadText(line + line + line + "2 text bc\n", "typing.txt");
    EXPECT_TRUE(script.GetErrors().empty());
    script.Advance(0);
    // Capturing starts only now, so the whole captured text can be compared. That proves there is
    // one report, not one for each dropped character or line.
    testing::internal::CaptureStderr();
    script.Advance(SECOND);
    const std::string output = testing::internal::GetCapturedStderr();
    const HostKeyboard::KeyEvent typed = {HostKeyboard::KeyEvent::CHARACTER, 'a'};
    EXPECT_EQ(HostKeyboard::Get().TakeEvents(), std::vector<HostKeyboard::KeyEvent>(bound, typed));
    const std::string report = "The keyboard took more than " + std::to_string(bound) +
                               " typed characters in one frame; the rest were dropped.\n";
    EXPECT_EQ(output, report);

    script.Advance(2 * SECOND);
    EXPECT_EQ(HostKeyboard::Get().TakeEvents(),
              (std::vector<HostKeyboard::KeyEvent>{{HostKeyboard::KeyEvent::CHARACTER, 'b'},
                                                   {HostKeyboard::KeyEvent::CHARACTER, 'c'}}));
}

// A program playing the game adds lines while the script plays; they read
// as if they had followed in the file, and a line timed at the millisecond
// below a time-base reading plays at that reading, not a frame later.
TEST_F(InputScriptTest, AppendedLinesContinueTheScript)
{
    HostInputScript script;
    script.LoadText("1 pointer 0 0\n", "live.txt");
    // Fixes time zero at clock reading 50. The pointer line at 1 second is not due yet.
    script.Advance(50 * SECOND);
    EXPECT_TRUE(script.IsStarted());
    const int64_t frame = HostTimeBase::GetVirtualFrameTicks();
    const int64_t reading = 50 * SECOND + 90 * frame;
    // Stops one frame short of the reading. The only loaded line has played by then, so the script
    // counts as finished until more is appended.
    script.Advance(reading - frame);
    EXPECT_TRUE(script.IsFinished());
    Read();

    // Rounds down to the millisecond, so a script time of 1.5015 is written as 1.501 and is
    // already due at this reading. Rounding up could place the line after the reading and delay it
    // to the next frame.
    const double seconds = std::floor(script.GetSeconds(reading) * 1000.0) / 1000.0;
    char line[64];
    std::snprintf(line, sizeof line, "%.3f press A\n0.5 release A\n", seconds);
    testing::internal::CaptureStderr();
    script.Append(line);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(script.GetErrors(),
              std::vector<std::string>{"Input script live.txt, line 3: the time goes back before the previous line's"});
    script.Advance(reading);
    EXPECT_EQ(Read().trig, uint32_t(WPAD_BUTTON_A));
    EXPECT_TRUE(script.IsFinished());
}

// A reset runs the program again; the new run's script goes on from the
// reset's script time with the actions not yet played.
TEST_F(InputScriptTest, AResumedScriptGoesOnWhereTheResetLeftIt)
{
    const std::string text = "1 text a\n2 text b\n3 text c\n";
    HostInputScript first;
    first.LoadText(text, "reset.txt");
    first.Advance(100 * SECOND);
    // Script time 1.5: the first line has played and the other two have not.
    first.Advance(101 * SECOND + SECOND / 2);
    // The progress is the number of actions played followed by the script time in ticks, here 1
    // and one and a half seconds' worth.
    const std::string progress = first.GetProgress(101 * SECOND + SECOND / 2);
    // Removes the first run's character, so that anything found later must come from the resumed
    // script.
    HostKeyboard::Get().TakeEvents();

    HostInputScript resumed;
    // The text has to be loaded before Resume, which checks the number of played actions against
    // the actions the script holds.
    resumed.LoadText(text, "reset.txt");
    EXPECT_TRUE(resumed.Resume(progress));
    // The new run's clock may stand anywhere: its first reading, 7, stands for script time 1.5.
    // Half a second later is script time 2, when the second line is due.
    resumed.Advance(7 * SECOND);
    EXPECT_TRUE(HostKeyboard::Get().TakeEvents().empty()) << "the line played before the reset plays once";
    resumed.Advance(7 * SECOND + SECOND / 2);
    EXPECT_EQ(HostKeyboard::Get().TakeEvents(),
              (std::vector<HostKeyboard::KeyEvent>{{HostKeyboard::KeyEvent::CHARACTER, 'b'}}));
    EXPECT_EQ(resumed.GetProgress(7 * SECOND + SECOND / 2), "2 " + std::to_string(2 * SECOND));

    // Among these are a word for a number, a missing or extra number, four actions played out of
    // three, and a negative time.
    for (const char* bad : {"", "x 1", "1", "1 2 3", "4 0", "0 -1"}) {
        HostInputScript other;
        other.LoadText(text, "reset.txt");
        testing::internal::CaptureStderr();
        EXPECT_FALSE(other.Resume(bad)) << bad;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(other.GetErrors(), std::vector<std::string>{"Input script reset.txt: the progress \"" +
                                                              std::string(bad) +
                                                              "\" handed over by the restart does not read; the "
                                                              "script plays from its start"});
        // A refused progress leaves the script usable from its beginning: nothing is due at time
        // zero, and the first character arrives at 1 second.
        other.Advance(0);
        EXPECT_EQ(HostKeyboard::Get().TakeEvents().size(), 0u);
        other.Advance(SECOND);
        EXPECT_EQ(HostKeyboard::Get().TakeEvents().size(), 1u) << bad;
    }
}

// The play recorder appends a frame's lines as it plays, for hours on a
// level held without end: the script lets go of what it has applied, and
// holds no more than the lines still to come however long the play.
TEST_F(InputScriptTest, AScriptAppendedToFrameByFrameHoldsOnlyWhatIsToCome)
{
    HostInputScript script;
    script.LoadText("0 pointer 0 0\n", "recording.txt");
    const int64_t frame = HostTimeBase::GetVirtualFrameTicks();
    script.Advance(0);
    size_t mostHeld = 0;
    constexpr int FRAMES = 100000;
    for (int n = 1; n <= FRAMES; ++n) {
        const int64_t reading = n * frame;
        // Rounded down as in the appending test, so that each line is due at this very reading.
        const double seconds = std::floor(script.GetSeconds(reading) * 1000.0) / 1000.0;
        char lines[96];
        // The release is set 10 ms after the press. It must not be later than the next frame's
        // first line, or that line would go back in time and be reported.
        std::snprintf(lines, sizeof lines, "%.3f pointer %.2f 0\n%.3f press A\n%.3f release A\n", seconds,
                      (n % 7) / 10.0, seconds, seconds + 0.01);
        script.Append(lines);
        // Measured after appending and before advancing, when the script holds the most.
        mostHeld = std::max(mostHeld, script.GetHeldActionCount());
        script.Advance(reading);
    }
    EXPECT_TRUE(script.GetErrors().empty());
    // The run appends 300000 lines, so a script that kept what it had played would be far over
    // this limit.
    EXPECT_LE(mostHeld, 12u);
    // The last frame's position: 100000 % 7 is 5, so the pointer ends at 0.5.
    EXPECT_FLOAT_EQ(Read().pointerX, (FRAMES % 7) / 10.0f);
}

// The window's events, as SDL queues them, reach the stand-in devices.
TEST_F(InputScriptTest, WindowKeysAndButtonsGoToTheRemoteOrTheKeyboard)
{
    // Only the event queue is started and no window is created, which is why the pointer is
    // expected off the picture below.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    auto key = [](Uint32 type, SDL_Scancode scancode, Uint8 repeat = 0) {
        SDL_Event event = {};
        event.type = type;
        event.key.keysym.scancode = scancode;
        event.key.repeat = repeat;
        SDL_PushEvent(&event);
    };
    key(SDL_KEYDOWN, SDL_SCANCODE_UP);
    key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, 1);  // a repeat: ignored
    key(SDL_KEYDOWN, SDL_SCANCODE_N);
    key(SDL_KEYDOWN, SDL_SCANCODE_C);
    key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
    SDL_Event click = {};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_RIGHT;
    SDL_PushEvent(&click);

    // The events are split between the devices. Up and C become remote buttons and the right mouse
    // button becomes B, while Escape goes to the keyboard. N adds neither a button nor a key
    // event; the nunchuk shows in the device type.
    HostSDLInput::TakeEvents(true);
    const KPADStatus status = Read();
    EXPECT_EQ(status.hold, uint32_t(WPAD_BUTTON_UP | WPAD_BUTTON_C | WPAD_BUTTON_B));
    EXPECT_EQ(status.deviceType, WPAD_DEV_FREESTYLE);
    // No window: the pointer is off the picture.
    EXPECT_EQ(status.pointerValid, 0);
    // Exactly one press despite the repeat, and no entries for the keys that went to the remote.
    EXPECT_EQ(HostKeyboard::Get().TakeEvents(),
              (std::vector<HostKeyboard::KeyEvent>{{HostKeyboard::KeyEvent::PRESS, KeyEscape},
                                                   {HostKeyboard::KeyEvent::RELEASE, KeyEscape}}));

    // Leaving the window takes the pointer off the picture.
    HostRemote::Get().SetPointer(0.1f, 0.1f);
    // The pointer was made valid just before, so only this event can account for it being off the
    // picture afterwards.
    SDL_Event leave = {};
    leave.type = SDL_WINDOWEVENT;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    SDL_PushEvent(&leave);
    HostSDLInput::TakeEvents(true);
    EXPECT_EQ(Read().pointerValid, 0);

    // Dropped while a script stands in for the devices.
    key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    // This call empties SDL's queue without passing anything on. The second call, which would pass
    // events on, finds none, so the key was dropped and not merely put off.
    HostSDLInput::TakeEvents(false);
    HostSDLInput::TakeEvents(true);
    EXPECT_TRUE(HostKeyboard::Get().TakeEvents().empty());
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// Runs the program with the script and returns its output. A nonzero exit, including one forced by
// the 120 second limit, is recorded as a failure without stopping, so the file is still removed
// and the caller still gets the output.
std::string RunScriptedGame(const std::string& script)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("quil-input-" + std::to_string(getpid()) + ".txt");
    // The temporary stream closes at the end of this statement, so the script is completely on
    // disk before the program starts.
    std::ofstream(file) << script;
    const ProgramRun run = RunShellCommand(
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUIL_VIRTUAL_TIME=1 QUIL_INPUT_SCRIPT='" + file.string() +
        "' timeout 120 '" QUIL_ZAREL3_PATH "' -LogInputEvents 1");
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string output = run.output;
    std::filesystem::remove(file);
    return output;
}

// The lines the input system logged, in order.
std::vector<std::string> InputEventLines(const std::string& output)
{
    std::vector<std::string> lines;
    const std::string marker = "Input event: ";
    // Cuts out the text between the marker and the end of its line: "Input event: pressed 14
    // (device 1)" gives "pressed 14 (device 1)". If the last line has no newline, the length comes
    // out very large and substr stops at the end of the output.
    for (size_t at = output.find(marker); at != std::string::npos; at = output.find(marker, at + 1))
        lines.push_back(output.substr(at + marker.size(), output.find('\n', at) - at - marker.size()));
    return lines;
}

TEST(ScriptedGame, TheLogShowsTheScriptsEventsInOrderEveryRun)
{
    // One button can log several codes, as A does with 136 and 5. C has no release line, yet its
    // 152 is released when the nunchuk goes out. B is pressed while the remote is off and logs
    // nothing, not even once the remote is back. The text arrives as character codes, 111 for o
    // and 107 for k.
    const std::string script = "0.2  pointer 0.5 0\n"
                               "0.3  press A\n"
                               "0.4  release A\n"
                               "0.5  press Minus\n"
                               "0.5  release Minus\n"
                               "0.6  key press 14\n"
                               "0.7  key release 14\n"
                               "0.8  nunchuk in\n"
                               "0.9  press C\n"
                               "1.0  nunchuk out\n"
                               "1.1  remote off\n"
                               "1.2  press B\n"
                               "1.3  remote on\n"
                               "1.4  text ok\n"
                               "1.5  close\n";
    const std::string output = RunScriptedGame(script);
    const std::vector<std::string> expected = {
        "pressed 136 (device 0)",   "pressed 5 (device 0)",    "released 136 (device 0)", "released 5 (device 0)",
        // A tap within one frame: the press's codes, then the release's.
        "pressed 140 (device 0)",   "pressed 107 (device 0)",  "pressed 28 (device 0)",   "released 140 (device 0)",
        "released 107 (device 0)",  "released 28 (device 0)",  "pressed 14 (device 1)",   "released 14 (device 1)",
        "pressed 152 (device 0)",   "released 152 (device 0)", "character 111 (device 1)", "character 107 (device 1)",
    };
    EXPECT_EQ(InputEventLines(output), expected) << output;
    // Virtual time makes the run repeat exactly.
    EXPECT_EQ(InputEventLines(RunScriptedGame(script)), expected);
}

// F5 is the reset button: a script that holds it (as one that holds every
// key does) starts the game again, which goes on with the script and
// reaches its close, rather than pressing the reset again from the start.
TEST(ScriptedGame, AResetGoesOnWithTheScript)
{
    // The key has no release line, so it is still held when the reset happens.
    const std::string output = RunScriptedGame("1.0  key press 70\n"
                                               "1.5  text ok\n"
                                               "2.0  close\n");
    // Each start prints this message once. Two are expected, the first start and the reset; a
    // third would mean that the key line had been played again.
    size_t starts = 0;
    for (size_t at = output.find("Startup complete"); at != std::string::npos;
         at = output.find("Startup complete", at + 1))
        ++starts;
    EXPECT_EQ(starts, 2u) << output;
    // The characters appear once, typed after the reset, and the reset key itself is not logged as
    // an input event.
    EXPECT_EQ(InputEventLines(output),
              (std::vector<std::string>{"character 111 (device 1)", "character 107 (device 1)"}));
}
}
