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

// Shell lines that open a test's script with its bounded waits: `await STEP
// SECONDS CONDITION` runs the shell condition a tenth of a second apart
// until it holds, for at most SECONDS and never past the script's deadline,
// `budget` seconds from its start (under the time the test itself is
// given). A wait that gives up prints "gave up on STEP after N s (waited
// before: ...)", each step before it with the seconds it took, and ends the
// script with status 124; `waits` holds those steps, and `note_wait STEP
// START` adds one the script waited for in its own way, since the time
// START ($(date +%s)). A probe that asks the X server is to be bounded as
// well (timeout 10): a server that stops answering would hold the wait.
inline std::string BoundedWaits(int budget)
{
    return "deadline=$(( $(date +%s) + " + std::to_string(budget) + " ))\n" R"SH(waits=
note_wait() { waits="${waits:+$waits, }$1 $(( $(date +%s) - $2 )) s"; }
await() {
    local start=$(date +%s) bound=$2
    [ $(( start + bound )) -gt $deadline ] && bound=$(( deadline > start ? deadline - start : 0 ))
    until eval "$3"; do
        if [ $(( $(date +%s) - start )) -ge $bound ]; then
            echo "gave up on $1 after $bound s (waited before: ${waits:-nothing})"
            exit 124
        fi
        sleep 0.1
    done
    note_wait "$1" $start
}
)SH";
}

// Shell lines, after BoundedWaits, that start the server (1024 x 768) and
// the window manager, wait until the manager runs (a minute at most for
// each), export DISPLAY, and stop both and the program started as $p when
// the shell ends. The server's display number is written to the file
// `displayFile`.
inline std::string StartServer(const std::string& displayFile)
{
    return "Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>'" + displayFile +
           "' >/dev/null 2>&1 & x=$!\n"
           "trap 'kill $p $wm $x 2>/dev/null' EXIT\n"
           "await \"the X server's display\" 60 \"[ -s '" + displayFile + "' ]\"\n"
           "export DISPLAY=:$(cat '" + displayFile + "')\n"
           "openbox >/dev/null 2>&1 & wm=$!\n"
           // A window mapped while the manager starts may wait for it forever.
           "await 'the window manager' 60 'timeout 10 xdotool search --class Openbox >/dev/null 2>&1'\n";
}
}
