#pragma once
// For the tests that play in a real window: a virtual X server of the
// test's own, on a display number the server picks free (so that tests run
// side by side never share one), with a window manager, and xdotool to move
// the mouse and press keys there. scripts/setup installs them; on a machine
// without them such a test skips itself, naming what is missing.
#include "tests/ProgramRun.h"

#include <string>

namespace RealWindow
{
// The first tool the real-window tests need that is not installed, or "".
inline std::string MissingTool()
{
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "python3"}) {
        if (RunShellCommand(std::string("command -v ") + tool).status != 0)
            return tool;
    }
    return "";
}

// Shell lines that start the server (1024 x 768) and the window manager,
// wait until the manager runs (each wait gives up after 300 s, as the
// tests' others do), export DISPLAY, and stop both when the shell ends. The server's display
// number is written to the file `displayFile`.
inline std::string StartServer(const std::string& displayFile)
{
    return "Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>'" + displayFile +
           "' >/dev/null 2>&1 & x=$!\n"
           "for i in $(seq 3000); do [ -s '" + displayFile + "' ] && break; sleep 0.1; done\n"
           "export DISPLAY=:$(cat '" + displayFile + "')\n"
           "openbox >/dev/null 2>&1 & wm=$!\n"
           "trap 'kill $wm $x 2>/dev/null' EXIT\n"
           // A window mapped while the manager starts may wait for it forever.
           "for i in $(seq 3000); do xdotool search --class Openbox >/dev/null 2>&1 && break; sleep 0.1; done\n";
}
}
