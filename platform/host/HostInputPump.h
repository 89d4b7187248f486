#pragma once
// Takes in the host's input for the stand-in devices (HostRemote,
// HostKeyboard). The devices call it when they poll, once a frame. When the
// environment variable QUIL_INPUT_SCRIPT names an input script
// (HostInputScript), the script replaces the mouse and keyboard: it plays
// against the time base, and the window's input events are dropped.
// Otherwise the window's input events are handed over (HostSDLInput).
// Main thread only.
class HostInputPump
{
public:
    static void Pump();
};
