#include "tests/ProgramRun.h"
#include "tests/RealWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
// Under the time ctest gives a test (300 s), with room for this program's
// own start and end.
constexpr int SCRIPT_SECONDS = 270;

// Starts zarel3 in the background with its own save folder, waits until its
// main loop runs (it draws a frame after its start is complete: it dumps
// every frame), does what "stop" says to it, and prints "status=<exit
// status>", the program's output and the steps waited for with the seconds
// each took. The start is read from the program's output as it comes, and
// each wait ends once the program has; every wait is bounded, and the
// program is killed (status 137) at the script's deadline however far it
// got: on a busy machine its start, or its power-off behind a save being
// written, takes many seconds. ($p is timeout, which passes a signal sent
// to it on to the program once in the foreground: a second SIGTERM would
// end the program at once.)
ProgramRun RunAndStop(const std::string& environment, const std::string& stop)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("zarel3-ending-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "save");
    const std::string output = (folder / "output").string();
    const std::string log = (folder / "log").string();
    const std::string frames = (folder / "frames").string();
    const std::string script = folder / "run.sh";
    std::ofstream(script) << RealWindow::BoundedWaits(SCRIPT_SECONDS) << "mkfifo '" << output << "'\n"
                          << environment << " QUIL_SAVE_DIR='" << (folder / "save").string() << "' QUIL_DUMP_FRAMES='"
                          << frames << ":1-100000' timeout --foreground -s KILL $((deadline - $(date +%s))) '"
                          << QUIL_ZAREL3_PATH << "' > '" << output << "' 2>&1 &\n"
                          << "p=$!\n"
                          << "trap 'kill $p $wm $x 2>/dev/null; cat \"" << log
                          << "\"; echo \"waited for: ${waits:-nothing}\"' EXIT\n"
                          << "exec 3< '" << output << "'\n"
                          << "started=$(date +%s)\n"
                          << "while IFS= read -r line <&3; do\n"
                          << "    printf '%s\\n' \"$line\" >> '" << log << "'\n"
                          << "    case \"$line\" in *'Startup complete'*) break ;; esac\n"
                          << "done\n"
                          << "note_wait \"the game's start\" $started\n"
                          << "cat <&3 >> '" << log << "' & drain=$!\n"
                          << "dumped() { ls '" << frames << "' 2>/dev/null | wc -l; }\n"
                          << "n=$(dumped)\n"
                          << "await 'a frame drawn after the start' 120 "
                          << "'[ $(dumped) -gt $n ] || ! kill -0 $p 2>/dev/null'\n"
                          << stop << "\n"
                          << "await \"the game's end\" 60 '! kill -0 $p 2>/dev/null'\n"
                          << "wait $p; status=$?\n"
                          << "await \"the end of the game's output\" 10 '! kill -0 $drain 2>/dev/null'\n"
                          << "echo status=$status\n";
    ProgramRun run = RunShellCommand("sh '" + script + "'");
    std::filesystem::remove_all(folder);
    return run;
}

// The steps a run waited for, with the seconds each took, as the test's
// property "waits" (in GoogleTest's XML report): where a busy machine's
// time went, whether the test passed or not.
void RecordWaits(const ProgramRun& run)
{
    const std::string heading = "waited for: ";
    const std::size_t at = run.output.rfind(heading);
    if (at != std::string::npos)
        testing::Test::RecordProperty(
            "waits", run.output.substr(at + heading.size(), run.output.find('\n', at) - at - heading.size()));
}

TEST(ProgramEnding, SigtermPowersOffWithStatusZeroWithoutTheShutdownSequence)
{
    const ProgramRun run = RunAndStop("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUIL_VIRTUAL_TIME=1",
                                      "kill -TERM $p");
    RecordWaits(run);
    EXPECT_NE(run.output.find("Application Startup complete"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("status=0"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("::: Shutdown : Application"), std::string::npos) << run.output;
}

// Sends the window manager's close request, as a desktop's close button
// does, to the window given; ends with status 0 once the server has taken it
// for that window (XSync: any error it had for the request has come back).
const char* const s_closeWindowScript = R"(
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
errors = []
ErrorHandler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
on_error = ErrorHandler(lambda display, error: errors.append(error) or 0)
x.XSetErrorHandler(on_error)
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5), ("pad", ctypes.c_char * 96)]
d = x.XOpenDisplay(None)
if not d:
    sys.exit(1)
event = ClientMessage(type=33, window=int(sys.argv[1]), format=32)
event.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
event.l[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
sent = x.XSendEvent(d, event.window, 0, 0, ctypes.byref(event))
x.XSync(d, 0)
sys.exit(0 if sent and not errors else 1)
)";

TEST(ProgramEnding, ClosingTheWindowPowersOffWithStatusZero)
{
    if (const std::string missing = RealWindow::MissingTool(); !missing.empty())
        GTEST_SKIP() << missing << " is not installed (scripts/setup installs it)";
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("zarel3-close-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string closer = folder / "close.py";
    std::ofstream(closer) << s_closeWindowScript;
    // The close request waits for the window and for the server to take
    // it: one sent before either would leave the game running.
    const ProgramRun run =
        RunAndStop(RealWindow::StartServer(folder / "display") + "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy",
                   "await \"the game's window\" 60 "
                   "'w=$(timeout 10 xdotool search --onlyvisible --name \"^Zarel 3$\" | head -1); [ -n \"$w\" ]'\n"
                   "await 'the close request taken by the server' 60 'timeout 10 python3 \"" + closer + "\" $w'");
    std::filesystem::remove_all(folder);
    RecordWaits(run);
    EXPECT_NE(run.output.find("status=0"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("::: Shutdown : Application"), std::string::npos) << run.output;
}

// "-Quit" reads the settings on the main thread, where no frame delivers a
// signal. Each line of this settings file reports a value of its own, so the
// reports are never folded into a count: the game writes one for each line
// it runs, into a pipe that this test stops reading at the first. However
// loaded the machine, the game then cannot run more lines than the pipe
// holds (64 KiB, about 1,300 reports of the 55,000) before the signal is
// sent; the rest of the read takes far longer than the grace a power request
// gets. A program that never ends is killed at the time the script has.
TEST(ProgramEnding, SigtermDuringALongReadAtStartEndsTheProgramBeforeTheReadIsDone)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("zarel3-busy-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "save");
    // Just under the size a saved file may have, so that it is read, slowly.
    constexpr int LINES = 55'000;
    {
        std::ofstream archive(folder / "save" / "GameVars.txt");
        for (int i = 0; i < LINES; ++i)
            archive << "DetailLevel " << i << "\n";
    }
    const std::string output = (folder / "output").string();
    std::ofstream(folder / "run.sh")
        << "mkfifo '" << output << "'\n"
        << "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUIL_SAVE_DIR='" << (folder / "save").string()
        << "' timeout --foreground -s KILL " << SCRIPT_SECONDS << " '" << QUIL_ZAREL3_PATH << "' -Quit > '" << output
        << "' 2>&1 &\n"
        << "p=$!\n"
        << "exec 3< '" << output << "'\n"
        << "while IFS= read -r line <&3; do\n"
        << "    printf '%s\\n' \"$line\"\n"
        << "    case \"$line\" in *'CONSOLE: DetailLevel 0 '*) break ;; esac\n"
        << "done\n"
        << "kill -TERM $p\n"
        << "cat <&3\n"
        << "wait $p; echo status=$?\n";
    const ProgramRun run = RunShellCommand("sh '" + (folder / "run.sh").string() + "'");
    std::filesystem::remove_all(folder);
    EXPECT_NE(run.output.find("CONSOLE: DetailLevel 0 "), std::string::npos) << run.output.substr(0, 3000);
    EXPECT_NE(run.output.find("status=0"), std::string::npos) << run.output.substr(0, 3000);
    EXPECT_NE(run.output.find("The power button was pressed while the program was busy; it ends now."),
              std::string::npos);
    EXPECT_EQ(run.output.find("CONSOLE: DetailLevel " + std::to_string(LINES - 1) + " "), std::string::npos);
    EXPECT_EQ(run.output.find("Shutting down subsystem"), std::string::npos);
}
}
