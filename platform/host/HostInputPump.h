#pragma once
// Takes in the host's input for the stand-in devices (HostRemote,
// HostKeyboard). The devices call it when they poll, once a frame. When the
// environment variable QUIL_INPUT_SCRIPT names an input script
// (HostInputScript), the script replaces the mouse and keyboard: it plays
// against the time base, and the window's input events are dropped.
// Otherwise the window's input events are handed over (HostSDLInput), and
// the mouse is held to the window while the game's cursor is hidden.
// A restart hands the script's progress to the new run (HostInputScript).
// Main thread only.
#include <cstdint>

class HostInputScript;

class HostInputPump
{
public:
    // A test hook for programs that play the game themselves (a recorder
    // of input scripts): called at every pump that plays a script, before
    // the script plays, with the script and the time-base reading it plays
    // at. The devices pump more than once a frame, so it sees each reading
    // more than once. Lines it appends for that reading play in this pump,
    // just as the same lines read from the file would.
    using ScriptHook = void (*)(HostInputScript& script, int64_t ticks);
    static void SetScriptHook(ScriptHook hook);

    static void Pump();
};
