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
// Starts zarel3 in the background with its own save folder, waits until its
// main loop runs (it draws a frame after its start is complete: it dumps
// every frame), does what "stop" says to it, and prints "status=<exit
// status>". The start is read from the program's output as it comes, and
// each wait ends once the program has; a program still running 240 s after
// it started, under the time a test of its own is given, is killed (status
// 137), however far it got: on a busy machine its start, or its power-off
// behind a save being written, takes many seconds. ($p is timeout, which
// passes a signal sent to it on to the program once in the foreground: a
// second SIGTERM would end the program at once.)
ProgramRun RunAndStop(const std::string& environment, const std::string& stop)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("zarel3-ending-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "save");
    const std::string output = (folder / "output").string();
    const std::string log = (folder / "log").string();
    const std::string frames = (folder / "frames").string();
    const std::string script = folder / "run.sh";
    std::ofstream(script) << "mkfifo '" << output << "'\n"
                          << environment << " QUIL_SAVE_DIR='" << (folder / "save").string() << "' QUIL_DUMP_FRAMES='"
                          << frames << ":1-100000' timeout --foreground -s KILL 240 '" << QUIL_ZAREL3_PATH << "' > '"
                          << output << "' 2>&1 &\n"
                          << "p=$!\n"
                          << "exec 3< '" << output << "'\n"
                          << "while IFS= read -r line <&3; do\n"
                          << "    printf '%s\\n' \"$line\" >> '" << log << "'\n"
                          << "    case \"$line\" in *'Startup complete'*) break ;; esac\n"
                          << "done\n"
                          << "cat <&3 >> '" << log << "' & drain=$!\n"
                          << "dumped() { ls '" << frames << "' 2>/dev/null | wc -l; }\n"
                          << "n=$(dumped)\n"
                          << "while [ $(dumped) -le $n ] && kill -0 $p 2>/dev/null; do sleep 0.1; done\n"
                          << stop << "\n"
                          << "wait $p; status=$?\n"
                          << "wait $drain\n"
                          << "cat '" << log << "'\n"
                          << "echo status=$status\n";
    ProgramRun run = RunShellCommand("sh '" + script + "'");
    std::filesystem::remove_all(folder);
    return run;
}

TEST(ProgramEnding, SigtermPowersOffWithStatusZeroWithoutTheShutdownSequence)
{
    const ProgramRun run = RunAndStop("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUIL_VIRTUAL_TIME=1",
                                      "kill -TERM $p");
    EXPECT_NE(run.output.find("Application Startup complete"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("status=0"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("::: Shutdown : Application"), std::string::npos) << run.output;
}

// Sends the window manager's close request, as a desktop's close button does.
const char* const s_closeWindowScript = R"(
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5), ("pad", ctypes.c_char * 96)]
d = x.XOpenDisplay(None)
event = ClientMessage(type=33, window=int(sys.argv[1]), format=32)
event.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
event.l[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(d, event.window, 0, 0, ctypes.byref(event))
x.XFlush(d)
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
    const ProgramRun run =
        RunAndStop(RealWindow::StartServer(folder / "display") + "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy",
                   "python3 '" + closer + "' $(xdotool search --name 'Zarel 3' | head -1)");
    std::filesystem::remove_all(folder);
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
// gets.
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
        << "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUIL_SAVE_DIR='" << (folder / "save").string() << "' '"
        << QUIL_ZAREL3_PATH << "' -Quit > '" << output << "' 2>&1 &\n"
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
